#include "reference/TFElencoBanche.h"
#include "reference/TFImpostazioni.h"
#include "reference/TFNuovaBanca.h"
#include "storage/Commercialista.h"
#include "widgets/GrigliaDati.h"
#include "tests/reference/Ambiente.h"
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>

using K = Commercialista::Conto;
using C = TracciatoCsv::Colonna;

// What the accountant's software needs, as the user sets it: the account codes under the bank and
// category lists and on the settings window's "Commercialista" page, and the CSV layouts there.
class TestCommercialista : public QObject {
    Q_OBJECT
    std::unique_ptr<Ambiente> a;

    QSqlDatabase db() const { return a->dm->database(); }
    static void digita(QLineEdit *e, const QString &testo)
    {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, testo);
        Q_EMIT e->editingFinished();
    }

private Q_SLOTS:
    void init()
    {
        a = std::make_unique<Ambiente>();
        a->esegui("INSERT INTO TBANCHE (ID, BANCA) VALUES (1, 'Banca Popolare')");
        a->esegui("INSERT INTO TBANCHE (ID, BANCA) VALUES (2, 'Unicredit')");
        a->esegui("INSERT INTO TDESCRIZIONI (ID, DESCRIZIONE) VALUES (1, 'Vendite')");
    }
    void cleanup() { a.reset(); }

    // The field under the list follows the current bank and stores the code typed for it, under
    // the bank's name, when the user leaves it or the window closes.
    void codiciDelleBanche()
    {
        {
            TFElencoBanche f;
            f.show();
            auto *griglia = figlio<GrigliaDati>(&f, "DBGBanche");
            auto *codice = figlio<QLineEdit>(&f, "ECodiceBanca");
            griglia->vaiARiga(0);
            QCOMPARE(codice->text(), QString());
            QVERIFY(codice->isEnabled());
            digita(codice, QStringLiteral("200.01"));
            griglia->vaiARiga(1);
            QCOMPARE(codice->text(), QString());
            codice->setText(QStringLiteral("200.02")); // still in the field when the window closes
            f.close();
        }
        QCOMPARE(Commercialista::codice(db(), K::Banca, QStringLiteral("Banca Popolare")), QStringLiteral("200.01"));
        QCOMPARE(Commercialista::codice(db(), K::Banca, QStringLiteral("Unicredit")), QStringLiteral("200.02"));
        QCOMPARE(Commercialista::codici(db()).banche.size(), 2);

        // An emptied code is removed; the list shows the codes again on its next opening.
        TFElencoBanche f;
        f.show();
        auto *griglia = figlio<GrigliaDati>(&f, "DBGBanche");
        auto *codice = figlio<QLineEdit>(&f, "ECodiceBanca");
        griglia->vaiARiga(0);
        QCOMPARE(codice->text(), QStringLiteral("200.01"));
        codice->clear();
        Q_EMIT codice->editingFinished();
        QCOMPARE(Commercialista::codici(db()).banche.keys(), QStringList{"Unicredit"});
        QCOMPARE(codice->maxLength(), CodiciConto::larghezza);

        // A bank renamed in its editor takes its code along; the old name keeps it for its movements.
        griglia->vaiARiga(1);
        QCOMPARE(codice->text(), QStringLiteral("200.02"));
        allAperturaDi<TFNuovaBanca>([](TFNuovaBanca *e) {
            e->campo()->setText(QStringLiteral("Unicredit Milano"));
            figlio<QAbstractButton>(e, "BSalva")->click();
        });
        figlio<QAbstractButton>(&f, "BModifica")->click();
        QCOMPARE(griglia->model()->index(griglia->rigaCorrente(), 0).data().toString(), QStringLiteral("Unicredit Milano"));
        QCOMPARE(codice->text(), QStringLiteral("200.02"));
        const CodiciConto c = Commercialista::codici(db());
        QCOMPARE(c.banche.value(QStringLiteral("Unicredit Milano")), QStringLiteral("200.02"));
        QCOMPARE(c.banche.value(QStringLiteral("Unicredit")), QStringLiteral("200.02"));
        QCOMPARE(c.banche.value(QStringLiteral("Banca Popolare")), QString());
    }

    // The settings window: the categories' codes, and the cash and fuori-cassa codes of the page.
    void codiciNelleImpostazioni()
    {
        a->dm->salvaDatiAzienda([] { TDatiAzienda d; d.Denominazione = "Ditta"; return d; }());
        TFImpostazioni f;
        f.show();
        auto *pagine = figlio<QTabWidget>(&f, "PageControl");
        pagine->setCurrentIndex(1);
        auto *categorie = figlio<GrigliaDati>(&f, "DBGCategoria");
        const QModelIndexList vendite = categorie->model()->match(categorie->model()->index(0, 0), Qt::DisplayRole,
                                                                  QStringLiteral("Vendite"), 1, Qt::MatchExactly);
        QCOMPARE(vendite.size(), 1);
        categorie->vaiARiga(vendite[0].row());
        digita(figlio<QLineEdit>(&f, "ECodiceCategoria"), QStringLiteral("R01"));
        pagine->setCurrentIndex(pagine->count() - 1);
        QCOMPARE(pagine->tabText(pagine->currentIndex()), QStringLiteral("Commercialista"));
        digita(figlio<QLineEdit>(&f, "ECodiceCassa"), QStringLiteral("100"));
        figlio<QLineEdit>(&f, "ECodiceFuoriCassa")->setText(QStringLiteral("999"));
        f.reject();
        const CodiciConto c = Commercialista::codici(db());
        QCOMPARE(c.categorie.value(QStringLiteral("Vendite")), QStringLiteral("R01"));
        QCOMPARE(c.cassa, QStringLiteral("100"));
        QCOMPARE(c.fuoriCassa, QStringLiteral("999"));
    }

    // Layouts: the proposed one until the first change, every change stored at once, a change that
    // makes the layout unusable refused with the reason and undone; new, renamed, deleted.
    void tracciati()
    {
        a->dm->salvaDatiAzienda([] { TDatiAzienda d; d.Denominazione = "Ditta"; return d; }());
        TFImpostazioni f;
        f.show();
        auto *cb = figlio<QComboBox>(&f, "CBTracciato");
        QCOMPARE(cb->count(), 1);
        QCOMPARE(cb->currentText(), QStringLiteral("Predefinito"));
        QCOMPARE(Commercialista::tracciati(db()).size(), 0);
        auto *decimali = figlio<QComboBox>(&f, "CBDecimali");
        auto *separatore = figlio<QComboBox>(&f, "CBSeparatore");
        decimali->setCurrentIndex(decimali->findData(QStringLiteral(".")));
        separatore->setCurrentIndex(separatore->findData(QStringLiteral(",")));
        figlio<QComboBox>(&f, "CBCodifica")->setCurrentIndex(1);
        figlio<QCheckBox>(&f, "CBIntestazione")->setChecked(false);
        QList<TracciatoCsv> stored = Commercialista::tracciati(db());
        QCOMPARE(stored.size(), 1);
        QCOMPARE(stored[0].separatore, QLatin1Char(','));
        QCOMPARE(stored[0].decimali, QLatin1Char('.'));
        QCOMPARE(stored[0].codifica, TracciatoCsv::Codifica::Windows1252);
        QVERIFY(!stored[0].intestazione);

        // The decimal mark may not be the separator: refused and undone.
        decimali->setCurrentIndex(decimali->findData(QStringLiteral(",")));
        QCOMPARE(a->dialoghi.notifiche.size(), 1);
        QVERIFY(a->dialoghi.notifiche[0].contains(QStringLiteral("separatore dei decimali")));
        QCOMPARE(decimali->currentData().toString(), QStringLiteral("."));
        QCOMPARE(Commercialista::tracciati(db())[0].decimali, QLatin1Char('.'));

        // The columns: one added after the current one, one moved, one taken off; mixing the
        // signed amount with the five amounts is refused.
        auto *disponibili = figlio<QListWidget>(&f, "LBColonneDisponibili");
        auto *colonne = figlio<QListWidget>(&f, "LBColonneTracciato");
        const auto scegli = [](QListWidget *l, const QString &titolo) {
            l->setCurrentItem(l->findItems(titolo, Qt::MatchExactly).value(0));
        };
        scegli(disponibili, QStringLiteral("Entrate Cassa"));
        figlio<QAbstractButton>(&f, "BAggiungiColonna")->click();
        QCOMPARE(a->dialoghi.notifiche.size(), 2);
        QVERIFY(a->dialoghi.notifiche[1].contains(QStringLiteral("cinque importi")));
        QCOMPARE(Commercialista::tracciati(db())[0].colonne, TracciatoCsv::predefinito().colonne);
        scegli(colonne, QStringLiteral("Data"));
        scegli(disponibili, QStringLiteral("Codice banca"));
        figlio<QAbstractButton>(&f, "BAggiungiColonna")->click();
        scegli(colonne, QStringLiteral("Conto"));
        figlio<QAbstractButton>(&f, "BColonnaSu")->click();
        scegli(colonne, QStringLiteral("Categoria"));
        figlio<QAbstractButton>(&f, "BTogliColonna")->click();
        QCOMPARE(Commercialista::tracciati(db())[0].colonne,
                 (QList<C>{C::Data, C::CodiceBanca, C::Operazione, C::Controparte, C::CodiceCategoria, C::Banca, C::Conto,
                           C::Importo}));
        QVERIFY(!disponibili->findItems(QStringLiteral("Categoria"), Qt::MatchExactly).isEmpty());

        // A rename; a second layout; the first deleted after the confirmation.
        digita(figlio<QLineEdit>(&f, "ENomeTracciato"), QStringLiteral("Studio Alfa"));
        QCOMPARE(cb->currentText(), QStringLiteral("Studio Alfa"));
        figlio<QAbstractButton>(&f, "BNuovoTracciato")->click();
        QCOMPARE(cb->count(), 2);
        QCOMPARE(cb->currentText(), QStringLiteral("Tracciato 2"));
        QStringList nomi;
        for (const TracciatoCsv &t : Commercialista::tracciati(db()))
            nomi << t.nome;
        QCOMPARE(nomi, (QStringList{"Studio Alfa", "Tracciato 2"}));
        digita(figlio<QLineEdit>(&f, "ENomeTracciato"), QStringLiteral("Studio Alfa")); // taken
        QCOMPARE(a->dialoghi.notifiche.size(), 3);
        QVERIFY(a->dialoghi.notifiche[2].contains(QStringLiteral("esiste già")));
        QCOMPARE(figlio<QLineEdit>(&f, "ENomeTracciato")->text(), QStringLiteral("Tracciato 2"));
        cb->setCurrentIndex(0);
        a->dialoghi.risposteConferma.push_back(true);
        figlio<QAbstractButton>(&f, "BEliminaTracciato")->click();
        QCOMPARE(a->dialoghi.conferme.value(0), QStringLiteral("Eliminare \"Studio Alfa\" ?"));
        QCOMPARE(cb->count(), 1);
        QCOMPARE(Commercialista::tracciati(db()).value(0).nome, QStringLiteral("Tracciato 2"));
        f.reject();
    }
};

QTEST_MAIN(TestCommercialista)
#include "test_commercialista.moc"
