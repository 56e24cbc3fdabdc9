// bench_importa [MOVIMENTI...]: the bank statement import on large archives.
// For each size an archive is filled with the filler; for a file of 10,000 movements of 2024 in
// each format (CBI, CAMT.053, CSV), with the other parties' names of the registry in a third of
// them, it prints the reading alone, the reading with the rows stated and matched against the
// archive, and the whole of it up to the import window shown; then the booking of the file's
// 10,000 movements from the window's "&Registra", the same file shown again (every row already
// booked), and the check that the monthly summary still gives the balances the movements give.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "imports/BancaFormato.h"
#include "imports/BancaImportazione.h"
#include "imports/TFImportaBanca.h"
#include "journal/ElenchiPNota.h"
#include "journal/SaldiPNota.h"
#include "platform/Dialoghi.h"
#include "schema/RiepilogoPNota.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <cstdio>
#include <sys/resource.h>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

constexpr int righeFile = 10000;

// One movement of the files: the same 10,000 in every format.
struct Voce {
    QDate data;
    qint64 centesimi;
    bool entrata;
    QString nome, iban, testo;
};

QVector<Voce> voci(const QStringList &controparti)
{
    QRandomGenerator g(25);
    static const QStringList testi{"BONIFICO A VOSTRO FAVORE", "PAGAMENTO POS", "ADDEBITO SDD", "COMMISSIONI",
                                   "VERSAMENTO CONTANTI", "PAGAMENTO UTENZE", "GIROCONTO"};
    QVector<Voce> out;
    for (int i = 0; i < righeFile; ++i) {
        Voce v;
        v.data = QDate(2024, 1, 1).addDays(int(g.bounded(366)));
        v.centesimi = 100 + g.bounded(500000);
        v.entrata = g.bounded(3) == 0;
        v.testo = testi[int(g.bounded(testi.size()))] + QStringLiteral(" N. %1").arg(i + 1);
        if (i % 3 == 0 && !controparti.isEmpty())
            v.nome = controparti[int(g.bounded(controparti.size()))];
        if (i % 5 == 0)
            v.iban = QStringLiteral("IT%1X0542811101%2").arg(10 + i % 89).arg(100000000000LL + i % 300, 12, 10, QLatin1Char('0'));
        out << v;
    }
    std::sort(out.begin(), out.end(), [](const Voce &a, const Voce &b) { return a.data < b.data; });
    return out;
}

QString campo(QString r, int pos, const QString &t)
{
    r.replace(pos - 1, t.size(), t);
    return r;
}

QString record(const char *tipo, std::initializer_list<std::pair<int, QString>> campi)
{
    QString r(120, QLatin1Char(' '));
    r.replace(1, 2, QLatin1String(tipo));
    for (const auto &[p, t] : campi)
        r = campo(r, p, t.left(121 - p));
    return r;
}

QString importoCbi(qint64 c)
{
    return QStringLiteral("%1,%2").arg(c / 100, 12, 10, QLatin1Char('0')).arg(c % 100, 2, 10, QLatin1Char('0'));
}

