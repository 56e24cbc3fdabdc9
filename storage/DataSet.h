#pragma once
#include "storage/Filtro.h"
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <functional>

class LetturaMotore;

// The kinds of column a data set knows; they decide how values are read, bound and shown.
enum class TipoCampo { Intero, Piccolo, Reale, Data, Testo, Memo, Binario };

struct Campo {
    QString nome;
    TipoCampo tipo = TipoCampo::Testo;
    int larghezza = 0; // characters a text column holds (0: not a bounded text)
};

// The rows of one table read into memory, with a current row and the states browse, insert and edit.
// Writes locate a row by the old value of every non-blob column (NULLs matched) and touch one row.
// An immediate data set writes each post at once (committed by the engine's autocommit); a cached one
// keeps its posts until applica() writes them all in one transaction. An inserted row is read back
// as the archive stored it, so values set by the archive (a due date's identity) show at once. A
// new row of a table whose identities the program hands out (Identita) takes its identity from the
// generator as it is saved (as it is posted, in a cached data set): the one the record held before
// is what the row most likely gets, and the row holds the one it got.
// Long texts and blobs are not part of the rows' reading: a row's blob columns are fetched from the
// archive the first time someone reads them (a detail pane, an editor, a report), so that a list
// of thousands of rows reads only what it shows.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum class Stato { Chiuso, Consultazione, Inserimento, Modifica };
    enum class Scrittura { Immediata, Differita };
    using Riga = QVector<QVariant>;

    DataSet(const QString &nome, const QString &tabella, const QVector<Campo> &campi,
            const QString &ordine, Scrittura scrittura, const QString &connessione,
            QObject *parent = nullptr);

    QString nome() const { return objectName(); }
    QString tabella() const { return m_tabella; }
    const QVector<Campo> &campi() const { return m_campi; }
    int indiceCampo(const QString &campo) const; // -1 when unknown
    const Campo &campo(const QString &nome) const;

    // The filter applies from the next opening; on an open data set it reads the rows again.
    void impostaFiltro(const Filtro &filtro);
    const Filtro &filtro() const { return m_filtro; }

    void apri();
    // Runs the reading statement under `filtro` straight through the engine and hands each row to
    // `riga` as it comes, its columns in the order of campi() without the blobs; the data set keeps
    // none of them and its own rows and state do not change. For a list that holds its rows in a
    // typed form of its own. Throws ErroreDatabase.
    void scorri(const Filtro &filtro, const std::function<void(LetturaMotore &)> &riga) const;
    // The reading statement prepared by the engine and not run: throws ErroreDatabase when the
    // table or a column is missing, as apri() would.
    void verifica() const;
    void chiudi();
    void riapri() { chiudi(); apri(); }
    bool aperto() const { return m_stato != Stato::Chiuso; }
    Stato stato() const { return m_stato; }
    bool inModifica() const { return m_stato == Stato::Inserimento || m_stato == Stato::Modifica; }

    int conteggio() const { return int(m_righe.size()); }
    bool vuoto() const { return m_righe.isEmpty(); }
    int riga() const { return m_corrente; }
    bool vaiA(int riga);
    void primo() { vaiA(0); }
    void ultimo() { vaiA(conteggio() - 1); }
    // The first row whose field equals the value (texts without regard to case); -1 if none.
    int cerca(const QString &campo, const QVariant &valore) const;

    // Values of the current row (the edit buffer while inserting or editing) or of any row.
    QVariant valore(const QString &campo) const;
    QVariant valore(int riga, const QString &campo) const;
    // The same by field position (indiceCampo), for grids that read many cells.
    QVariant valore(int riga, int campo) const;
    QString testo(const QString &campo) const { return valore(campo).toString(); }
    // The row as held; its blob cells are invalid QVariants until read (see valore).
    const Riga &datiRiga(int riga) const { return m_righe.at(riga); }
    // Every listed row's blobs at once, in one statement: for a report over the whole list.
    void leggiBlob();

    // Sets a field of the row being inserted or edited; an empty text becomes NULL.
    void imposta(const QString &campo, const QVariant &valore);

    void inserisci();   // appends a new empty row and makes it current
    void modifica();    // edit the current row
    void registra();    // post
    void annulla();     // cancel: a new row disappears, an edited one gets its values back
    void elimina();     // delete the current row
    void applica();     // write the cached posts (cached data sets); nothing to do otherwise
    // Reads the current row again from the archive, found by the values it was read with;
    // a row that is no longer there leaves the data set's rows.
    void rileggi();
    bool modifichePendenti() const { return !m_pendenti.isEmpty(); }
    // Grows by one on every write to the archive (post of an immediate data set, delete, apply)
    // and every reading of a single row: a window that shows the rows compares it with the value
    // it saw when it last read them.
    quint64 generazione() const { return m_generazione; }

    // The statements the data set sends, for tests and readers.
    QString sqlSelezione() const { return sqlSelezione(m_filtro); }
    QString sqlSelezione(const Filtro &filtro) const;
    QString sqlInserimento() const;
    QString sqlAggiornamento() const;
    QString sqlEliminazione() const;
    QString sqlRilettura() const;

Q_SIGNALS:
    void righeReimpostate();          // rows read again or dropped
    void rigaAggiunta(int riga);
    void rigaRimossa(int riga);
    void rigaCambiata(int riga);      // values of a row changed (post, cancel, edit buffer)
    void posizioneCambiata(int riga); // another row is current
    void statoCambiato();
    void campoCambiato(const QString &campo); // a field was set while inserting or editing

private:
    enum class Operazione { Inserisci, Aggiorna, Elimina };
    struct Pendente { Operazione op; Riga vecchia; Riga nuova; int riga; };

    QString condizioneVecchi() const;
    QVariant nullo(const Campo &c) const;
    QVariant leggi(const Campo &c, const QVariant &grezzo) const;
    QVariant leggi(const Campo &c, const LetturaMotore &riga, int colonna) const;
    void esegui(Operazione op, const Riga &vecchia, Riga &nuova);
    void richiediStato(bool modifica) const;
    bool blobNonLetto(int riga, int campo) const;
    void caricaBlob(int riga) const;
    QString chiave(const Riga &riga) const;
    // The identity column an immediate insert takes from the generator in its statement; -1: none.
    int identitaDelGeneratore() const { return m_scrittura == Scrittura::Immediata ? m_identita : -1; }

    QString m_tabella, m_ordine, m_connessione;
    QVector<Campo> m_campi;
    Scrittura m_scrittura;
    Filtro m_filtro;
    // mutable: blob cells are filled in by the first read of them (caricaBlob).
    mutable QVector<Riga> m_righe;
    Riga m_buffer;
    int m_corrente = -1;
    Stato m_stato = Stato::Chiuso;
    QVector<Pendente> m_pendenti;
    quint64 m_generazione = 0;
    int m_identita = -1; // the identity column, given by the generator on insert; -1: none
};
