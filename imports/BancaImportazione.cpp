/*
 * Carries a statement from an opened file to journal entries, holding the parsed file, the rows
 * and the user's choices. apri comes first: through scegliConto it has preparaRighe build the
 * rows, proponi suggest names and categories, and stabilisciStati compare the rows with the
 * archive. Later changes of account, bank, date order or profile rerun the steps that depend on
 * them. registra turns the ticked rows into entries and hands them over in one call. m_file keeps
 * the values as read, while swaps and edits go to m_righe.
 */
#include "imports/BancaImportazione.h"
#include "imports/BancaChiavi.h"
#include "imports/BancaControparti.h"
#include "imports/BancaFormato.h"
#include "journal/ElenchiPNota.h"
#include "journal/RegolePNota.h"
#include "storage/TDM.h"
#include <QHash>
#include <QFileInfo>
#include <algorithm>

namespace {

// What a movement's text holds at most, as the editor lets it be typed.
constexpr int lunghezzaDescrizione = 250;
// What the journal keeps of a counterpart's or a category's name.
constexpr int lunghezzaNome = 255;
// A typed movement this many days from a file's one, of the same amount, may be the same one.
constexpr int giorniDoppione = 3;

} // namespace

QString BancaImportazione::testoStato(Stato s)
{
    switch (s) {
    case Stato::Nuovo: return QStringLiteral("Nuovo");
    case Stato::Doppione: return QStringLiteral("Possibile doppione");
    case Stato::Registrato: return QStringLiteral("Già registrato");
    }
    return {};
}

BancaImportazione::BancaImportazione(TDM &dm) : m_dm(dm) {}

void BancaImportazione::apri(const QString &percorso)
{
    const QByteArray byte = BancaFormato::carica(percorso);
    const Banca::Formato formato = BancaFormato::riconosci(byte, percorso);
    std::optional<BancaCsv::Profilo> profilo;
    QString banca;
    if (formato == Banca::Formato::Csv) {
        // The bank whose saved profile has the file's titles reads it as it did last time.
        const BancaCsv::Profilo proposto = *BancaCsv::proponi(byte, percorso);
        for (const auto &[b, p] : BancaArchivio::profili(m_dm.database()))
            if (p.titoli == proposto.titoli) {
                profilo = p;
                banca = b;
                break;
            }
    }
    BancaCsv::Profilo usato;
    Banca::FileBanca file;
    try {
        file = BancaFormato::leggi(byte, percorso, profilo, &usato);
    } catch (const Banca::ErroreFile &) {
        // A bank that changed its file since: the profile the file suggests, the bank still proposed.
        if (!profilo)
            throw;
        // Given no profile, leggi proposes its own. The reset also makes m_conProfilo false below.
        profilo.reset();
        file = BancaFormato::leggi(byte, percorso, profilo, &usato);
    }
    // The members change only once the file has been read, so a refused file leaves the one opened
    // before in place.
    m_percorso = percorso;
    m_byte = byte;
    m_file = std::move(file);
    m_profilo = usato;
    m_conProfilo = profilo.has_value();
    m_profiloLetto = true;
    m_banca = banca;
    scegliConto(0);
}

void BancaImportazione::impostaProfilo(const BancaCsv::Profilo &scelto)
{
    BancaCsv::Profilo p = scelto;
    // Moving the titles chooses the columns anew, so it is done only when the row, separator or
    // encoding changed; otherwise columns picked by hand would be overwritten.
    if (p.righeIntestazione != m_profilo.righeIntestazione || p.separatore != m_profilo.separatore
        || p.codifica != m_profilo.codifica)
        BancaCsv::spostaTitoli(m_byte, p);
    // The choices stay as made, also when they do not read the file: the rows of the last good
    // reading stay, and nothing is booked until the choices read it.
    m_profilo = p;
    m_conProfilo = true;
    // Cleared before leggi, which may throw: the flag then stays false and registra refuses to
    // book.
    m_profiloLetto = false;
    Banca::FileBanca file = BancaCsv::leggi(m_byte, p, m_percorso);
    m_profiloLetto = true;
    m_file = std::move(file);
    // scegliConto is not used here, so the bank and the date order stay as chosen. The rows are
    // built anew and lose their edits.
    m_conto = 0;
    preparaRighe();
}