QByteArray cbi(const QVector<Voce> &v)
{
    const QString s = QStringLiteral("0000001");
    QStringList r{record("RH", {{4, "05428"}, {9, "ABCDE"}, {14, "020125"}, {20, "ESTRATTO 2024"}}),
                  record("61", {{4, s}, {53, "05428"}, {58, "11101"}, {63, "000000123456"}, {75, "EUR"},
                                {78, "010124"}, {84, "C"}, {85, importoCbi(0)}})};
    qint64 saldo = 0;
    for (int i = 0; i < v.size(); ++i) {
        const QString n = QStringLiteral("%1").arg(i % 1000, 3, 10, QLatin1Char('0'));
        const QString d = v[i].data.toString(QStringLiteral("ddMMyy"));
        r << record("62", {{4, s}, {11, n}, {14, d}, {20, d}, {26, v[i].entrata ? "C" : "D"}, {27, importoCbi(v[i].centesimi)},
                           {62, QStringLiteral("RIF%1").arg(i, 13, 10, QLatin1Char('0'))}, {87, v[i].testo}});
        if (!v[i].nome.isEmpty())
            r << record("63", {{4, s}, {11, n}, {14, "YYY"}, {41, v[i].nome.toUpper()}});
        if (!v[i].iban.isEmpty())
            r << record("63", {{4, s}, {11, n}, {14, "YY2"}, {67, v[i].iban}});
        saldo += v[i].entrata ? v[i].centesimi : -v[i].centesimi;
    }
    r << record("64", {{4, s}, {11, "EUR"}, {14, "311224"}, {20, saldo < 0 ? "D" : "C"}, {21, importoCbi(std::abs(saldo))}})
      << record("EF", {{4, "05428"}, {9, "ABCDE"}, {46, "0000001"}});
    return r.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

QString importoPunto(qint64 c) { return QStringLiteral("%1.%2").arg(c / 100).arg(c % 100, 2, 10, QLatin1Char('0')); }

QByteArray camt(const QVector<Voce> &v)
{
    QString x = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                               "<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:camt.053.001.02\"><BkToCstmrStmt>"
                               "<GrpHdr><MsgId>B</MsgId><CreDtTm>2025-01-02T08:00:00</CreDtTm></GrpHdr><Stmt><Id>1</Id>"
                               "<Acct><Id><IBAN>IT60X0542811101000000654321</IBAN></Id></Acct>\n");
    for (int i = 0; i < v.size(); ++i) {
        const QString parte = v[i].entrata ? QStringLiteral("Dbtr") : QStringLiteral("Cdtr");
        x += QStringLiteral("<Ntry><Amt Ccy=\"EUR\">%1</Amt><CdtDbtInd>%2</CdtDbtInd><Sts>BOOK</Sts>"
                            "<BookgDt><Dt>%3</Dt></BookgDt><ValDt><Dt>%3</Dt></ValDt><AcctSvcrRef>R%4</AcctSvcrRef>"
                            "<BkTxCd/><NtryDtls><TxDtls><Refs><EndToEndId>E%4</EndToEndId></Refs><RltdPties>")
                 .arg(importoPunto(v[i].centesimi), v[i].entrata ? QStringLiteral("CRDT") : QStringLiteral("DBIT"),
                      v[i].data.toString(Qt::ISODate))
                 .arg(i);
        if (!v[i].nome.isEmpty())
            x += QStringLiteral("<%1><Nm>%2</Nm></%1>").arg(parte, v[i].nome.toHtmlEscaped());
        if (!v[i].iban.isEmpty())
            x += QStringLiteral("<%1Acct><Id><IBAN>%2</IBAN></Id></%1Acct>").arg(parte, v[i].iban);
        x += QStringLiteral("</RltdPties><RmtInf><Ustrd>%1</Ustrd></RmtInf></TxDtls></NtryDtls></Ntry>\n").arg(v[i].testo);
    }
    x += QStringLiteral("</Stmt></BkToCstmrStmt></Document>\n");
    return x.toUtf8();
}

QByteArray csv(const QVector<Voce> &v)
{
    QString t = QStringLiteral("Estratto conto 2024;;;\nData contabile;Data valuta;Descrizione;Importo\n");
    for (const Voce &x : v) {
        const QString importo = QStringLiteral("%1%2,%3").arg(x.entrata ? "" : "-").arg(x.centesimi / 100).arg(x.centesimi % 100, 2, 10, QLatin1Char('0'));
        t += QStringLiteral("%1;%1;%2;%3\n").arg(x.data.toString(QStringLiteral("dd/MM/yyyy")),
                                                 (x.testo + QLatin1Char(' ') + x.nome).trimmed(), importo);
    }
    return t.toUtf8();
}

double ms(const QElapsedTimer &t) { return double(t.nsecsElapsed()) / 1e6; }

// The process's processor time so far (user and system), in ms: on a busy machine it tells the
// program's own work from the wait for the processor and the disk.
double cpuMs()
{
    struct rusage r = {};
    getrusage(RUSAGE_SELF, &r);
    return double(r.ru_utime.tv_sec + r.ru_stime.tv_sec) * 1000.0 + double(r.ru_utime.tv_usec + r.ru_stime.tv_usec) / 1000.0;
}

