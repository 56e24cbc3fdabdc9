#include "startup/ui/Avvio.h"
#include "platform/Dialoghi.h"
#include "platform/ui/DialoghiQt.h"
#include "startup/Apertura.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/TFSplashScreen.h"
#include "storage/TDM.h"
#include "archives/TFDatabase.h"
#include "archives/TFSelDatabase.h"
#include <QApplication>
#include <QEventLoop>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>

Avvio::Avvio(TDM &dm) : m_dm(dm) {}

Avvio::~Avvio() = default;

int Avvio::esegui(const QString &cartellaProgramma)
{
    // The application's title (plain message boxes carry it). It is not set as the display
    // name, which the window system would append to every window's own caption.
    QApplication::setApplicationName(QStringLiteral("Contabrio Pro"));
    // The texts of the system's own dialogs (file dialogs, standard buttons) in Italian.
    static QTranslator testiDiSistema;
    if (testiDiSistema.load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&testiDiSistema);
    static DialoghiQt dialoghi;
    Dialoghi::installa(&dialoghi);

    TDM dm(cartellaProgramma);
    TFMain principale; // hidden until the login is done
    Avvio avvio(dm);
    switch (avvio.finoAlPrincipale(principale)) {
    case Esito::Principale: return QApplication::exec();
    case Esito::Uscita: return 0;
    case Esito::ErroreArchivio: return 1;
    }
    return 0;
}

Avvio::Esito Avvio::finoAlPrincipale(TFMain &principale)
{
    if (!scegliEApri())
        return Esito::Uscita;
    const Esito esito = accedi();
    if (esito == Esito::Principale)
        splashEPrincipale(principale);
    return esito;
}

bool Avvio::scegliEApri()
{
    m_selezione = std::make_unique<TFSelDatabase>();
    for (;;) {
        QString scelto;
        if (!m_gestore) {
            const int r = m_selezione->exec();
            if (r == TFSelDatabase::Gestore) {
                m_gestore = std::make_unique<TFDatabase>();
                continue;
            }
            if (r != QDialog::Accepted)
                return false;
            scelto = m_selezione->percorsoScelto();
        } else {
            if (m_gestore->exec() != QDialog::Accepted)
                return false;
            scelto = m_gestore->percorsoScelto();
        }
        const QString errore = Apertura::apri(m_dm, scelto);
        if (errore.isEmpty())
            return true;
        Dialoghi::attivi().errore(errore);
    }
}

Avvio::Esito Avvio::accedi()
{
    m_password = std::make_unique<TFPassword>();
    switch (m_password->exec()) {
    case QDialog::Accepted: return Esito::Principale;
    case TFPassword::ErroreArchivio: return Esito::ErroreArchivio;
    default: return Esito::Uscita;
    }
}

void Avvio::splashEPrincipale(TFMain &principale)
{
    {
        TFSplashScreen splash;
        splash.impostaVersione(m_dm.versioneInstallata());
        splash.show();
        splash.repaint();
        QCoreApplication::processEvents();
        try {
            passiOnline();
        } catch (...) {
        }
        // The pause keeps the splash drawn but takes no input.
        QEventLoop attesa;
        QTimer::singleShot(pausaSplash, &attesa, &QEventLoop::quit);
        attesa.exec(QEventLoop::ExcludeUserInputEvents);
    }
    try {
        avvisoAggiornamento();
    } catch (...) {
    }
    principale.show();
}

void Avvio::passiOnline() {}

void Avvio::avvisoAggiornamento() {}
