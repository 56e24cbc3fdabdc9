/*
 * Holds one table's rows in memory, builds the SQL that reads and writes them, and steps through
 * browse, insert and edit. Rows arrive through scorri() without blobs; a blob cell stays an
 * invalid QVariant until it is fetched on demand. Edits go to m_buffer, and registra() hands the
 * result to esegui() at once or queues it in m_pendenti for applica(). Updates, deletes and
 * re-reads find their row through condizioneVecchi(), so m_righe has to keep the values last read
 * or posted. Placeholders are positional, so the SQL builders and the binding loops must walk
 * m_campi in the same order.
 */
#include "storage/DataSet.h"
#include "schema/Identita.h"
#include "engine/Errori.h"
#include "engine/LetturaMotore.h"
#include <QDate>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool eBlob(TipoCampo t) { return t == TipoCampo::Memo || t == TipoCampo::Binario; }
// Memo counts as both text and blob: it is left out of the list's SELECT like a Binario, yet
// imposta() turns an empty one into NULL like a Testo.
bool eTesto(TipoCampo t) { return t == TipoCampo::Testo || t == TipoCampo::Memo; }

// The type given here is what nullo() stamps on a NULL, so a NULL and a real value of one column
// share a type. Testo and Memo take the default branch.
QMetaType tipoMeta(TipoCampo t)
{
    switch (t) {
    case TipoCampo::Intero:
    case TipoCampo::Piccolo: return QMetaType(QMetaType::Int);
    case TipoCampo::Reale: return QMetaType(QMetaType::Double);
    case TipoCampo::Data: return QMetaType(QMetaType::QDate);
    case TipoCampo::Binario: return QMetaType(QMetaType::QByteArray);
    default: return QMetaType(QMetaType::QString);
    }
}

} // namespace

DataSet::DataSet(const QString &nome, const QString &tabella, const QVector<Campo> &campi,
                 const QString &ordine, Scrittura scrittura, const QString &connessione, QObject *parent)
    : QObject(parent), m_tabella(tabella), m_ordine(ordine), m_connessione(connessione),
      m_campi(campi), m_scrittura(scrittura)
{
    setObjectName(nome);
    // indiceCampo() searches m_campi, which the initialiser list has already filled. The result is
    // also -1 when the table has no ID column, and then inserts bind every column as an ordinary
    // value.
    m_identita = Identita::conIdentitaDelProgramma(tabella) ? indiceCampo(QStringLiteral("ID")) : -1;
}

