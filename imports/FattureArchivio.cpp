/*
 * Writes the chosen invoice rows to the archive and reads back the keys of those imported earlier.
 * An import opens a transaction, loads the registry into memory once, then for each ticked new row
 * settles the counterpart, inserts the due dates and last the invoice key. The in-memory registry
 * is updated with each insertion, so later invoices of the same run find counterparts created by
 * earlier ones. The keys returned by the reading function are what the row list compares against
 * to recognise a repeated invoice.
 */
#include "imports/FattureArchivio.h"
#include "schema/Identita.h"
#include "engine/Errori.h"
#include "storage/Istruzioni.h"
#include "storage/TDM.h"
#include <QDateTime>
#include <QHash>
#include <QSqlError>
#include <QSqlQuery>

namespace FattureArchivio {

namespace {

using FattureRegole::Direzione;

using Istruzioni::esegui;
using Istruzioni::prepara;

// An empty string becomes a typed null, so the column holds NULL rather than an empty text.
QVariant testo(const QString &t) { return t.isEmpty() ? QVariant(QMetaType::fromType<QString>()) : QVariant(t); }

QString nomeChiave(const QString &nome) { return nome.trimmed().toUpper(); }

// The registry as the import finds its counterparts: by VAT number, by fiscal code, by name.
class Rubrica {
public:
    explicit Rubrica(QSqlDatabase &db)
        : m_inserisci(prepara(db, QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE, INDIRIZZO, CITTA, PROVINCIA, "
                                                 "CAP, TIPO) VALUES (%1, ?, ?, ?, ?, ?, ?) RETURNING ID")
                                      .arg(Identita::nuova(QStringLiteral("TRUBRICA"))))),
          m_fiscale(prepara(db, "INSERT INTO TRUBRICAFISCALE (IDRUBRICA, PARTITAIVA, CODICEFISCALE) VALUES (?, ?, ?)"))
    {
        // ID 0 is left out because the lookups below use 0 for "not found", the value QHash gives
        // for a missing key. The order by ID makes the lowest one win when several entries share a
        // number or a name.
        QSqlQuery q = prepara(db, "SELECT R.ID, R.DENOMINAZIONE, F.PARTITAIVA, F.CODICEFISCALE FROM TRUBRICA R "
                                  "LEFT JOIN TRUBRICAFISCALE F ON F.IDRUBRICA = R.ID WHERE R.ID <> 0 ORDER BY R.ID");
        esegui(q, {});
        while (q.next()) {
            const int id = q.value(0).toInt();
            const QString nome = q.value(1).toString();
            m_nomi[id] = nome;
            // The LEFT JOIN gives two nulls for an entry without a tax row; it stays out of
            // m_conDatiFiscali and can therefore still be matched by name.
            if (!q.value(2).isNull() || !q.value(3).isNull())
                registra(id, q.value(2).toString(), q.value(3).toString());
            if (!nome.isEmpty() && !m_perNome.contains(nomeChiave(nome)))
                m_perNome.insert(nomeChiave(nome), id);
        }
    }

    // The counterpart's name in the registry, created when it is not there.
    QString trova(const Fatture::Soggetto &s, Direzione d)
    {
        const QString piva = s.partitaIva(), cf = s.codiceFiscale;
        if (const int id = piva.isEmpty() ? 0 : m_perPiva.value(piva))
            return m_nomi.value(id);
        if (const int id = cf.isEmpty() ? 0 : m_perCf.value(cf))
            return m_nomi.value(id);
        // By name only a counterpart without other tax data: one with another VAT number is
        // another business of the same name.
        if (const int id = m_perNome.value(nomeChiave(s.nomeCompleto())); id && !m_conDatiFiscali.contains(id)) {
            // The entry found by name takes on the invoice's tax data and from then on counts as
            // having them. Example: "ROSSI SRL" without tax data is matched by an invoice with VAT
            // number A; a later "Rossi Srl" with number B misses on both the number and the name,
            // and gets an entry of its own.
            aggiungiFiscale(id, piva, cf);
            return m_nomi.value(id);
        }
        // The new counterpart takes its identity from the generator as it is written.
        const QString nome = s.nomeCompleto();
        esegui(m_inserisci, {nome, testo(s.indirizzoCompleto()), testo(s.comune), testo(s.provincia), testo(s.cap),
                             FattureRegole::tipoControparte(d)});
        if (!m_inserisci.next())
            throw ErroreDatabase(QStringLiteral("La controparte %1 non è stata registrata.").arg(nome));
        const int id = m_inserisci.value(0).toInt();
        // Releases the returned row so that the prepared statement can run again for the next
        // counterpart.
        m_inserisci.finish();
        m_nomi[id] = nome;
        // Replaces a previous holder of the name, which at this point is one with tax data and so
        // no longer matchable by name.
        m_perNome.insert(nomeChiave(nome), id);
        aggiungiFiscale(id, piva, cf);
        ++nuove;
        return nome;
    }
    int nuove = 0;

private:
    void registra(int id, const QString &piva, const QString &cf)
    {
        // The first holder of a number keeps it; a later duplicate doesn't take its place.
        if (!piva.isEmpty() && !m_perPiva.contains(piva))
            m_perPiva.insert(piva, id);
        if (!cf.isEmpty() && !m_perCf.contains(cf))
            m_perCf.insert(cf, id);
        m_conDatiFiscali.insert(id);
    }
    void aggiungiFiscale(int id, const QString &piva, const QString &cf)
    {
        if (piva.isEmpty() && cf.isEmpty())
            return;
        esegui(m_fiscale, {id, testo(piva), testo(cf)});
        registra(id, piva, cf);
    }

