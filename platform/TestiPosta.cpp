/*
 * Turns user text into the address and header forms of a mail message. A typed list is first split
 * by indirizzi, and indirizzoValido then judges a single address; the functions that build header
 * bytes do not check addresses themselves, so they expect valid ones. mittente relies on
 * intestazione for names outside printable ASCII. The functions share no state beyond constant
 * patterns.
 */
#include "platform/TestiPosta.h"
#include <QRegularExpression>

namespace {

// Blank to tilde passes; tabs, line breaks and accented letters do not. An empty text counts as
// ASCII.
bool soloAscii(const QString &t)
{
    for (QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7e)
            return false;
    return true;
}

} // namespace

namespace TestiPosta {

QStringList indirizzi(const QString &elenco)
{
    QStringList out;
    for (const QString &a : elenco.split(QRegularExpression(QStringLiteral("[,;]"))))
        if (!a.trimmed().isEmpty())
            out << a.trimmed();
    return out;
}

bool indirizzoValido(const QString &indirizzo)
{
    static const QRegularExpression locale(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+(\\.[A-Za-z0-9!#$%&'*+/=?^_`{|}~-]+)*$"));
    static const QRegularExpression etichetta(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?$"));
    // This test comes before the patterns because their "$" would also match ahead of a final line
    // break.
    if (indirizzo.size() > 254 || !soloAscii(indirizzo) || indirizzo.count(QLatin1Char('@')) != 1)
        return false;
    const QString parteLocale = indirizzo.section(QLatin1Char('@'), 0, 0);
    const QString dominio = indirizzo.section(QLatin1Char('@'), 1);
    if (parteLocale.size() > 64 || !locale.match(parteLocale).hasMatch())
        return false;
    const QStringList etichette = dominio.split(QLatin1Char('.'));
    if (etichette.size() < 2)
        return false;
    // The empty label of "a..it" fails here, since the pattern needs at least one character.
    for (const QString &e : etichette)
        if (e.size() > 63 || !etichetta.match(e).hasMatch())
            return false;
    return true;
}

QByteArray intestazione(const QString &testo)
{
    QString t = testo;
    t.replace(QRegularExpression(QStringLiteral("[\\r\\n\\t]+")), QStringLiteral(" "));
    if (soloAscii(t) && t.size() < 900) // a header line may not pass 998 characters
        return t.toLatin1();
    // Encoded words of at most 75 characters: 45 bytes of UTF-8 each, never splitting a character.
    QByteArray out;
    QByteArray parola;
    auto chiudi = [&] {
        if (parola.isEmpty())
            return;
        if (!out.isEmpty())
            out += "\r\n ";
        // 45 bytes make 60 base64 characters, 72 with the 12 of the wrapper. Readers drop the fold
        // between adjacent encoded words, so it adds no blank to the text.
        out += "=?UTF-8?B?" + parola.toBase64() + "?=";
        parola.clear();
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        QString carattere(t.at(i));
        if (t.at(i).isHighSurrogate() && i + 1 < t.size())
            carattere += t.at(++i);
        const QByteArray byte = carattere.toUtf8();
        if (parola.size() + byte.size() > 45)
            chiudi();
        parola += byte;
    }
    chiudi();
    return out;
}

QByteArray mittente(const QString &nome, const QString &indirizzo)
{
    const QByteArray a = "<" + indirizzo.toLatin1() + ">";
    if (nome.trimmed().isEmpty())
        return a;
    static const QRegularExpression atomi(QStringLiteral("^[A-Za-z0-9!#$%&'*+/=?^_`{|}~ -]+$"));
    QByteArray n;
    if (atomi.match(nome).hasMatch()) {
        n = nome.toLatin1();
    } else if (soloAscii(nome)) {
        QString q = nome;
        // Backslashes are doubled first; the other way round, those added before the quotes would
        // be doubled too.
        q.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        n = "\"" + q.toLatin1() + "\"";
    } else {
        n = intestazione(nome);
    }
    return n + " " + a;
}

QByteArray elencoIndirizzi(const QStringList &indirizzi, int inizio)
{
    QByteArray out;
    int riga = inizio;
    for (const QString &a : indirizzi) {
        const QByteArray voce = a.toLatin1();
        if (!out.isEmpty()) {
            out += ',';
            ++riga;
            // An address is at most 254 characters: a folded line never nears 998.
            if (riga + 1 + voce.size() > 78) {
                out += "\r\n";
                riga = 0;
            }
            out += ' ';
            ++riga;
        }
        out += voce;
        riga += int(voce.size());
    }
    return out;
}

} // namespace TestiPosta
