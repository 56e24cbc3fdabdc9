#pragma once
#include "platform/Dialoghi.h"
#include "storage/TDM.h"
#include <QAbstractButton>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>
#include <deque>
#include <functional>
#include <memory>

// The SHA-256 of a file's bytes (empty when it cannot be read): to tell a file left byte for byte
// as it was.
QByteArray impronta(const QString &file);

// A fresh program folder in a temporary directory, laid out as the build lays out the real one:
// the archive template, Database/Archivi/, Backup/, reports/ and the installation settings.
class CartellaProgramma {
public:
    CartellaProgramma();
    QString percorso() const { return m_dir.path(); }
    QString file(const QString &relativo) const;
    QString archivi() const { return file(QStringLiteral("Database/Archivi")); }
    // A new archive made from the template in Database/Archivi/ (name without extension).
    QString nuovoArchivio(const QString &nome) const;
    // An archive as older releases made it (no TDEF, TIMPOSTAZIONI, TOPERAZIONI, IMPORTO).
    QString archivioVecchio(const QString &nome) const;
    void scrivi(const QString &relativo, const QByteArray &contenuto) const;

private:
    QTemporaryDir m_dir;
};

// Stands in for the user in front of the program's dialogs: records every message and answers
// each question from a queue. A question asked with an empty queue gets the default answer but
// fails the test, and so does an error report the test did not take (prendiErrori, azzera):
// verifica() checks both, at each test's clean-up and when the object goes.
class DialoghiRegistrati : public Dialoghi {
public:
    DialoghiRegistrati() { Dialoghi::installa(this); }
    ~DialoghiRegistrati() override;

    QStringList notifiche, conferme, messaggi, errori, uscite;
    QStringList dettagli;         // the detail of each error told with one ("" for the others)
    QStringList passwordChieste;  // the texts of the password questions
    QStringList accessiChiesti;   // the texts of the questions for a user and a password
    QList<QUrl> indirizzi;
    struct FileChiesto { QString titolo, cartella, nome, filtro, filtroProposto; };
    QList<FileChiesto> fileChiesti;

    std::deque<bool> risposteConferma;       // default: false ("No")
    std::deque<Uscita> risposteUscita;       // default: Annulla
    std::deque<QString> risposteFile;        // default: "" (cancelled)
    std::deque<std::optional<QString>> rispostePassword; // default: cancelled
    std::deque<std::optional<Credenziali>> risposteAccesso; // default: cancelled
    // The filter the user leaves chosen in a dialog that offers several (its name, before "|");
    // default: the one proposed, or the one of the extension typed.
    std::deque<QString> risposteFiltro;
    QStringList senzaRisposta;               // questions asked with an empty queue
    // Runs as each error report comes up, before it is recorded: the test sees the screen as the
    // user sees it under the message.
    std::function<void()> allErrore;

    void notifica(const QString &t) override { notifiche << t; }
    bool conferma(const QString &t) override;
    Uscita confermaUscita() override;
    void messaggio(const QString &t) override { messaggi << t; }
    void errore(const QString &t) override { erroreConDettagli(t, QString()); }
    void erroreConDettagli(const QString &t, const QString &d) override
    {
        if (allErrore)
            allErrore();
        errori << t;
        dettagli << d;
    }
    std::optional<QString> chiediPassword(const QString &t) override;
    std::optional<Credenziali> chiediAccesso(const QString &t, const QString &utenteProposto) override;
    QString fileDaSalvare(const QString &titolo, const QString &cartella, const QString &nome, const QString &filtro) override;
    QString fileDaSalvareConTipo(const QString &titolo, const QString &cartella, const QString &nome,
                                 const QString &filtri, QString &filtroScelto) override;
    QString fileDaAprire(const QString &titolo, const QString &cartella, const QString &filtro) override;
    // Several files: the next answer of risposteFile, its paths separated by "\n".
    QStringList fileDaAprireMolti(const QString &titolo, const QString &cartella, const QString &filtro) override;
    void apriIndirizzo(const QUrl &u) override { indirizzi << u; }

    // Everything shown so far, in one list, for assertions that do not care about the kind.
    QStringList tutti() const { return notifiche + messaggi + errori; }
    // Forgets everything shown and asked so far (what was shown counts as seen).
    void azzera();
    // The error reports so far, taken as expected.
    QStringList prendiErrori();
    // Fails the running test for every question left without an answer and every error report
    // not taken, then forgets them.
    void verifica();
};

// A fresh archive with every data set open, as the program has it after the login,
// and the user's answers queued in `dialoghi`.
struct ArchivioAperto {
    CartellaProgramma cartella;
    DialoghiRegistrati dialoghi;
    std::unique_ptr<TDM> dm;

    // installazione: the installation settings ("contabrio.ini") to use instead of the built ones.
    explicit ArchivioAperto(const QByteArray &installazione = {});
    ~ArchivioAperto() { dialoghi.verifica(); }
    // A single value read straight from the archive (invalid when there is no row).
    QVariant valore(const QString &sql) const;
    // A statement run straight on the archive; a failure stops the test program.
    void esegui(const QString &sql) const;
};

// The control of a window with that object name; a missing one stops the test program.
template <typename T = QAbstractButton>
T *controllo(QObject *finestra, const char *nome)
{
    T *c = finestra->findChild<T *>(QLatin1String(nome));
    if (!c)
        qFatal("controllo %s mancante", nome);
    return c;
}
