#pragma once
#include "imports/BancaArchivio.h"
#include "imports/BancaCsv.h"
#include "imports/BancaMovimenti.h"
#include <QByteArray>
#include <QStringList>
#include <QVector>
#include <optional>

class TDM;

// One import of a bank statement, without its window: the file read, the account chosen, the
// bank it goes to, and for every movement its import key, its state against the archive, whether
// it is ticked, and the counterpart and category it will be booked with.
class BancaImportazione {
public:
    enum class Stato { Nuovo, Doppione, Registrato };
    static QString testoStato(Stato s); // "Nuovo", "Possibile doppione", "Già registrato"

    struct Riga {
        Banca::MovimentoBanca movimento; // with the dates as booked (swapped when the bank asks)
        QString chiave;
        Stato stato = Stato::Nuovo;
        bool spuntata = true;
        QString controparte, categoria;
    };

    explicit BancaImportazione(TDM &dm);

    // Reads the file (a CSV one with the profile saved for the bank whose titles it has, else with
    // the one it suggests), chooses its first account and proposes its bank.
    // Throws Banca::ErroreFile (nothing changes) or ErroreDatabase.
    void apri(const QString &percorso);
    QString percorso() const { return m_percorso; }
    const Banca::FileBanca &file() const { return m_file; }
    Banca::Formato formato() const { return m_file.formato; }

    // CSV: the profile the file is read with, and the file read again with another one. A moved
    // titles row brings its own titles and the columns they name. ErroreFile leaves the rows of the
    // last reading, and the booking refused until a profile reads the file.
    const BancaCsv::Profilo &profilo() const { return m_profilo; }
    void impostaProfilo(const BancaCsv::Profilo &p);
    bool profiloLetto() const { return m_profiloLetto; }
    QStringList titoliCsv() const;

    // The account the rows come from, among the file's.
    int conto() const { return m_conto; }
    void scegliConto(int conto);
    const Banca::EstrattoConto &estratto() const { return m_file.conti.at(m_conto); }

    // The bank of the registry the rows go to; a change states the rows again against its movements.
    QString banca() const { return m_banca; }
    void impostaBanca(const QString &banca);
    // The bank's files give the booking date where the layout puts the value date.
    bool scambiaDate() const { return m_scambia; }
    void impostaScambiaDate(bool scambia);

    const QVector<Riga> &righe() const { return m_righe; }
    // Ticks or unticks a row; a row already booked stays unticked.
    void spunta(int riga, bool spuntata);
    void impostaControparte(int riga, const QString &controparte);
    void impostaCategoria(int riga, const QString &categoria);

    // The ticked rows: how many, and their receipts and payments.
    int spuntate() const;
    Importo entrate() const;
    Importo uscite() const;
    // The balances the rows give: the file's closing one less every row of the account, and its
    // opening one plus every row (none when the file states no balance).
    std::optional<Importo> inizialeDalleRighe() const;
    std::optional<Importo> finaleDalleRighe() const;

    // The ticked rows whose text is longer than a movement's 250 characters (file lines).
    QVector<int> descrizioniLunghe() const;
    // Books the ticked rows as movements of the bank in one transaction, through the rules of a
    // typed movement (a missing category is the default one; one still missing refuses the booking
    // with the row named); texts longer than 250 characters are shortened to 250. The booked rows
    // are then "Già registrato", unticked. Returns the movements booked.
    // Throws ErroreDatabase, or Banca::ErroreFile for a row the rules refuse; nothing is booked then.
    int registra();

private:
    void leggiFile();
    void preparaRighe();
    void stabilisciStati();
    void proponi();

    TDM &m_dm;
    QString m_percorso;
    QByteArray m_byte;
    Banca::FileBanca m_file;
    BancaCsv::Profilo m_profilo;
    bool m_conProfilo = false; // a CSV profile saved or chosen
    bool m_profiloLetto = true; // the profile reads the file
    int m_conto = 0;
    QString m_banca;
    bool m_scambia = false;
    QVector<Riga> m_righe;
};
