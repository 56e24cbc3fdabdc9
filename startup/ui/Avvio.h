#pragma once
#include <QString>
#include <memory>

class TDM;
class TFDatabase;
class TFMain;
class TFPassword;
class TFSelDatabase;

// The program's way from its start to the main window: archive choice (selection window or
// archive manager), opening of the archive, login, splash screen, main window.
// The selection, manager and login windows are hidden, not freed, once their work is done;
// they live as long as this object.
class Avvio {
public:
    enum class Esito {
        Principale,     // the main window is on screen: the program runs until it closes
        Uscita,         // the user closed the selection, manager or login window
        Aggiornamento,  // the user chose to download the update announced at login: the program ends
    };
    // The least time the splash stays on screen; the online steps run within it.
    static constexpr int pausaSplash = 2500;

    explicit Avvio(TDM &dm);
    ~Avvio();

    // Runs every step up to the main window shown, or up to the point where the program ends.
    Esito finoAlPrincipale(TFMain &principale);

    // The whole run of the program from the given program folder; returns the exit code.
    static int esegui(const QString &cartellaProgramma);

private:
    // Shows the selection window (or the manager, once asked for) until an archive opens;
    // a failed opening is explained and the same window comes back. False: the user closed it.
    bool scegliEApri();
    // The login on the open archive. Login data sets that cannot be opened close the archive
    // again (ErroreArchivio): the user is back at the choice of an archive.
    enum class Accesso { Entrato, Uscita, ErroreArchivio };
    Accesso accedi();
    // False when the program is to end instead of showing the main window.
    bool splashEPrincipale(TFMain &principale);

    // The online steps of the login (latest-version request, update address, sponsor record and
    // sponsor picture), while the splash screen is on screen, as one guarded block: any failure
    // ends the block silently.
    void passiOnline();
    // The version comparison and update notice, after the splash, guarded the same way.
    // False when the user chose to download the update.
    bool avvisoAggiornamento();

    TDM &m_dm;
    std::unique_ptr<TFSelDatabase> m_selezione;
    std::unique_ptr<TFDatabase> m_gestore;
    std::unique_ptr<TFPassword> m_password;
    // What the online service announced, kept for the rest of the run.
    QString m_ultimaVersione, m_indirizzoAggiornamento;
};
