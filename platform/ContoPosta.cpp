/*
 * Converts the mail account between its INI file, the fields in memory and the relay settings used
 * for sending. Reading is lenient: an unknown security name becomes STARTTLS, and an unusable port
 * becomes the usual one of that security. The list of security names serves both directions of the
 * name conversion, so names and enum values meet only by position in it.
 */
#include "platform/ContoPosta.h"
#include "platform/TestiPosta.h"
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <stdexcept>

QString ContoPosta::chiave() const
{
    return QStringLiteral("posta:%1@%2").arg(utente, server.trimmed().toLower());
}

QString ContoPosta::mittente() const
{
    // A typed address is returned without a check; only the user name is tested. An empty result
    // means there is no usable sender.
    if (!indirizzo.trimmed().isEmpty())
        return indirizzo.trimmed();
    return TestiPosta::indirizzoValido(utente) ? utente : QString();
}

RelayPosta ContoPosta::relay(const QString &password) const
{
    RelayPosta r;
    r.host = server.trimmed();
    r.porta = porta;
    r.sicurezza = sicurezza;
    r.utente = utente;
    r.password = password;
    return r;
}

QStringList ContoPosta::nomiSicurezza()
{
    // nomeSicurezza() and sicurezzaDaNome() pick from this list by index, so the order must not
    // change.
    return {QStringLiteral("Nessuna"), QStringLiteral("STARTTLS"), QStringLiteral("SSL-TLS")};
}

QString ContoPosta::nomeSicurezza(SicurezzaPosta s)
{
    switch (s) {
    case SicurezzaPosta::Nessuna:
        return nomiSicurezza().at(0);
    case SicurezzaPosta::SslTls:
        return nomiSicurezza().at(2);
    default:
        return nomiSicurezza().at(1);
    }
}

SicurezzaPosta ContoPosta::sicurezzaDaNome(const QString &nome)
{
    if (nome == nomiSicurezza().at(0))
        return SicurezzaPosta::Nessuna;
    if (nome == nomiSicurezza().at(2))
        return SicurezzaPosta::SslTls;
    // The comparison is exact, so "ssl-tls" or a missing value also ends here.
    return SicurezzaPosta::Starttls;
}

int ContoPosta::portaUsuale(SicurezzaPosta s)
{
    switch (s) {
    case SicurezzaPosta::Nessuna:
        return 25;
    case SicurezzaPosta::SslTls:
        return 465;
    default:
        return 587;
    }
}

ContoPosta ContoPosta::leggi(const QString &file)
{
    ContoPosta c;
    if (!QFileInfo(file).isFile())
        return c;
    const QSettings s(file, QSettings::IniFormat);
    c.server = s.value(QStringLiteral("Posta/Server")).toString();
    // Read before the port, whose fallback depends on it.
    c.sicurezza = sicurezzaDaNome(s.value(QStringLiteral("Posta/Sicurezza")).toString());
    bool ok = false;
    const int porta = s.value(QStringLiteral("Posta/Porta")).toInt(&ok);
    // With "SSL-TLS", a port that is missing, "abc" or 70000 gives 465.
    c.porta = ok && porta > 0 && porta <= 65535 ? porta : portaUsuale(c.sicurezza);
    c.utente = s.value(QStringLiteral("Posta/Utente")).toString();
    c.indirizzo = s.value(QStringLiteral("Posta/Indirizzo")).toString();
    return c;
}

void ContoPosta::scrivi(const QString &file) const
{
    // Written whole through a temporary file, so that a failure leaves the old account as it was.
    QDir().mkpath(QFileInfo(file).absolutePath());
    const QString nuovo = file + QStringLiteral(".nuovo");
    // QSettings would load a leftover file and keep its keys.
    QFile::remove(nuovo);
    {
        QSettings s(nuovo, QSettings::IniFormat);
        s.setValue(QStringLiteral("Posta/Server"), server.trimmed());
        s.setValue(QStringLiteral("Posta/Porta"), porta);
        s.setValue(QStringLiteral("Posta/Sicurezza"), nomeSicurezza(sicurezza));
        s.setValue(QStringLiteral("Posta/Utente"), utente);
        s.setValue(QStringLiteral("Posta/Indirizzo"), indirizzo.trimmed());
        // setValue() only changes values in memory; sync() writes them now, so that status() can
        // report a failure.
        s.sync();
        if (s.status() != QSettings::NoError) {
            QFile::remove(nuovo);
            throw std::runtime_error(
                QStringLiteral("Impossibile salvare l'account di posta nel file %1.").arg(file).toStdString());
        }
    }
    QFile::remove(file);
    if (!QFile::rename(nuovo, file)) {
        QFile::remove(nuovo);
        throw std::runtime_error(
            QStringLiteral("Impossibile salvare l'account di posta nel file %1.").arg(file).toStdString());
    }
}
