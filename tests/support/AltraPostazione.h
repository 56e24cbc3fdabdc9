#pragma once
#include "engine/Connessione.h"
#include "schema/Identita.h"
#include "storage/DataSet.h"
#include "storage/TDM.h"
#include "storage/Tabelle.h"
#include <QDate>
#include <QTest>
#include <functional>
#include <memory>

// Another desk on the archive the data module has open: a connection of its own to the same file,
// writing through data sets of its own as the program's windows write (each post committed at
// once), so that the data module hears of it only through the archive's events, which it follows
// from now on (an archive file is not followed by itself: only this process can write to it).
class AltraPostazione {
public:
    explicit AltraPostazione(TDM &dm, const QString &nome = QStringLiteral("altra_postazione")) : m_nome(nome)
    {
        if (!dm.seguiArchivio())
            qFatal("gli eventi dell'archivio non arrivano");
        Connessione::apri(m_nome, dm.archivio(), dm.installazione().passwordDatabase());
        using S = DataSet::Scrittura;
        m_pnota = std::make_unique<DataSet>("TPNota", "TPNOTA", Tabelle::pnota(), "DATA, ID", S::Immediata, m_nome);
        m_scadenze = std::make_unique<DataSet>("TScadenze", "TSCADENZE", Tabelle::scadenze(), "DATA", S::Immediata, m_nome);
        m_rubrica = std::make_unique<DataSet>("TRubrica", "TRUBRICA", Tabelle::rubrica(), "DENOMINAZIONE", S::Immediata,
                                              m_nome);
    }
    ~AltraPostazione()
    {
        m_pnota.reset();
        m_scadenze.reset();
        m_rubrica.reset();
        Connessione::chiudi(m_nome);
    }

    QSqlDatabase database() const { return QSqlDatabase::database(m_nome, false); }

    // A movement saved as the movement editor saves one: the next identity, the row posted; the
    // identity it was saved under.
    int nuovoMovimento(const QDate &data, const QString &descrizione, const QString &controparte = {},
                       double cassaAvere = 10)
    {
        const int id = Identita::prossima(database(), QStringLiteral("TPNOTA"));
        nuovo(*m_pnota, {{"ID", id}, {"DATA", data}, {"DESCRIZIONE", descrizione}, {"CONTROPARTE", controparte},
                         {"CASSAAVERE", cassaAvere}, {"CASSADARE", 0}, {"BANCAAVERE", 0}, {"BANCADARE", 0},
                         {"FUORICASSA", 0}, {"GRUPPO", QStringLiteral("Varie")}});
        return m_pnota->valore(QStringLiteral("ID")).toInt();
    }
    // A due date as its editor saves one: the archive gives the identity.
    int nuovaScadenza(const QDate &data, const QString &descrizione, const QString &controparte = {})
    {
        nuovo(*m_scadenze, {{"DATA", data}, {"DESCRIZIONE", descrizione}, {"CONTROPARTE", controparte},
                            {"COMPLETATO", 0}, {"IMPORTO", 25}});
        return m_scadenze->valore(QStringLiteral("ID")).toInt();
    }
    int nuovaControparte(const QString &nome, const QString &tipo = QStringLiteral("Clienti"))
    {
        const int id = Identita::prossima(database(), QStringLiteral("TRUBRICA"));
        nuovo(*m_rubrica, {{"ID", id}, {"DENOMINAZIONE", nome}, {"TIPO", tipo}});
        return m_rubrica->valore(QStringLiteral("ID")).toInt();
    }

    void modificaMovimento(int id, const QString &descrizione) { modifica(*m_pnota, id, "DESCRIZIONE", descrizione); }
    void modificaScadenza(int id, const QString &descrizione) { modifica(*m_scadenze, id, "DESCRIZIONE", descrizione); }
    void eliminaMovimento(int id) { elimina(*m_pnota, id); }
    void eliminaScadenza(int id) { elimina(*m_scadenze, id); }
    void eliminaControparte(int id) { elimina(*m_rubrica, id); }

private:
    using Valori = QList<QPair<const char *, QVariant>>;

    static void nuovo(DataSet &ds, const Valori &valori)
    {
        ds.impostaFiltro(Filtro().nessuno());
        ds.apri();
        ds.inserisci();
        for (const auto &[campo, valore] : valori)
            ds.imposta(QLatin1String(campo), valore);
        ds.registra();
    }
    static void apriRiga(DataSet &ds, int id)
    {
        ds.chiudi();
        ds.impostaFiltro(Filtro().uguale(QStringLiteral("ID"), id));
        ds.apri();
        if (ds.conteggio() != 1)
            qFatal("riga %d non trovata in %s", id, qPrintable(ds.tabella()));
    }
    static void modifica(DataSet &ds, int id, const char *campo, const QVariant &valore)
    {
        apriRiga(ds, id);
        ds.modifica();
        ds.imposta(QLatin1String(campo), valore);
        ds.registra();
    }
    static void elimina(DataSet &ds, int id)
    {
        apriRiga(ds, id);
        ds.elimina();
    }

    QString m_nome;
    std::unique_ptr<DataSet> m_pnota, m_scadenze, m_rubrica;
};
