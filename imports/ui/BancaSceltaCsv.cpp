/*
 * Lets the user adjust how a CSV file is read, as a group of combo boxes, a spin box and two radio
 * buttons. The constructor fills the fixed choices and lays out the grid; mostra then sets the
 * controls from a profile and fills the column lists from the titles, and profilo turns the
 * controls back into a profile. Each entry carries its real value as item data, so captions can be
 * worded freely. User changes leave as the single signal cambiato, while mostra works with signals
 * blocked, so showing a profile is not taken for a user's change.
 */
#include "imports/ui/BancaSceltaCsv.h"
#include "imports/BancaTesto.h"
#include "imports/ui/BancaControlli.h"
#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using BancaControlli::etichetta;
using BancaControlli::nominato;

// The column choices of the CSV panel: "(nessuna)" first where a column may be left out, then
// each title with its number.
void riempiColonne(QComboBox *cb, const QStringList &titoli, bool facoltativa)
{
    // The caption counts from 1 and the item data from 0: the titles "Data" and "Importo" give "1:
    // Data" with 0 and "2: Importo" with 1. The value -1 stands for no column.
    cb->clear();
    if (facoltativa)
        cb->addItem(QStringLiteral("(nessuna)"), -1);
    for (int i = 0; i < titoli.size(); ++i)
        cb->addItem(QStringLiteral("%1: %2").arg(i + 1).arg(titoli[i]), i);
}

void scegliColonna(QComboBox *cb, int colonna)
{
    const int i = cb->findData(colonna);
    // A column not in the list falls back to the first entry: "(nessuna)" where the column is
    // optional, otherwise the first column of the file.
    cb->setCurrentIndex(i >= 0 ? i : 0);
}

// A list without entries has no current data and counts as -1, the same as "(nessuna)".
int colonna(const QComboBox *cb) { return cb->currentData().isValid() ? cb->currentData().toInt() : -1; }

const QList<std::pair<QChar, QString>> &separatori()
{
    // The first entry is also the fallback in mostra for a separator that is not listed here.
    static const QList<std::pair<QChar, QString>> s{{u';', QStringLiteral("; (punto e virgola)")},
                                                    {u',', QStringLiteral(", (virgola)")},
                                                    {u'\t', QStringLiteral("Tabulazione")},
                                                    {u'|', QStringLiteral("| (barra verticale)")}};
    return s;
}

// "dd/MM/yyyy" as the user reads it: "gg/mm/aaaa".
QString formaData(QString f)
{
    // Only the caption is translated; the item keeps the original form as its data, and profilo
    // returns that one.
    return f.replace(QLatin1String("dd"), QLatin1String("gg")).replace(QLatin1String("MM"), QLatin1String("mm")).replace(QLatin1Char('y'), QLatin1Char('a'));
}

} // namespace