QStringList BancaImportazione::titoliCsv() const { return BancaCsv::titoli(m_byte, m_profilo); }

void BancaImportazione::scegliConto(int conto)
{
    m_conto = std::clamp(conto, 0, int(m_file.conti.size()) - 1);
    m_scambia = false;
    // CSV keeps the bank that apri found by the titles. The other formats look it up by account,
    // and an unknown account clears it, or the bank of the account shown before would remain.
    if (m_file.formato != Banca::Formato::Csv) {
        // The bank and the dates' order remembered for the account.
        if (const auto c = BancaArchivio::conto(m_dm.database(), estratto().conto)) {
            m_banca = c->banca;
            m_scambia = c->scambiaDate;
        } else {
            m_banca.clear();
        }
    }
    // With a single bank in the registry there is nothing to choose.
    if (m_banca.isEmpty())
        if (const QStringList banche = ElenchiPNota::banche(); banche.size() == 1)
            m_banca = banche.first();
    preparaRighe();
}

// The states depend on the bank twice: it is part of a CSV key, and the movements not imported are
// searched within it.
void BancaImportazione::impostaBanca(const QString &banca)
{
    m_banca = banca;
    stabilisciStati();
}

void BancaImportazione::impostaScambiaDate(bool scambia)
{
    // A swap undoes itself, so a second call with the same value would turn the dates back.
    if (scambia == m_scambia)
        return;
    // The same movements with their dates the other way round: the user's choices stay.
    m_scambia = scambia;
    for (Riga &r : m_righe)
        if (r.movimento.valuta.isValid())
            std::swap(r.movimento.data, r.movimento.valuta);
    stabilisciStati();
}

void BancaImportazione::preparaRighe()
{
    m_righe.clear();
    const auto &movimenti = estratto().movimenti;
    m_righe.reserve(movimenti.size());
    // Each movement is copied, so m_file keeps its own dates and texts. A text filled in here
    // enters the CSV key, and the CAMT key when there is no reference: other wording would make
    // rows already booked look new.
    for (Banca::MovimentoBanca m : movimenti) {
        if (m_scambia && m.valuta.isValid())
            std::swap(m.data, m.valuta);
        // The journal asks every movement for its text: a file without one gives the other party's
        // name, else what the movement is.
        if (m.descrizione.isEmpty())
            m.descrizione = !m.nomeControparte.isEmpty() ? m.nomeControparte
                            : m.entrata                  ? QStringLiteral("Accredito bancario")
                                                         : QStringLiteral("Addebito bancario");
        Riga r;
        r.movimento = m;
        m_righe.append(r);
    }
    proponi();
    stabilisciStati();
}

// Gives each row its key, state and tick. The keys are computed for all rows together, because
// repeated ones are numbered by their order. Ticks set by hand are replaced by those the states
// call for; counterpart and category are left alone.
void BancaImportazione::stabilisciStati()
{
    QVector<Banca::MovimentoBanca> movimenti;
    movimenti.reserve(m_righe.size());
    QDate primo, ultimo;
    for (const Riga &r : m_righe) {
        movimenti << r.movimento;
        if (!primo.isValid() || r.movimento.data < primo)
            primo = r.movimento.data;
        if (!ultimo.isValid() || r.movimento.data > ultimo)
            ultimo = r.movimento.data;
    }
    const QVector<QString> chiavi = BancaChiavi::chiavi(m_file.formato, estratto().conto, m_banca, movimenti);
    QSet<QString> registrate;
    QVector<BancaArchivio::Esistente> esistenti;
    // Without rows there is no range and nothing is asked. The search for movements not imported
    // is three days wider on both sides: rows from 10 to 20 March look from 7 to 23 March, or a
    // match on 8 March would be missed.
    if (primo.isValid()) {
        registrate = BancaArchivio::chiaviRegistrate(m_dm.database(), primo, ultimo);
        if (!m_banca.isEmpty())
            esistenti = BancaArchivio::nonImportati(m_dm.database(), m_banca, primo.addDays(-giorniDoppione),
                                                    ultimo.addDays(giorniDoppione));
    }
    // The bank's movements by side and amount; each may be the double of one row only.
    QHash<qint64, QVector<int>> perImporto;
    // The sign of the key is the side, so 50 in and 50 out do not match each other.
    for (int i = 0; i < esistenti.size(); ++i) {
        if (!esistenti[i].avere.zero())
            perImporto[esistenti[i].avere.decimillesimi()] << i;
        if (!esistenti[i].dare.zero())
            perImporto[-esistenti[i].dare.decimillesimi()] << i;
    }
    QVector<bool> usato(esistenti.size(), false);
    for (int i = 0; i < m_righe.size(); ++i) {
        Riga &r = m_righe[i];
        r.chiave = chiavi[i];
        r.stato = Stato::Nuovo;
        if (registrate.contains(r.chiave)) {
            r.stato = Stato::Registrato;
        } else if (const auto it = perImporto.constFind(r.movimento.conSegno().decimillesimi()); it != perImporto.cend()) {
            int scelto = -1;
            // Starting at 4 admits distances of 0 to 3 days; the nearest free movement wins, and a
            // tie goes to the first. With one such movement and two equal rows, the first row
            // becomes the possible double and the second stays new.
            qint64 distanza = giorniDoppione + 1;
            for (int e : *it) {
                const qint64 d = std::abs(esistenti[e].data.daysTo(r.movimento.data));
                if (!usato[e] && d < distanza) {
                    distanza = d;
                    scelto = e;
                }
            }
            if (scelto >= 0) {
                usato[scelto] = true;
                r.stato = Stato::Doppione;
            }
        }
        r.spuntata = r.stato == Stato::Nuovo;
    }
}