// Case is ignored, so "id" finds "ID". The position returned also indexes the cells of a loaded
// row.
int DataSet::indiceCampo(const QString &campo) const
{
    for (int i = 0; i < m_campi.size(); ++i)
        if (m_campi[i].nome.compare(campo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// The reference points into m_campi, which is not changed after construction, so it stays valid as
// long as the data set does.
const Campo &DataSet::campo(const QString &nome) const
{
    const int i = indiceCampo(nome);
    if (i < 0)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato in %2").arg(nome, objectName()));
    return m_campi[i];
}

// On an open data set riapri() goes through chiudi(), which drops the edit buffer and the queued
// posts: post and apply what must be kept before changing the filter.
void DataSet::impostaFiltro(const Filtro &filtro)
{
    m_filtro = filtro;
    if (aperto())
        riapri();
}

// Blob columns are left out: they are read row by row when asked for (caricaBlob).
QString DataSet::sqlSelezione(const Filtro &filtro) const
{
    QStringList nomi;
    for (int i = 0; i < m_campi.size(); ++i)
        if (!eBlob(m_campi[i].tipo))
            nomi << m_campi[i].nome;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(nomi.join(QStringLiteral(", ")), m_tabella);
    // The clause is appended straight after the table name, so it has to bring its own leading
    // space. Its values are not in the text; they travel separately through filtro.parametri().
    sql += filtro.clausola();
    if (!m_ordine.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + m_ordine;
    return sql;
}

// Gives one placeholder for each non-blob column, and whoever uses it must bind the old values in
// that order. IS NOT DISTINCT FROM treats two NULLs as equal, where a plain = would not match a
// row holding a NULL.
QString DataSet::condizioneVecchi() const
{
    QStringList parti;
    for (int i = 0; i < m_campi.size(); ++i)
        if (!eBlob(m_campi[i].tipo))
            parti << QStringLiteral("%1 IS NOT DISTINCT FROM ?").arg(m_campi[i].nome);
    return parti.join(QStringLiteral(" AND "));
}

// With columns ID, NOME and a Memo NOTE, where ID comes from the generator, the values are the
// expression from Identita::nuova(), ?, ? and the statement ends in RETURNING ID, NOME. esegui()
// therefore binds two values, skipping ID, and reads two columns back.
QString DataSet::sqlInserimento() const
{
    QStringList nomi, segni;
    for (int i = 0; i < m_campi.size(); ++i) {
        nomi << m_campi[i].nome;
        segni << (i == identitaDelGeneratore() ? Identita::nuova(m_tabella) : QStringLiteral("?"));
    }
    // The row comes back as the archive stored it (generated identity, defaults set by triggers),
    // so that a later update finds it by its values.
    QStringList rilette;
    for (int i = 0; i < m_campi.size(); ++i)
        if (!eBlob(m_campi[i].tipo))
            rilette << m_campi[i].nome;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
        .arg(m_tabella, nomi.join(QStringLiteral(", ")), segni.join(QStringLiteral(", ")),
             rilette.join(QStringLiteral(", ")));
}

// ROWS 1: rows are located by their values, and two identical rows must not change together.
QString DataSet::sqlAggiornamento() const
{
    // Every column is set, blobs included, but the WHERE covers only the non-blob ones: with three
    // columns of which one is a blob, esegui() binds three new values and then two old ones.
    QStringList parti;
    for (int i = 0; i < m_campi.size(); ++i)
        parti << QStringLiteral("%1 = ?").arg(m_campi[i].nome);
    return QStringLiteral("UPDATE %1 SET %2 WHERE %3 ROWS 1")
        .arg(m_tabella, parti.join(QStringLiteral(", ")), condizioneVecchi());
}

QString DataSet::sqlEliminazione() const
{
    return QStringLiteral("DELETE FROM %1 WHERE %2 ROWS 1").arg(m_tabella, condizioneVecchi());
}

// Blobs are selected too, in the order of m_campi, so rileggi() can use the field position as the
// result column.
QString DataSet::sqlRilettura() const
{
    QStringList nomi;
    for (int i = 0; i < m_campi.size(); ++i)
        nomi << m_campi[i].nome;
    return QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3")
        .arg(nomi.join(QStringLiteral(", ")), m_tabella, condizioneVecchi());
}

// A typed null is null but still valid, which is what separates a blob read as NULL from a blob
// cell not read yet.
QVariant DataSet::nullo(const Campo &c) const { return QVariant(tipoMeta(c.tipo)); }

// Brings a value from a query or from a caller of imposta() to the column's type. Null is handled
// first because the conversions would turn it into 0 or an empty text. Memo bytes are decoded as
// UTF-8.
QVariant DataSet::leggi(const Campo &c, const QVariant &grezzo) const
{
    if (grezzo.isNull())
        return nullo(c);
    switch (c.tipo) {
    case TipoCampo::Intero:
    case TipoCampo::Piccolo: return grezzo.toInt();
    case TipoCampo::Reale: return grezzo.toDouble();
    case TipoCampo::Data: return grezzo.toDate();
    case TipoCampo::Memo: return QString::fromUtf8(grezzo.toByteArray());
    case TipoCampo::Binario: return grezzo.toByteArray();
    case TipoCampo::Testo: return grezzo.toString();
    }
    return grezzo;
}

// In the default branch only Testo arrives, because the statement scorri() runs selects no blob
// columns.
QVariant DataSet::leggi(const Campo &c, const LetturaMotore &l, int colonna) const
{
    if (l.nullo(colonna))
        return nullo(c);
    switch (c.tipo) {
    case TipoCampo::Intero:
    case TipoCampo::Piccolo: return int(l.intero(colonna));
    case TipoCampo::Reale: return l.reale(colonna);
    case TipoCampo::Data: return l.data(colonna);
    default: return l.testo(colonna);
    }
}

void DataSet::apri()
{
    if (aperto())
        return;
    // The rows come straight through the engine (LetturaMotore), each value made once in the
    // type of its column. The engine would still walk the whole ordered table to find that nothing
    // matches an empty filter, so such a filter reads nothing.
    QVector<Riga> righe;
    // k counts result columns and i counts fields, and they part at each blob. With an Intero, a
    // Memo and a Data, column 0 goes to r[0], r[1] stays invalid and column 1 goes to r[2].
    scorri(m_filtro, [&](LetturaMotore &l) {
        Riga r(m_campi.size());
        int k = 0;
        for (int i = 0; i < m_campi.size(); ++i)
            if (!eBlob(m_campi[i].tipo))
                r[i] = leggi(m_campi[i], l, k++);
        righe.push_back(std::move(r));
    });

    // Members change only once the whole reading has succeeded, so a throw in scorri() leaves the
    // data set closed. The signals come last, when rows, state and position agree.
    m_righe = std::move(righe);
    m_pendenti.clear();
    m_stato = Stato::Consultazione;
    m_corrente = m_righe.isEmpty() ? -1 : 0;
    Q_EMIT righeReimpostate();
    Q_EMIT statoCambiato();
    Q_EMIT posizioneCambiata(m_corrente);
}

void DataSet::scorri(const Filtro &filtro, const std::function<void(LetturaMotore &)> &riga) const
{
    if (filtro.escludeTutto())
        return;
    // With false, QSqlDatabase::database() returns the connection without trying to open it, so it
    // must be open already.
    LetturaMotore lettura(QSqlDatabase::database(m_connessione, false), sqlSelezione(filtro), filtro.parametri());
    while (lettura.prossima())
        riga(lettura);
}

// The filter's parameters are not bound, since nothing is executed. Unlike scorri(), this does not
// stop at a filter that excludes everything, so the statement is checked then too.
void DataSet::verifica() const
{
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    if (!q.prepare(sqlSelezione()))
        throw ErroreDatabase::da(q.lastError(), objectName());
}

void DataSet::chiudi()
{
    if (!aperto())
        return;
    m_righe.clear();
    m_buffer.clear();
    m_pendenti.clear();
    m_corrente = -1;
    m_stato = Stato::Chiuso;
    Q_EMIT righeReimpostate();
    Q_EMIT statoCambiato();
    Q_EMIT posizioneCambiata(-1);
}

// An edit in progress is posted before moving, even when the row asked for is already current; if
// registra() throws, the position stays. An out-of-range row is refused first, which leaves the
// edit open.
bool DataSet::vaiA(int riga)
{
    if (riga < 0 || riga >= m_righe.size())
        return false;
    if (inModifica())
        registra();
    if (riga != m_corrente) {
        m_corrente = riga;
        Q_EMIT posizioneCambiata(m_corrente);
    }
    return true;
}

// Searches m_righe, so a value set in m_buffer but not yet posted is not seen, and blob cells not
// yet read are not fetched.
int DataSet::cerca(const QString &campo, const QVariant &valore) const
{
    const int c = indiceCampo(campo);
    if (c < 0)
        return -1;
    const bool testo = valore.typeId() == QMetaType::QString;
    for (int i = 0; i < m_righe.size(); ++i) {
        const QVariant &v = m_righe[i][c];
        // A NULL reads as an empty text through toString(); the isNull() test keeps a search for
        // "" from stopping at one.
        if (testo ? v.toString().compare(valore.toString(), Qt::CaseInsensitive) == 0 && !v.isNull()
                  : v == valore)
            return i;
    }
    return -1;
}

QVariant DataSet::valore(const QString &campo) const
{
    const int c = indiceCampo(campo);
    if (c < 0)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato in %2").arg(campo, objectName()));
    // The buffer needs no blob check: inserisci() fills it with typed nulls and modifica() loads
    // the row's blobs before copying it.
    if (inModifica())
        return m_buffer[c];
    if (m_corrente < 0)
        return nullo(m_campi[c]);
    if (blobNonLetto(m_corrente, c))
        caricaBlob(m_corrente);
    return m_righe[m_corrente][c];
}

QVariant DataSet::valore(int riga, const QString &campo) const
{
    return valore(riga, indiceCampo(campo));
}

// An unknown field or a row out of range gives an invalid QVariant, whereas the overload for the
// current row throws on an unknown field. The overload by row and name arrives here with -1 for
// such a field.
QVariant DataSet::valore(int riga, int campo) const
{
    if (campo < 0 || campo >= m_campi.size() || riga < 0 || riga >= m_righe.size())
        return {};
    if (inModifica() && riga == m_corrente)
        return m_buffer[campo];
    if (blobNonLetto(riga, campo))
        caricaBlob(riga);
    return m_righe[riga][campo];
}

bool DataSet::blobNonLetto(int riga, int campo) const
{
    return eBlob(m_campi[campo].tipo) && !m_righe[riga][campo].isValid();
}

// The blob columns of one row, found by the values it was read with (as an update finds it). A row
// that is no longer in the archive has no blobs to show.
void DataSet::caricaBlob(int riga) const
{
    // At least one blob column must exist, or the SELECT list would be empty; callers ensure it by
    // first finding an unread blob cell.
    QStringList blob;
    for (const Campo &c : m_campi)
        if (eBlob(c.tipo))
            blob << c.nome;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    if (!q.prepare(QStringLiteral("SELECT FIRST 1 %1 FROM %2 WHERE %3")
                       .arg(blob.join(QStringLiteral(", ")), m_tabella, condizioneVecchi())))
        throw ErroreDatabase::da(q.lastError(), objectName());
    Riga &r = m_righe[riga];
    for (int i = 0; i < m_campi.size(); ++i)
        if (!eBlob(m_campi[i].tipo))
            q.addBindValue(r[i]);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError(), objectName());
    const bool trovata = q.next();
    int k = 0;
    for (int i = 0; i < m_campi.size(); ++i)
        if (eBlob(m_campi[i].tipo)) {
            // When no row matched, leggi() turns the invalid value into a typed null, which marks
            // the cell as read and spares another query at each access.
            const QVariant v = trovata ? q.value(k++) : QVariant();
            if (!r[i].isValid())
                r[i] = leggi(m_campi[i], v);
        }
}

// A row's non-blob values as one text, to pair the rows with a statement's results.
QString DataSet::chiave(const Riga &riga) const
{
    QString k;
    for (int i = 0; i < m_campi.size(); ++i)
        if (!eBlob(m_campi[i].tipo)) {
            // The 0x1f after each value keeps 1, 23 apart from 12, 3, and the 0x01 keeps a NULL
            // apart from an empty text.
            const QVariant &v = riga[i];
            k += v.isNull() ? QStringLiteral("\x01") : v.toString();
            k += QChar(0x1f);
        }
    return k;
}

void DataSet::leggiBlob()
{
    if (!aperto() || m_filtro.escludeTutto())
        return;
    bool mancano = false;
    for (int r = 0; r < m_righe.size() && !mancano; ++r)
        for (int i = 0; i < m_campi.size() && !mancano; ++i)
            mancano = blobNonLetto(r, i);
    // Past this point at least one blob column exists, so the second half of the SELECT list is
    // not empty.
    if (!mancano)
        return;
    QStringList nomi, blob;
    for (const Campo &c : m_campi)
        (eBlob(c.tipo) ? blob : nomi) << c.nome;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    // Non-blob columns come first and blobs after, which is why the loop below makes two passes
    // over the fields with one running k. No ORDER BY is needed, as rows are paired by chiave().
    if (!q.prepare(QStringLiteral("SELECT %1, %2 FROM %3").arg(nomi.join(QStringLiteral(", ")),
                                                               blob.join(QStringLiteral(", ")), m_tabella)
                   + m_filtro.clausola()))
        throw ErroreDatabase::da(q.lastError(), objectName());
    for (const QVariant &p : m_filtro.parametri())
        q.addBindValue(p);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError(), objectName());
    QHash<QString, QVariantList> letti;
    while (q.next()) {
        Riga r(m_campi.size());
        QVariantList valori;
        int k = 0;
        for (int i = 0; i < m_campi.size(); ++i)
            if (!eBlob(m_campi[i].tipo))
                r[i] = leggi(m_campi[i], q.value(k++));
        for (int i = 0; i < m_campi.size(); ++i)
            if (eBlob(m_campi[i].tipo))
                valori << leggi(m_campi[i], q.value(k++));
        letti.insert(chiave(r), valori);
    }
    for (int r = 0; r < m_righe.size(); ++r) {
        const auto v = letti.constFind(chiave(m_righe[r]));
        int k = 0;
        for (int i = 0; i < m_campi.size(); ++i)
            if (eBlob(m_campi[i].tipo)) {
                const QVariant b = v != letti.cend() ? v->at(k++) : QVariant();
                // Cells already filled are kept. caricaBlob(r) fills all the blob cells of the
                // row, so its remaining blob columns find theirs valid and cause no second query.
                if (!m_righe[r][i].isValid()) {
                    if (v == letti.cend())
                        caricaBlob(r); // changed since the list was read: by its own values
                    else
                        m_righe[r][i] = b;
                }
            }
    }
}

// The argument says which side is required: true for insert or edit, false for browse. A closed
// data set fails either way.
void DataSet::richiediStato(bool modifica) const
{
    if (!aperto())
        throw ErroreDatabase(QStringLiteral("%1: il data set è chiuso").arg(objectName()));
    if (modifica != inModifica())
        throw ErroreDatabase(modifica ? QStringLiteral("%1: il record non è in modifica").arg(objectName())
                                      : QStringLiteral("%1: il record è in modifica").arg(objectName()));
}

void DataSet::imposta(const QString &campo, const QVariant &valore)
{
    richiediStato(true);
    const int c = indiceCampo(campo);
    if (c < 0)
        throw ErroreDatabase(QStringLiteral("Campo %1 non trovato in %2").arg(campo, objectName()));
    const Campo &def = m_campi[c];
    QVariant v = valore;
    if (v.isNull() || (eTesto(def.tipo) && v.toString().isEmpty()))
        v = nullo(def);
    else
        v = leggi(def, v);
    // A null Intero and 0 compare equal as QVariants, so nullness is compared too; without it,
    // setting 0 over a NULL would be lost.
    if (m_buffer[c] == v && m_buffer[c].isNull() == v.isNull())
        return;
    // Only the buffer changes: m_righe keeps the old values, which annulla() goes back to and
    // esegui() searches by.
    m_buffer[c] = v;
    Q_EMIT campoCambiato(def.nome);
    Q_EMIT rigaCambiata(m_corrente);
}

void DataSet::inserisci()
{
    if (!aperto())
        apri();
    if (inModifica())
        registra();
    Riga r(m_campi.size());
    // Typed nulls matter here: a blob cell left invalid would count as unread, and esegui() would
    // refuse to write it.
    for (int i = 0; i < m_campi.size(); ++i)
        r[i] = nullo(m_campi[i]);
    // The row joins m_righe before it is posted, so counts and positions include it; annulla()
    // takes it out again.
    m_righe.push_back(r);
    m_buffer = r;
    m_corrente = int(m_righe.size()) - 1;
    m_stato = Stato::Inserimento;
    Q_EMIT rigaAggiunta(m_corrente);
    Q_EMIT posizioneCambiata(m_corrente);
    Q_EMIT statoCambiato();
}

void DataSet::modifica()
{
    richiediStato(false);
    if (m_corrente < 0)
        throw ErroreDatabase(QStringLiteral("%1: nessun record da modificare").arg(objectName()));
    // The update writes every column: the row's blobs must be known before it is edited.
    for (int i = 0; i < m_campi.size(); ++i)
        if (blobNonLetto(m_corrente, i)) {
            caricaBlob(m_corrente);
            break;
        }
    m_buffer = m_righe[m_corrente];
    m_stato = Stato::Modifica;
    Q_EMIT statoCambiato();
}

void DataSet::registra()
{
    richiediStato(true);
    const bool nuovo = m_stato == Stato::Inserimento;
    const Operazione op = nuovo ? Operazione::Inserisci : Operazione::Aggiorna;
    // esegui() may overwrite this copy with values read back. If it throws, the row, the buffer
    // and the edit state are still as they were.
    Riga nuova = m_buffer;
    if (m_scrittura == Scrittura::Immediata) {
        esegui(op, m_righe[m_corrente], nuova);
    } else {
        // A new row kept for a later write takes its identity now, so that the later writes of the
        // same row find it by it.
        if (nuovo && m_identita >= 0)
            nuova[m_identita] = Identita::assegna(QSqlDatabase::database(m_connessione, false), m_tabella);
        // Both versions are stored because m_righe moves on to the new values: a second edit of
        // the same row is queued with the first edit's result as its old values.
        m_pendenti.push_back({op, m_righe[m_corrente], nuova, m_corrente});
    }
    m_righe[m_corrente] = nuova;
    m_buffer.clear();
    m_stato = Stato::Consultazione;
    Q_EMIT rigaCambiata(m_corrente);
    Q_EMIT statoCambiato();
}

void DataSet::annulla()
{
    if (!inModifica())
        return;
    const bool nuovo = m_stato == Stato::Inserimento;
    m_buffer.clear();
    m_stato = Stato::Consultazione;
    if (nuovo) {
        const int r = m_corrente;
        m_righe.removeAt(r);
        // With the new row at 3 after three others, min(3, 2) makes row 2 current; with no rows
        // left the result is -1.
        m_corrente = std::min(r, int(m_righe.size()) - 1);
        Q_EMIT rigaRimossa(r);
        Q_EMIT posizioneCambiata(m_corrente);
    } else {
        Q_EMIT rigaCambiata(m_corrente);
    }
    Q_EMIT statoCambiato();
}

void DataSet::elimina()
{
    if (inModifica())
        annulla();
    richiediStato(false);
    if (m_corrente < 0)
        return;
    Riga vecchia = m_righe[m_corrente];
    if (m_scrittura == Scrittura::Immediata) {
        Riga vuota;
        esegui(Operazione::Elimina, vecchia, vuota);
    } else {
        m_pendenti.push_back({Operazione::Elimina, vecchia, {}, m_corrente});
    }
    // The row leaves the list only after esegui() has returned, so a failed delete keeps it.
    // Deleting row 1 of 4 leaves position 1 on the row that followed; deleting the last one steps
    // back.
    const int r = m_corrente;
    m_righe.removeAt(r);
    m_corrente = std::min(r, int(m_righe.size()) - 1);
    Q_EMIT rigaRimossa(r);
    Q_EMIT posizioneCambiata(m_corrente);
}

void DataSet::applica()
{
    if (inModifica())
        registra();
    if (m_pendenti.isEmpty())
        return;
    QSqlDatabase db = QSqlDatabase::database(m_connessione, false);
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError(), objectName());
    try {
        // Entries run in posting order, since a later one may look for the values an earlier one
        // wrote. Inserts bind their identity as an ordinary value, because identitaDelGeneratore()
        // is -1 in a cached data set.
        for (Pendente &p : m_pendenti)
            esegui(p.op, p.vecchia, p.nuova);
    } catch (...) {
        // One failure undoes the whole batch in the archive, while m_pendenti keeps its entries:
        // it is cleared only after a commit.
        db.rollback();
        throw;
    }
    if (!db.commit())
        throw ErroreDatabase::da(db.lastError(), objectName());
    m_pendenti.clear();
}

void DataSet::rileggi()
{
    richiediStato(false);
    if (m_corrente < 0)
        return;
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    q.setForwardOnly(true);
    if (!q.prepare(sqlRilettura()))
        throw ErroreDatabase::da(q.lastError(), objectName());
    const Riga &vecchia = m_righe[m_corrente];
    for (int i = 0; i < m_campi.size(); ++i)
        if (!eBlob(m_campi[i].tipo))
            q.addBindValue(vecchia[i]);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError(), objectName());
    const int r = m_corrente;
    if (!q.next()) {
        m_righe.removeAt(r);
        m_corrente = std::min(r, int(m_righe.size()) - 1);
        Q_EMIT rigaRimossa(r);
        Q_EMIT posizioneCambiata(m_corrente);
        return;
    }
    for (int i = 0; i < m_campi.size(); ++i)
        m_righe[r][i] = leggi(m_campi[i], q.value(i));
    ++m_generazione;
    Q_EMIT rigaCambiata(r);
}