BancaSceltaCsv::BancaSceltaCsv(QWidget *parent) : QGroupBox(QStringLiteral("Lettura del file CSV"), parent)
{
    setObjectName(QStringLiteral("PCsv"));
    QGroupBox *PCsv = this;
    auto *g = new QGridLayout(PCsv);
    CBCodifica = nominato(new QComboBox(PCsv), "CBCodifica");
    CBCodifica->addItems(BancaTesto::codifiche());
    CBSeparatore = nominato(new QComboBox(PCsv), "CBSeparatore");
    for (const auto &[c, t] : separatori())
        CBSeparatore->addItem(t, QString(c));
    CBDecimale = nominato(new QComboBox(PCsv), "CBDecimale");
    CBDecimale->addItem(QStringLiteral(", (virgola)"), QStringLiteral(","));
    CBDecimale->addItem(QStringLiteral(". (punto)"), QStringLiteral("."));
    CBFormatoData = nominato(new QComboBox(PCsv), "CBFormatoData");
    for (const QString &f : BancaCsv::formatiData())
        CBFormatoData->addItem(formaData(f), f);
    SERighe = nominato(new QSpinBox(PCsv), "SERighe");
    // The spin box clamps to this range, so a profile with 50 rows would be shown, and read back,
    // as 39.
    SERighe->setRange(0, 39);
    CBColData = nominato(new QComboBox(PCsv), "CBColData");
    CBColValuta = nominato(new QComboBox(PCsv), "CBColValuta");
    CBColDescrizione = nominato(new QComboBox(PCsv), "CBColDescrizione");
    RBImportoUnico = nominato(new QRadioButton(QStringLiteral("Un importo con segno"), PCsv), "RBImportoUnico");
    RBEntrateUscite = nominato(new QRadioButton(QStringLiteral("Entrate e uscite separate"), PCsv), "RBEntrateUscite");
    // The group is exclusive: checking one button unchecks the other.
    auto *gruppo = new QButtonGroup(PCsv);
    gruppo->addButton(RBImportoUnico);
    gruppo->addButton(RBEntrateUscite);
    CBColImporto = nominato(new QComboBox(PCsv), "CBColImporto");
    CBColEntrate = nominato(new QComboBox(PCsv), "CBColEntrate");
    CBColUscite = nominato(new QComboBox(PCsv), "CBColUscite");
    LErroreCsv = nominato(new QLabel(PCsv), "LErroreCsv");
    LErroreCsv->setStyleSheet(QStringLiteral("color: #c00000;"));
    LErroreCsv->setWordWrap(true);

    // Each control after its caption, at its row and column of the grid, over its columns.
    struct Posto {
        // A null caption marks a control that carries its own text, as the radio buttons do; it
        // then starts in the caption's column instead of the one after it.
        const char *didascalia;
        QWidget *controllo;
        int riga, colonna, colonne = 1;
    };
    // Captions stand in even columns and their controls in the next odd one. "Descrizione :" is at
    // column 4, so its combo box starts at 5 and covers 5 to 7.
    const Posto posti[]{{"Codifica :", CBCodifica, 0, 0},
                        {"Separatore :", CBSeparatore, 0, 2},
                        {"Decimali :", CBDecimale, 0, 4},
                        {"Date :", CBFormatoData, 0, 6},
                        {"Righe prima dei titoli :", SERighe, 0, 8},
                        {"Data :", CBColData, 1, 0},
                        {"Valuta :", CBColValuta, 1, 2},
                        {"Descrizione :", CBColDescrizione, 1, 4, 3},
                        {nullptr, RBImportoUnico, 2, 0, 2},
                        {"Importo :", CBColImporto, 2, 2},
                        {nullptr, RBEntrateUscite, 2, 4, 2},
                        {"Entrate :", CBColEntrate, 2, 6},
                        {"Uscite :", CBColUscite, 2, 8}};
    for (const Posto &p : posti) {
        if (p.didascalia) {
            g->addWidget(etichetta(QString::fromUtf8(p.didascalia), PCsv), p.riga, p.colonna);
            g->addWidget(p.controllo, p.riga, p.colonna + 1, 1, p.colonne);
        } else {
            g->addWidget(p.controllo, p.riga, p.colonna, 1, p.colonne);
        }
    }
    // Five pairs of caption and control make the ten columns the error text spans.
    g->addWidget(LErroreCsv, 3, 0, 1, 10);

    // The signal activated comes only from a choice by the user, not from setCurrentIndex.
    for (QComboBox *cb : {CBCodifica, CBSeparatore, CBDecimale, CBFormatoData, CBColData, CBColValuta, CBColDescrizione,
                          CBColImporto, CBColEntrate, CBColUscite})
        connect(cb, &QComboBox::activated, this, &BancaSceltaCsv::cambiato);
    // Unlike activated and clicked, valueChanged is also emitted by setValue, which is why mostra
    // has to block it.
    connect(SERighe, &QSpinBox::valueChanged, this, &BancaSceltaCsv::cambiato);
    connect(RBImportoUnico, &QRadioButton::clicked, this, &BancaSceltaCsv::cambiato);
    connect(RBEntrateUscite, &QRadioButton::clicked, this, &BancaSceltaCsv::cambiato);
}