void BancaImportazione::proponi()
{
    // The IBANs, and later the chosen names, are gathered first so that the archive is asked once
    // for all rows.
    QSet<QString> iban;
    for (const Riga &r : m_righe)
        if (!r.movimento.ibanControparte.isEmpty())
            iban.insert(r.movimento.ibanControparte);
    const QHash<QString, QString> perIban = BancaArchivio::contropartiPerIban(m_dm.database(), iban);
    const BancaControparti nomi(ElenchiPNota::controparti());
    QSet<QString> scelte;
    for (Riga &r : m_righe) {
        const Banca::MovimentoBanca &m = r.movimento;
        // The IBAN goes first; names are searched in the texts only when it gives none.
        r.controparte = perIban.value(m.ibanControparte);
        if (r.controparte.isEmpty())
            r.controparte = nomi.trova(m.nomeControparte, m.descrizione);
        if (!r.controparte.isEmpty())
            scelte.insert(r.controparte);
    }
    // This must follow the loop, since the last category depends on the name just chosen. A row
    // with no name, or with no category found for it, gets the default.
    const QHash<QString, QString> categorie = BancaArchivio::ultimeCategorie(m_dm.database(), scelte);
    const QString predefinita = ElenchiPNota::categoriaPredefinita(m_dm);
    for (Riga &r : m_righe)
        r.categoria = categorie.value(r.controparte, predefinita);
}

void BancaImportazione::spunta(int riga, bool spuntata)
{
    if (riga < 0 || riga >= m_righe.size())
        return;
    // A row already booked cannot be ticked; a possible double can, when the user wants it booked
    // all the same.
    m_righe[riga].spuntata = spuntata && m_righe[riga].stato != Stato::Registrato;
}

void BancaImportazione::impostaControparte(int riga, const QString &controparte)
{
    // The category is not looked up again for the new name. The row's key and state stay too, as
    // the name set here is no part of them.
    if (riga >= 0 && riga < m_righe.size())
        m_righe[riga].controparte = controparte.trimmed();
}

void BancaImportazione::impostaCategoria(int riga, const QString &categoria)
{
    if (riga >= 0 && riga < m_righe.size())
        m_righe[riga].categoria = categoria.trimmed();
}

int BancaImportazione::spuntate() const
{
    return int(std::count_if(m_righe.cbegin(), m_righe.cend(), [](const Riga &r) { return r.spuntata; }));
}

Importo BancaImportazione::entrate() const
{
    Importo s;
    for (const Riga &r : m_righe)
        if (r.spuntata && r.movimento.entrata)
            s += r.movimento.importo;
    return s;
}

Importo BancaImportazione::uscite() const
{
    Importo s;
    for (const Riga &r : m_righe)
        if (r.spuntata && !r.movimento.entrata)
            s += r.movimento.importo;
    return s;
}

