/*
 * Puts Qt widgets behind the Dialoghi interface, so that code written against the interface needs
 * no widget of its own. The class has no fields: what a dialog needs comes in as arguments and the
 * answer goes back as the return value, or through filtroScelto.
 */
#pragma once
#include "platform/Dialoghi.h"

// The program's message dialogs, file dialogs and the desktop's "open", on Qt widgets.
class DialoghiQt : public Dialoghi {
public:
    void notifica(const QString &testo) override;
    // True only when "Si" is pressed.
    bool conferma(const QString &testo) override;
    Uscita confermaUscita() override;
    void messaggio(const QString &testo) override;
    void errore(const QString &testo) override;
    void erroreConDettagli(const QString &testo, const QString &dettagli) override;
    // nullopt means cancelled, not an empty password.
    std::optional<QString> chiediPassword(const QString &testo) override;
    std::optional<Credenziali> chiediAccesso(const QString &testo, const QString &utenteProposto) override;
    QString fileDaSalvare(const QString &titolo, const QString &cartella, const QString &nomeSuggerito,
                          const QString &filtro) override;
    // Here `filtri` is a list joined with ";;", unlike the single `filtro` of fileDaSalvare().
    QString fileDaSalvareConTipo(const QString &titolo, const QString &cartella, const QString &nomeSuggerito,
                                 const QString &filtri, QString &filtroScelto) override;
    QString fileDaAprire(const QString &titolo, const QString &cartella, const QString &filtro) override;
    QStringList fileDaAprireMolti(const QString &titolo, const QString &cartella, const QString &filtro) override;
    void apriIndirizzo(const QUrl &indirizzo) override;

    // Only web and mail addresses are handed to the desktop.
    static bool indirizzoApribile(const QUrl &indirizzo);
};
