#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Everything the program asks the user or hands to the desktop goes through one object,
// so that the windows build their messages in one place and tests can answer them.
class Dialoghi {
public:
    // Answers of the unsaved-changes prompt ("SI", "NO", "Annulla").
    enum class Uscita { Salva, NonSalvare, Annulla };

    virtual ~Dialoghi() = default;

    // The notification "Messaggio di notifica" with one "Ok" button (never called with empty text).
    virtual void notifica(const QString &testo) = 0;
    // The confirmation "Messaggio di conferma" with "No" and "Si": true only for "Si".
    virtual bool conferma(const QString &testo) = 0;
    // The editors' prompt "Salvare prima di uscire?".
    virtual Uscita confermaUscita() = 0;
    // The system's plain message box, titled with the application's title, one OK button.
    virtual void messaggio(const QString &testo) = 0;
    // The application's standard error report for failures no window catches.
    virtual void errore(const QString &testo) = 0;
    // A failure told in one sentence, with its technical detail behind a "Dettagli" button
    // (never inline). By default the detail is left out.
    virtual void erroreConDettagli(const QString &testo, const QString &dettagli)
    {
        (void)dettagli;
        errore(testo);
    }
    // Asks for a password that is not kept anywhere (typed for this once, never shown): the text
    // typed, or nothing when the user cancels. By default nobody answers.
    virtual std::optional<QString> chiediPassword(const QString &testo)
    {
        (void)testo;
        return std::nullopt;
    }
    // Asks for a user name and a password together (the desk's user of a server), the user name
    // proposed: both typed, or nothing when the user cancels. By default nobody answers.
    struct Credenziali {
        QString utente, password;
    };
    virtual std::optional<Credenziali> chiediAccesso(const QString &testo, const QString &utenteProposto)
    {
        (void)testo;
        (void)utenteProposto;
        return std::nullopt;
    }
    // File dialogs: the chosen path, or an empty text when the user cancels.
    virtual QString fileDaSalvare(const QString &titolo, const QString &cartella,
                                  const QString &nomeSuggerito, const QString &filtro) = 0;
    // A save dialog offering several kinds of file (filters joined by ";;"): the chosen path, and in
    // `filtroScelto` the filter the user left chosen (on entry, the one proposed). Unless a dialog
    // of its own says otherwise, the filter follows the extension of the name the answer ends with.
    virtual QString fileDaSalvareConTipo(const QString &titolo, const QString &cartella, const QString &nomeSuggerito,
                                         const QString &filtri, QString &filtroScelto);
    // The filter among `filtri` whose pattern the path's extension matches; empty when none does.
    static QString filtroDellEstensione(const QString &percorso, const QString &filtri);
    virtual QString fileDaAprire(const QString &titolo, const QString &cartella,
                                 const QString &filtro) = 0;
    // Several files chosen at once; an empty list when the user cancels. Unless overridden, the
    // dialog of one file.
    virtual QStringList fileDaAprireMolti(const QString &titolo, const QString &cartella, const QString &filtro);
    // The desktop's "open" of a web or mail address.
    virtual void apriIndirizzo(const QUrl &indirizzo) = 0;

    // The object in use; until the program installs its own, messages go to standard error
    // and every question is answered "no".
    static Dialoghi &attivi();
    static void installa(Dialoghi *dialoghi);
};