namespace {

// Sums every movement of the statement, ticked or not, because the balances concern the whole of
// it.
Importo netto(const Banca::EstrattoConto &e)
{
    Importo s;
    for (const Banca::MovimentoBanca &m : e.movimenti)
        s += m.conSegno();
    return s;
}

} // namespace

std::optional<Importo> BancaImportazione::inizialeDalleRighe() const
{
    if (!estratto().saldoFinale)
        return std::nullopt;
    // Works back from the closing balance: 1.500 at the end with a net of +200 gives 1.300 at the
    // start. finaleDalleRighe goes the other way, adding the net to the opening balance.
    return *estratto().saldoFinale - netto(estratto());
}

std::optional<Importo> BancaImportazione::finaleDalleRighe() const
{
    if (!estratto().saldoIniziale)
        return std::nullopt;
    return *estratto().saldoIniziale + netto(estratto());
}

// Gives the file's line numbers, not the row indexes, of the texts that registra would cut. It
// must be asked before booking, which clears the ticks.
QVector<int> BancaImportazione::descrizioniLunghe() const
{
    QVector<int> out;
    for (const Riga &r : m_righe)
        if (r.spuntata && r.movimento.descrizione.size() > lunghezzaDescrizione)
            out << r.movimento.riga;
    return out;
}

// All entries are built and checked before the single call that writes them, so a row refused here
// throws with nothing booked. With no row to book it returns 0 and the archive is not called, so
// the bank and profile are not handed over either.
int BancaImportazione::registra()
{
    const QString nomeFile = QFileInfo(m_percorso).fileName();
    if (m_banca.trimmed().isEmpty())
        throw Banca::ErroreFile(QStringLiteral("Attenzione, non è stata specificata la banca dei movimenti."));
    if (!m_profiloLetto)
        throw Banca::ErroreFile(QStringLiteral("Le scelte di lettura del file CSV non leggono il file \"%1\": nessun "
                                               "movimento è stato registrato.").arg(nomeFile));
    const QString predefinita = ElenchiPNota::categoriaPredefinita(m_dm);
    QVector<BancaArchivio::DaRegistrare> da;
    for (const Riga &r : m_righe) {
        if (!r.spuntata || r.stato == Stato::Registrato)
            continue;
        const Banca::MovimentoBanca &b = r.movimento;
        Movimento m = RegolePNota::nuovo(0, b.data, r.categoria.isEmpty() ? predefinita : r.categoria);
        m.Descrizione = b.descrizione.left(lunghezzaDescrizione);
        m.Controparte = r.controparte;
        // Money in goes to BancaAvere and money out to BancaDare, the sides by which
        // stabilisciStati looks for doubles.
        m.Banca = m_banca;
        (b.entrata ? m.BancaAvere : m.BancaDare) = b.importo;
        RegolePNota::completa(m);
        // A name typed into the grid longer than the journal keeps is refused, not cut.
        for (const auto &[nome, testo] : {std::pair{"la controparte", m.Controparte}, std::pair{"la categoria", m.Gruppo}})
            if (testo.size() > lunghezzaNome)
                throw Banca::ErroreFile(QStringLiteral("Il movimento della riga %1 del file \"%2\" non può essere "
                                                       "registrato: %3 supera i %4 caratteri.")
                                            .arg(b.riga)
                                            .arg(nomeFile, QLatin1String(nome))
                                            .arg(lunghezzaNome));
        if (const auto mancanza = RegolePNota::controlla(m))
            throw Banca::ErroreFile(QStringLiteral("Il movimento della riga %1 del file \"%2\" non può essere registrato: %3")
                                        .arg(b.riga)
                                        .arg(nomeFile, mancanza->messaggio));
        da.append({m, r.chiave, b.ibanControparte});
    }
    if (da.isEmpty())
        return 0;
    // A CSV statement has no account number, so its profile is handed over instead; the other
    // formats give the account and no profile.
    const bool csv = m_file.formato == Banca::Formato::Csv;
    const int fatti = BancaArchivio::registra(m_dm, da, csv ? QString() : estratto().conto, m_banca, m_scambia,
                                              csv ? std::optional(m_profilo) : std::nullopt);
    // The rows booked now hold their keys in the archive; the others keep their state.
    for (Riga &r : m_righe)
        if (r.spuntata) {
            // Left as they were, these rows would be booked twice by a second call.
            r.stato = Stato::Registrato;
            r.spuntata = false;
        }
    return fatti;
}
