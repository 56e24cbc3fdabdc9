/*
 * Edits the account code that belongs to the name in the grid's current row, storing it when the
 * user leaves the field. mostra and registra share m_nome, the name shown, and m_registrato, the
 * code known to be stored for it. Grid and model signals lead to mostra, which first has registra
 * save the typed text under the old name and only then moves to the new row.
 */
#include "reference/ui/CampoCodiceConto.h"
#include "values/TracciatoCsv.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "storage/DataSet.h"
#include "storage/TDM.h"

CampoCodiceConto::CampoCodiceConto(GrigliaDati *griglia, DataSet *dataSet, Commercialista::Conto conto,
                                   const QString &nomeOggetto, QWidget *parent)
    : QLineEdit(parent), m_griglia(griglia), m_ds(dataSet), m_conto(conto)
{
    setObjectName(nomeOggetto);
    setMaxLength(CodiciConto::larghezza);
    // The codes are kept in the archive: read-only, the field only shows them.
    setReadOnly(SolaLettura::attiva());
    connect(this, &QLineEdit::editingFinished, this, &CampoCodiceConto::registra);
    connect(griglia, &GrigliaDati::rigaCorrenteCambiata, this, &CampoCodiceConto::mostra);
    QAbstractItemModel *m = griglia->model();
    // Through a new list, an editor's save or a deletion, the row shown may name another account.
    connect(m, &QAbstractItemModel::modelReset, this, &CampoCodiceConto::mostra);
    connect(m, &QAbstractItemModel::layoutChanged, this, &CampoCodiceConto::mostra);
    connect(m, &QAbstractItemModel::dataChanged, this, &CampoCodiceConto::mostra);
    connect(m, &QAbstractItemModel::rowsInserted, this, &CampoCodiceConto::mostra);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &CampoCodiceConto::mostra);
    mostra();
}

void CampoCodiceConto::mostra()
{
    registra(); // what was typed for the name shown so far
    const int riga = m_griglia->rigaCorrente();
    const QAbstractItemModel *m = m_griglia->model();
    // Without a valid row the name stays empty, which clears and disables the field.
    const bool c = riga >= 0 && riga < m->rowCount();
    const QVariant id = c ? m_ds->valore(riga, QStringLiteral("ID")) : QVariant();
    const QString nome = c ? m->index(riga, 0).data().toString() : QString();
    // The same entry under another name: renamed in its editor.
    const QString daPortare = id.isValid() && id == m_id && nome != m_nome ? m_registrato : QString();
    m_id = id;
    m_nome = nome;
    m_registrato.clear();
    if (!m_nome.isEmpty())
        eseguiProtetto([&] {
            const QSqlDatabase db = TDM::dm().database();
            m_registrato = Commercialista::codice(db, m_conto, m_nome);
            // A code already stored under the new name wins. Otherwise the old one follows the
            // entry: if ID 7 changes from "Affitto" to "Affitti", its "6010" is stored for
            // "Affitti" too.
            if (m_registrato.isEmpty() && !daPortare.isEmpty()) {
                Commercialista::impostaCodice(db, m_conto, m_nome, daPortare);
                m_registrato = daPortare;
            }
        });
    setText(m_registrato);
    setEnabled(!m_nome.isEmpty());
}

void CampoCodiceConto::registra()
{
    // Moving through the rows writes nothing, as the text equals the stored code; a cleared field
    // differs from it and stores an empty code.
    if (m_nome.isEmpty() || text() == m_registrato)
        return;
    const QString codice = text();
    // Updated only on success, so after a failed write the text still counts as unsaved.
    if (eseguiProtetto([&] { Commercialista::impostaCodice(TDM::dm().database(), m_conto, m_nome, codice); }))
        m_registrato = codice;
}

// The field can be hidden before editingFinished is emitted, so pending text is stored here too.
void CampoCodiceConto::hideEvent(QHideEvent *evento)
{
    registra();
    QLineEdit::hideEvent(evento);
}
