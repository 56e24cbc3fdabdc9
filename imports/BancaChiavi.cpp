/*
 * Turns the movements of one statement into digests, one for each and in the same order, so that a
 * caller can pair them by index. A movement is first written as a text whose fields depend on the
 * format; repeated texts get a counter, and only then is the text hashed.
 */
#include "imports/BancaChiavi.h"
#include <QCryptographicHash>
#include <QHash>

namespace BancaChiavi {

namespace {

QString importo(const Banca::MovimentoBanca &m)
{
    return QString::number(m.importo.decimillesimi()) + (m.entrata ? QLatin1Char('C') : QLatin1Char('D'));
}

QString testo(Banca::Formato formato, const QString &conto, const QString &banca, const Banca::MovimentoBanca &m)
{
    const QString data = m.data.toString(QStringLiteral("yyyyMMdd"));
    const QChar s = u'\x1f'; // a separator no field holds
    switch (formato) {
    case Banca::Formato::Camt:
        if (!m.riferimento.isEmpty())
            return QStringLiteral("CAMT") + s + conto + s + m.riferimento;
        return QStringLiteral("CAMT") + s + conto + s + data + s + importo(m) + s + m.descrizione;
    case Banca::Formato::Cbi:
        return QStringLiteral("CBI") + s + conto + s + data + s + importo(m) + s + m.riferimento;
    case Banca::Formato::Csv:
        // The bank takes the place of the account, trimmed and in capitals so that its spelling
        // does not alter the key.
        return QStringLiteral("CSV") + s + banca.trimmed().toUpper() + s + data + s + importo(m) + s + m.descrizione;
    }
    return {};
}

} // namespace

QVector<QString> chiavi(Banca::Formato formato, const QString &conto, const QString &banca,
                        const QVector<Banca::MovimentoBanca> &movimenti)
{
    QVector<QString> out;
    out.reserve(movimenti.size());
    QHash<QString, int> visti;
    for (const Banca::MovimentoBanca &m : movimenti) {
        QString t = testo(formato, conto, banca, m);
        // The first of three equal texts stays plain, the others end in #2 and #3.
        const int volta = ++visti[t];
        if (volta > 1)
            t += QStringLiteral("\x1f#") + QString::number(volta);
        out << QString::fromLatin1(QCryptographicHash::hash(t.toUtf8(), QCryptographicHash::Sha1).toHex());
    }
    return out;
}

} // namespace BancaChiavi