void DataSet::esegui(Operazione op, const Riga &vecchia, Riga &nuova)
{
    QSqlQuery q(QSqlDatabase::database(m_connessione, false));
    const QString sql = op == Operazione::Inserisci ? sqlInserimento()
                      : op == Operazione::Aggiorna  ? sqlAggiornamento()
                                                    : sqlEliminazione();
    if (!q.prepare(sql))
        throw ErroreDatabase::da(q.lastError(), objectName());
    // Binding follows the placeholders: new values for insert and update, then old non-blob values
    // for update and delete. The generator's column is skipped because its place in the SQL holds
    // an expression.
    if (op != Operazione::Elimina)
        for (int i = 0; i < m_campi.size(); ++i) {
            if (op == Operazione::Inserisci && i == identitaDelGeneratore())
                continue;
            // Never write a blob that was not read: it would empty the archived one.
            if (eBlob(m_campi[i].tipo) && !nuova[i].isValid())
                throw ErroreDatabase(QStringLiteral("%1: il campo %2 non è stato letto").arg(objectName(), m_campi[i].nome));
            q.addBindValue(nuova[i]);
        }
    if (op != Operazione::Inserisci)
        for (int i = 0; i < m_campi.size(); ++i)
            if (!eBlob(m_campi[i].tipo))
                q.addBindValue(vecchia[i]);
    if (!q.exec())
        throw ErroreDatabase::da(q.lastError(), objectName());
    ++m_generazione;
    // Values as stored replace the posted ones in nuova; blob cells keep what was posted, as
    // RETURNING does not list them.
    if (op == Operazione::Inserisci && q.next()) {
        int k = 0;
        for (int i = 0; i < m_campi.size(); ++i)
            if (!eBlob(m_campi[i].tipo))
                nuova[i] = leggi(m_campi[i], q.value(k++));
    }
    // Zero rows means the old values no longer match anything. Inside applica() this throw rolls
    // back the batch.
    if (op != Operazione::Inserisci && q.numRowsAffected() == 0)
        throw ErroreDatabase(QStringLiteral("%1: il record non è più nell'archivio così come era stato letto.")
                                 .arg(objectName()));
}