    QSqlQuery m_inserisci, m_fiscale;
    QHash<int, QString> m_nomi;
    QHash<QString, int> m_perPiva, m_perCf, m_perNome;
    // IDs that have a tax row; a match by name is refused for these.
    QSet<int> m_conDatiFiscali;
};

} // namespace

QSet<FattureRegole::Chiave> importate()
{
    QSqlDatabase db = TDM::dm().database();
    QSqlQuery q = prepara(db, "SELECT DIREZIONE, IDFISCALE, NUMERO, DATA, TIPODOCUMENTO FROM TFATTUREIMPORTATE");
    esegui(q, {});
    QSet<FattureRegole::Chiave> out;
    // The direction is trimmed so that padding from the column doesn't make a stored key differ
    // from one computed from an invoice.
    while (q.next())
        out.insert({q.value(0).toString().trimmed(), q.value(1).toString(), q.value(2).toString(), q.value(3).toDate(),
                    q.value(4).toString()});
    return out;
}

Esito importa(const QVector<FattureElenco::Riga> &righe)
{
    TDM &dm = TDM::dm();
    QSqlDatabase db = dm.database();
    Esito esito;
    // Outside the try block: when the transaction doesn't start there is nothing to roll back.
    if (!db.transaction())
        throw ErroreDatabase::da(db.lastError());
    try {
        // The registry and the statements live inside the try block, so they are destroyed before
        // either the commit or the rollback runs.
        Rubrica rubrica(db);
        QSqlQuery identita = prepara(db, "SELECT GEN_ID(GEN_TSCADENZE_ID, 1) FROM RDB$DATABASE");
        QSqlQuery scadenza = prepara(db, "INSERT INTO TSCADENZE (ID, DESCRIZIONE, CONTROPARTE, DATA, COMPLETATO, "
                                         "IMPORTO) VALUES (?, ?, ?, ?, 0, ?)");
        QSqlQuery origine = prepara(db, "INSERT INTO TSCADENZEFATTURE (IDSCADENZA, ENTRATA, MODALITA) VALUES (?, ?, ?)");
        QSqlQuery chiave = prepara(db, "INSERT INTO TFATTUREIMPORTATE (DIREZIONE, IDFISCALE, NUMERO, DATA, "
                                       "TIPODOCUMENTO, IMPORTATA) VALUES (?, ?, ?, ?, ?, ?)");
        const QDateTime adesso = QDateTime::currentDateTime();
        for (const FattureElenco::Riga &r : righe) {
            if (!r.spuntata || !r.importabile())
                continue;
            // Dereferenced without a check: a row is importable only in state Nuova, which the row
            // list assigns only once the direction is known.
            const Direzione d = *r.direzione;
            const QString controparte = rubrica.trova(FattureRegole::controparte(r.fattura, d), d);
            const int entrata = FattureRegole::entrata(r.fattura, d) ? 1 : 0;
            for (const FattureRegole::Scadenza &s : r.scadenze) {
                // The ID is drawn before the insert because both the due date and its origin row
                // need it. Generators stand outside transactions, so a rollback leaves gaps in the
                // numbering.
                esegui(identita, {});
                if (!identita.next())
                    throw ErroreDatabase(QStringLiteral("Il generatore delle scadenze non risponde."));
                const int id = identita.value(0).toInt();
                identita.finish();
                esegui(scadenza, {id, s.descrizione, testo(controparte), s.data, s.importo.inColonna()});
                esegui(origine, {id, entrata, testo(s.modalita)});
                ++esito.scadenze;
            }
            const FattureRegole::Chiave &k = r.chiave;
            // Written even when the invoice has no due dates, so that it too is recognised next
            // time. All the keys of a run carry the same import time.
            esegui(chiave, {k.direzione, k.idFiscale, k.numero, k.data, k.tipoDocumento, adesso});
            ++esito.fatture;
        }
        esito.nuoveControparti = rubrica.nuove;
    } catch (...) {
        db.rollback();
        throw;
    }
    if (!db.commit()) {
        // The error is copied before the rollback, which could replace it in the connection.
        const QSqlError e = db.lastError();
        db.rollback();
        throw ErroreDatabase::da(e);
    }
    // Done after the commit, so the data sets read the final rows; one that is closed or being
    // edited is skipped.
    for (DataSet *ds : {dm.TRubrica, dm.TScadenze})
        if (ds->aperto() && !ds->inModifica())
            ds->riapri();
    return esito;
}

} // namespace FattureArchivio
