#include "duedates/TFPopUpScadenza.h"
#include "duedates/OrigineScadenze.h"
#include "duedates/RegoleScadenze.h"
#include "journal/TFPNota.h"
#include "widgets/Finestre.h"
#include "widgets/GrigliaDati.h"
#include "widgets/Protezione.h"
#include "widgets/SolaLettura.h"
#include "storage/DataSetModel.h"
#include "values/Importo.h"
#include "storage/TDM.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QColor colore(int colonna)
{
    switch (colonna) {
    case 0: case 1: return QColor(0, 128, 0);   // receipts
    case 2: return QColor(230, 120, 0);         // off cash
    case 3: case 4: return QColor(255, 0, 0);   // payments
    default: return {};
    }
}

} // namespace

TFPopUpScadenza::TFPopUpScadenza(int chiamante, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), m_chiamante(chiamante)
{
    setObjectName(QStringLiteral("TFPopUpScadenza"));
    setWindowTitle(QStringLiteral("Scadenza"));
    Finestre::sfondoBianco(this);
    // The due date ticked off: the current one of TScadenze when the popup opens.
    const DataSet *scadenze = TDM::dm().TScadenze;
    if (scadenze->riga() >= 0)
        m_id = scadenze->valore(QStringLiteral("ID"));

    auto *gruppo = new QGroupBox(QStringLiteral("Scrittura in prima nota:"), this);
    auto *griglia = new QGridLayout(gruppo);
    int i = 0;
    for (const RegoleScadenze::Scrittura &s : RegoleScadenze::scritture) {
        auto *rb = new QRadioButton(QString::fromUtf8(s.didascalia), gruppo);
        rb->setObjectName(QLatin1String(s.nome));
        if (const QColor c = colore(s.colonna); c.isValid()) {
            QPalette p = rb->palette();
            p.setColor(QPalette::WindowText, c);
            p.setColor(QPalette::ButtonText, c);
            rb->setPalette(p);
        }
        griglia->addWidget(rb, i % 3, i / 3);
        m_scelte << rb;
        ++i;
    }
    // "Nessuna", unless the due date was made from an electronic invoice: then the movement that
    // pays or collects it the way the invoice says.
    int proposta = -1;
    eseguiProtetto([&] { proposta = OrigineScadenze::scritturaProposta(m_id); });
    int scelta = 0;
    for (int k = 0; k < m_scelte.size(); ++k)
        if (RegoleScadenze::scritture[k].colonna == proposta)
            scelta = k;
    m_scelte[scelta]->setChecked(true);

    BSalva = Finestre::pulsante(QStringLiteral("&Segna come completata"), QStringLiteral("BSalva"), this);
    LbButton1 = Finestre::pulsante(QStringLiteral("&Annulla"), QStringLiteral("LbButton1"), this);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(BSalva);
    pulsanti->addWidget(LbButton1);
    auto *l = new QVBoxLayout(this);
    l->addWidget(gruppo);
    l->addLayout(pulsanti);
    setFixedSize(373, 161);

    connect(BSalva, &QPushButton::clicked, this, &TFPopUpScadenza::BSalvaClick);
    connect(LbButton1, &QPushButton::clicked, this, &QDialog::reject);
    // Read-only: neither the due date can be ticked off nor its movement booked.
    SolaLettura::disabilita({BSalva});
}

void TFPopUpScadenza::BSalvaClick()
{
    if (SolaLettura::rifiuta())
        return;
    TDM &dm = TDM::dm();
    DataSet &scadenze = *dm.TScadenze;
    // The due date is found again by its identity: the window behind may have filtered the
    // shared data set again since the popup opened, and may again while the movement editor is open.
    auto trova = [&] {
        const int riga = m_id.isValid() ? scadenze.cerca(QStringLiteral("ID"), m_id) : -1;
        if (riga < 0)
            throw std::runtime_error("La scadenza non è più in elenco.");
        scadenze.vaiA(riga);
    };
    if (!eseguiProtetto(trova)) {
        reject();
        return;
    }
    int colonna = -1;
    for (int i = 0; i < m_scelte.size(); ++i)
        if (m_scelte[i]->isChecked())
            colonna = RegoleScadenze::scritture[i].colonna;
    if (colonna >= 0) {
        const QString controparte = scadenze.testo(QStringLiteral("CONTROPARTE"));
        const QString descrizione = scadenze.testo(QStringLiteral("DESCRIZIONE"));
        const std::optional<Importo> letto = Importo::daColonna(scadenze.valore(QStringLiteral("IMPORTO")));
        if (!letto) {
            // No movement is booked with an amount that is not the due date's.
            dm.notifica(QStringLiteral("L'importo della scadenza non è valido nell'archivio (fuori dall'intervallo, non "
                                       "finito o con più di quattro decimali): va corretto nella scadenza prima di "
                                       "segnarla come completata."));
            reject();
            return;
        }
        const Importo importo = *letto;
        TFPNota editor(this);
        editor.impostaModo(TFPNota::Modo::Nuovo);
        if (eseguiProtetto([&] { dm.TPNota->riapri(); }))
            editor.ApriScrittura(m_chiamante, controparte, descrizione, importo, colonna);
    }
    eseguiProtetto([&] {
        trova();
        scadenze.modifica();
        scadenze.imposta(QStringLiteral("COMPLETATO"), 1);
        scadenze.registra();
    });
    if (scadenze.inModifica())
        scadenze.annulla();
    accept();
}

bool TFPopUpScadenza::cellaCliccata(GrigliaDati *griglia, const QModelIndex &cella, int chiamante, QWidget *parent,
                                    const std::function<void()> &dopo)
{
    auto *modello = qobject_cast<DataSetModel *>(griglia->model());
    if (!modello || griglia->righe() == 0 || !cella.isValid())
        return false;
    if (cella.column() != modello->colonnaDi(QStringLiteral("COMPLETATO")))
        return false;
    DataSet *scadenze = modello->dataSet();
    if (scadenze->valore(cella.row(), QStringLiteral("COMPLETATO")).toInt() != 0)
        return false; // a completed due date is re-opened only through its editor
    // Ticking it off (and booking its movement) writes: on an archive opened read-only the user
    // is told so instead.
    if (SolaLettura::rifiuta())
        return false;
    const GrigliaDati::Posizione prima = griglia->posizione();
    scadenze->vaiA(cella.row());
    {
        TFPopUpScadenza popup(chiamante, parent);
        Finestre::centra(&popup);
        popup.exec();
    }
    if (dopo)
        dopo();
    griglia->ricalcolaPiede();
    griglia->ripristinaPosizione(prima);
    griglia->setFocus();
    return true;
}
