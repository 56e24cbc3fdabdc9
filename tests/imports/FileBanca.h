#pragma once
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <initializer_list>
#include <utility>

#ifndef CONTABRIO_SORGENTI
#error "CONTABRIO_SORGENTI must name the source folder"
#endif

// The statement files of the import tests: CBI records built field by field from the layout's
// positions, the CAMT fixtures of tests/imports/fixtures, and files written to a folder of their own.
namespace FileBanca {

// A CBI record of 120 characters with its leading blank: the type at 2-3 and each text at its
// 1-based position.
inline QString record(const char *tipo, std::initializer_list<std::pair<int, QString>> campi)
{
    QString r(120, QLatin1Char(' '));
    r.replace(1, 2, QLatin1String(tipo));
    for (const auto &[pos, testo] : campi)
        r.replace(pos - 1, testo.size(), testo);
    return r;
}

// One account's statement: opening 1.000,00 C on 01/03/26; a receipt of 250,50 booked 02/03/26
// (value 03/03/26) with the ordering party's name and IBAN and a free text in its 63 records;
// a payment of 19,56 on 05/03/26; closing 1.230,94 C.
inline QStringList estrattoCbi(const QString &serie = QStringLiteral("0000001"),
                               const QString &conto = QStringLiteral("000000123456"))
{
    return {
        record("61", {{4, serie}, {34, "CONTO CORRENTE"}, {53, "05428"}, {58, "11101"}, {63, conto}, {75, "EUR"},
                      {78, "010326"}, {84, "C"}, {85, "000000001000,00"}, {100, "IT"}, {102, "60"}}),
        record("62", {{4, serie}, {11, "001"}, {14, "030326"}, {20, "020326"}, {26, "C"}, {27, "000000000250,50"},
                      {42, "48"}, {62, "RIF0000000000001"}, {87, "BONIFICO A VOSTRO FAVORE"}}),
        record("63", {{4, serie}, {11, "001"}, {14, "YYY"}, {17, "20260302"}, {25, "RSSMRA80A01H501U"},
                      {41, "ROSSI MARIO SRL"}, {81, "ROMA"}}),
        record("63", {{4, serie}, {11, "001"}, {14, "YY2"}, {17, "VIA ROMA 1"}, {67, "IT02A0301503200000003517230"}}),
        record("63", {{4, serie}, {11, "001"}, {14, "FATTURA 12/2026"}}),
        record("62", {{4, serie}, {11, "002"}, {14, "050326"}, {20, "050326"}, {26, "D"}, {27, "000000000019,56"},
                      {42, "66"}, {62, "RIF0000000000002"}, {87, "COMMISSIONI"}}),
        record("64", {{4, serie}, {11, "EUR"}, {14, "310326"}, {20, "C"}, {21, "000000001230,94"}, {36, "C"},
                      {37, "000000001230,94"}}),
    };
}

// A whole flat file: RH, the statements, EF; CRLF after each record unless `lf`, without the
// leading blank when `senzaBlank`.
inline QByteArray cbi(const QList<QStringList> &estratti, bool lf = false, bool senzaBlank = false)
{
    QStringList r{record("RH", {{4, "05428"}, {9, "ABCDE"}, {14, "010426"}, {20, "ESTRATTO MARZO"}})};
    for (const QStringList &e : estratti)
        r << e;
    r << record("EF", {{4, "05428"}, {9, "ABCDE"}, {14, "010426"}, {20, "ESTRATTO MARZO"},
                       {46, QStringLiteral("%1").arg(estratti.size(), 7, 10, QLatin1Char('0'))},
                       {83, QStringLiteral("%1").arg(r.size() + 1, 7, 10, QLatin1Char('0'))}});
    QByteArray out;
    for (const QString &s : r)
        out += (senzaBlank ? s.mid(1) : s).toLatin1() + (lf ? "\n" : "\r\n");
    return out;
}

inline QByteArray fixture(const QString &nome)
{
    QFile f(QStringLiteral(CONTABRIO_SORGENTI "/tests/imports/fixtures/") + nome);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Files written into a temporary folder, by name.
class Cartella {
public:
    QString scrivi(const QString &nome, const QByteArray &byte) const
    {
        const QString p = m_dir.filePath(nome);
        QFile f(p);
        f.open(QIODevice::WriteOnly);
        f.write(byte);
        return p;
    }

private:
    QTemporaryDir m_dir;
};

} // namespace FileBanca
