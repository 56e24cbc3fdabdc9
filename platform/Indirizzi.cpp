/*
 * Turns text typed by the user into a web or mail address and passes it to the active dialog
 * object. Both conversions return an empty QUrl for what they refuse; since that is not valid, the
 * two opening functions then do nothing.
 */
#include "platform/Indirizzi.h"
#include "platform/Dialoghi.h"

namespace Indirizzi {

QUrl web(const QString &indirizzo)
{
    const QString t = indirizzo.trimmed();
    if (t.isEmpty())
        return {};
    // A local path can come back as a file: address, so the scheme is checked after the
    // conversion, not before.
    const QUrl u = QUrl::fromUserInput(t);
    const QString schema = u.scheme().toLower();
    if (!u.isValid() || u.host().isEmpty() || (schema != QLatin1String("http") && schema != QLatin1String("https")))
        return {};
    return u;
}

QUrl posta(const QString &indirizzo)
{
    QString t = indirizzo.trimmed();
    if (t.startsWith(QLatin1String("mailto:"), Qt::CaseInsensitive))
        t = t.mid(7);
    const int chiocciola = t.indexOf(QLatin1Char('@'));
    // Refuses a missing "@" (-1) as well as "@x" and "a@".
    if (chiocciola <= 0 || chiocciola == t.size() - 1)
        return {};
    for (const QChar c : t)
        if (c.isSpace() || c.unicode() < 0x20 || c == QLatin1Char('?') || c == QLatin1Char('&') || c == QLatin1Char('#'))
            return {};
    QUrl u;
    u.setScheme(QStringLiteral("mailto"));
    // Decoded mode takes a percent sign literally, so "%3F" cannot turn into a question mark.
    u.setPath(t, QUrl::DecodedMode);
    return u;
}

void apriSito(const QString &indirizzo)
{
    const QUrl u = web(indirizzo);
    if (u.isValid())
        Dialoghi::attivi().apriIndirizzo(u);
}

void apriPosta(const QString &indirizzo)
{
    const QUrl u = posta(indirizzo);
    if (u.isValid())
        Dialoghi::attivi().apriIndirizzo(u);
}

} // namespace Indirizzi