void BancaSceltaCsv::mostra(const BancaCsv::Profilo &p, const QStringList &titoli)
{
    const QList<QWidget *> controlli{CBCodifica, CBSeparatore, CBDecimale, CBFormatoData, SERighe, CBColData,
                                     CBColValuta, CBColDescrizione, CBColImporto, CBColEntrate, CBColUscite,
                                     RBImportoUnico, RBEntrateUscite};
    // The blockers must live until the function returns, and each one restores its control's
    // signals when destroyed. They are held by pointer because a QSignalBlocker cannot be copied.
    std::vector<std::unique_ptr<QSignalBlocker>> blocchi;
    for (QWidget *w : controlli)
        blocchi.push_back(std::make_unique<QSignalBlocker>(w));
    // A find that fails gives -1, which max turns into 0, so an unknown value selects the first
    // entry here and in the next three lines.
    CBCodifica->setCurrentIndex(std::max(0, int(CBCodifica->findText(p.codifica))));
    CBSeparatore->setCurrentIndex(std::max(0, CBSeparatore->findData(QString(p.separatore))));
    CBDecimale->setCurrentIndex(std::max(0, CBDecimale->findData(QString(p.decimale))));
    CBFormatoData->setCurrentIndex(std::max(0, CBFormatoData->findData(p.formatoData)));
    SERighe->setValue(p.righeIntestazione);
    // The value date and the text may be left out; the date and the amounts may not.
    for (const auto &[cb, scelta, facoltativa] :
         {std::tuple{CBColData, p.colData, false}, std::tuple{CBColValuta, p.colValuta, true},
          std::tuple{CBColDescrizione, p.colDescrizione, true}, std::tuple{CBColImporto, p.colImporto, false},
          std::tuple{CBColEntrate, p.colEntrate, false}, std::tuple{CBColUscite, p.colUscite, false}}) {
        // The list is refilled before the choice is made, since clearing it also drops the current
        // entry.
        riempiColonne(cb, titoli, facoltativa);
        scegliColonna(cb, scelta);
    }
    // Unchecking the checked button of an exclusive group has no effect, so the switch is made by
    // whichever of these two calls passes true.
    RBImportoUnico->setChecked(p.importoUnico());
    RBEntrateUscite->setChecked(!p.importoUnico());
    CBColImporto->setEnabled(p.importoUnico());
    CBColEntrate->setEnabled(!p.importoUnico());
    CBColUscite->setEnabled(!p.importoUnico());
}

BancaCsv::Profilo BancaSceltaCsv::profilo(const BancaCsv::Profilo &base) const
{
    // Starting from base keeps the profile fields that no control shows.
    BancaCsv::Profilo p = base;
    p.codifica = CBCodifica->currentText();
    // Taking the first character relies on each entry of these two lists having a one-character
    // string as its data.
    p.separatore = CBSeparatore->currentData().toString().at(0);
    p.decimale = CBDecimale->currentData().toString().at(0);
    p.formatoData = CBFormatoData->currentData().toString();
    p.righeIntestazione = SERighe->value();
    p.colData = colonna(CBColData);
    p.colValuta = colonna(CBColValuta);
    p.colDescrizione = colonna(CBColDescrizione);
    // The columns of the mode not chosen become -1, even though their disabled combo boxes still
    // show an entry.
    p.colImporto = RBImportoUnico->isChecked() ? colonna(CBColImporto) : -1;
    p.colEntrate = RBEntrateUscite->isChecked() ? colonna(CBColEntrate) : -1;
    p.colUscite = RBEntrateUscite->isChecked() ? colonna(CBColUscite) : -1;
    // With no titles the amount list is empty and gives -1, so a column is put in its place: 1 if
    // the date is in column 0, otherwise 0. With no titles the date is -1 too, which gives 0.
    if (RBImportoUnico->isChecked() && p.colImporto < 0)
        p.colImporto = colonna(CBColData) == 0 ? 1 : 0;
    return p;
}

void BancaSceltaCsv::mostraErrore(const QString &testo) { LErroreCsv->setText(testo); }
