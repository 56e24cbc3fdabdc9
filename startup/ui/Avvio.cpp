#include "startup/ui/Avvio.h"
#include "online/PassiOnline.h"
#include "online/TFUpdate.h"
#include "online/Versione.h"
#include "platform/Dialoghi.h"
#include "widgets/DialoghiQt.h"
#include "startup/Apertura.h"
#include "startup/Sponsor.h"
#include "startup/TFMain.h"
#include "startup/TFPassword.h"
#include "startup/TFSplashScreen.h"
#include "startup/ui/Chiusura.h"
#include "storage/TDM.h"
#include "archives/TFDatabase.h"
#include "archives/TFSelDatabase.h"
#include <QApplication>
#include <QElapsedTimer>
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
    Chiusura::sorveglia(dm);
    TFMain principale; // hidden until the login is done
    Avvio avvio(dm);
    switch (avvio.finoAlPrincipale(principale)) {
    case Esito::Principale: return QApplication::exec();
    case Esito::Uscita: return 0;
    case Esito::Aggiornamento: return 0;
    }
    return 0;
}

Avvio::Esito Avvio::finoAlPrincipale(TFMain &principale)
{
    // Every failure before the main window leads back to the choice of an archive, never out of
    // the program: only the user's closing of a window ends it.
    for (;;) {
        if (!scegliEApri())
            return Esito::Uscita;
        switch (accedi()) {
        case Accesso::Uscita: return Esito::Uscita;
        case Accesso::ErroreArchivio: m_dm.lasciaArchivio(); continue;
        case Accesso::Entrato: break;
        }
        return splashEPrincipale(principale) ? Esito::Principale : Esito::Aggiornamento;
    }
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

Avvio::Accesso Avvio::accedi()
{
    m_password = std::make_unique<TFPassword>();
    switch (m_password->exec()) {
    case QDialog::Accepted: return Accesso::Entrato;
    case TFPassword::ErroreArchivio: return Accesso::ErroreArchivio;
    default: return Accesso::Uscita;
    }
}

bool Avvio::splashEPrincipale(TFMain &principale)
{
    {
        QElapsedTimer trascorso;
        TFSplashScreen splash;
        splash.impostaVersione(m_dm.versioneInstallata());
        splash.show();
        splash.repaint();
        QCoreApplication::processEvents();
        trascorso.start();
        try {
            passiOnline();
        } catch (...) {
        }
        // The pause runs from the start of the online steps; it keeps the splash drawn but takes no input.
        QEventLoop attesa;
        QTimer::singleShot(std::max<qint64>(0, pausaSplash - trascorso.elapsed()), &attesa, &QEventLoop::quit);
        attesa.exec(QEventLoop::ExcludeUserInputEvents);
    }
    bool continua = true;
    try {
        continua = avvisoAggiornamento();
    } catch (...) {
    }
    if (!continua)
        return false;
    principale.show();
    return true;
}

// A picture the online steps accept is one the main window's banner shows.
static_assert(ServizioOnline::limitePixel <= Sponsor::limiteImmagine);

void Avvio::passiOnline()
{
    const ServizioOnline::Risposte r = PassiOnline::esegui(m_dm);
    m_ultimaVersione = r.ultimaVersione;
    m_indirizzoAggiornamento = r.indirizzoAggiornamento;
}

bool Avvio::avvisoAggiornamento()
{
    if (!Versione::piuRecente(m_ultimaVersione, m_dm.versioneInstallata()))
        return true;
    TFUpdate avviso(m_indirizzoAggiornamento, m_dm.installazione().sitoProduttore());
    return avviso.exec() != TFUpdate::Scarica;
}