// The window as the user gets it: the file read, the rows stated and matched, the window on screen.
double mostra(TFImportaBanca &w, const QString &percorso)
{
    QElapsedTimer t;
    t.start();
    if (!w.carica(percorso))
        throw std::runtime_error("file non letto");
    w.resize(1280, 720);
    w.show();
    QCoreApplication::processEvents();
    return ms(t);
}

void prova(int movimenti)
{
    Prova::DialoghiProva dialoghi;
    dialoghi.risposta = true;
    Dialoghi::installa(&dialoghi);
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const Riempimento::Opzioni o = Prova::dieciAnni(movimenti);
    Prova::riempiAParte(dir, o);
    TDM dm(dir.percorso());
    QElapsedTimer apertura;
    apertura.start();
    dm.apriArchivio(dir.archivio());
    std::printf("apertura con l'aggiornamento: %.1f s\n", ms(apertura) / 1000.0);
    dm.apriDataSet();

    const QStringList banche = ElenchiPNota::banche();
    const QVector<Voce> v = voci(ElenchiPNota::controparti());
    const QList<std::pair<const char *, QByteArray>> file{{"CBI", cbi(v)}, {"CAMT.053", camt(v)}, {"CSV", csv(v)}};

    std::printf("\n%-9s %7s %6s %11s %11s %11s %13s %9s %11s\n", "formato", "righe", "KB", "lettura ms",
                "abbinate ms", "mostrate ms", "registrate ms", "(cpu ms)", "rilette ms");
    for (int f = 0; f < file.size(); ++f) {
        const QString percorso = dir.file(QStringLiteral("estratto-%1").arg(f));
        {
            QFile out(percorso);
            out.open(QIODevice::WriteOnly);
            out.write(file[f].second);
        }
        const double lettura = Prova::misura(3, [&] { BancaFormato::leggi(BancaFormato::carica(percorso), percorso); });
        const double abbinate = Prova::misura(3, [&] { BancaImportazione(dm).apri(percorso); });
        const double mostrate = Prova::misura(3, [&] { TFImportaBanca w; mostra(w, percorso); });

        // The booking from the window: every row is new and ticked.
        TFImportaBanca w;
        mostra(w, percorso);
        if (w.importazione().banca().isEmpty()) {
            // The account's bank, chosen as the user does; the next files of the account find it.
            auto *banca = w.findChild<QComboBox *>(QStringLiteral("CBBanca"));
            banca->setCurrentText(banche[f % banche.size()]);
            Q_EMIT banca->activated(banca->currentIndex());
        }
        const int spuntate = w.importazione().spuntate();
        QElapsedTimer t;
        t.start();
        const double cpu = cpuMs();
        w.findChild<QPushButton *>(QStringLiteral("BRegistra"))->click();
        const double registrate = ms(t), registrateCpu = cpuMs() - cpu;
        if (w.registrati() != spuntate)
            throw std::runtime_error("registrati " + std::to_string(w.registrati()) + " di " + std::to_string(spuntate));

        TFImportaBanca ancora;
        const double rilette = mostra(ancora, percorso);
        if (ancora.importazione().spuntate() != 0)
            throw std::runtime_error("righe registrabili dopo la registrazione");
        std::printf("%-9s %7d %6lld %11.1f %11.1f %11.1f %13.1f %9.1f %11.1f\n", file[f].first,
                    int(w.importazione().righe().size()), qint64(file[f].second.size() / 1024), lettura, abbinate, mostrate,
                    registrate, registrateCpu, rilette);

        // The monthly summary still answers the bank's balance as the movements give it.
        FiltroPNota filtro;
        filtro.inizio = QDate(2025, 1, 1);
        filtro.fine = QDate(2025, 1, 31);
        filtro.banca = w.importazione().banca();
        filtro.tipo = FiltroPNota::Tipo::SoloBanca;
        const Riporti a = SaldiPNota::calcolaRiporti(dm.database(), filtro), b = SaldiPNota::sommaDeiMovimenti(dm.database(), filtro);
        if (!RiepilogoPNota::completo(dm.database()) || a.RiportoBanca != b.RiportoBanca)
            throw std::runtime_error("riepilogo mensile non esatto");
    }
    std::printf("riepilogo mensile esatto dopo le registrazioni\n");
}

} // namespace

int main(int argc, char **argv) { return Prova::esegui(argc, argv, {1000000}, prova); }
