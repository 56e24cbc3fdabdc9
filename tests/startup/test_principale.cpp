/*
 * Checks the main window on an archive: the due-date panel, the sponsor banner, the buttons that
 * open other windows, and the links, also those of the information window. A test writes its
 * starting rows with SQL, opens the data sets, then shows the window, which works on the same
 * TScadenze data set as the test. The panel tests send an activation event, since coming to the
 * front is when the panel checks whether it must filter or read again. Modal windows are closed by
 * a handler set with allApertura before the click, and opened addresses are recorded in the
 * Banco's dialoghi for comparison.
 */
#include "widgets/Collegamento.h"
#include "widgets/GrigliaDati.h"
#include "startup/TFAbout.h"
#include "startup/TFMain.h"
#include "storage/DataSetModel.h"
#include "tests/support/Importi.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QDialog>
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

namespace {

// A 4 x 2 red GIF.
const QByteArray gif = QByteArray::fromHex(
    "47494638396104000200f00000ff000000000021f90400000000002c0000000004000200000203846f05003b");

// A real picture of 4100 x 4100 pixels: small as a file, far beyond the banner's limit once drawn.
QByteArray immagineEnorme()
{
    // One bit per pixel and a single colour let the PNG shrink to very little. Drawn at 32 bits
    // the same picture takes 4100 x 4100 x 4 bytes, about 67 million.
    QImage img(4100, 4100, QImage::Format_Mono);
    img.fill(0);
    QByteArray dati;
    QBuffer b(&dati);
    // The buffer writes straight into dati and must be open for writing before save, or no bytes
    // would arrive.
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return dati;
}

// One due date and what the panel must make of it. A row is listed when it is not completed and
// giorni is at most 1, and red when it is listed and giorni is at most 0: "oggi" is red, "domani"
// is listed but not red, "dopodomani" is left out.
struct Scadenza {
    const char *descrizione;
    int giorni; // from today
    int completato;
    double importo;
    bool elencata, rossa;
};

// Yesterday, today, tomorrow and the day after, pending and completed.
const Scadenza scadenze[] = {
    {"vecchia", -30, 0, 10.0, true, true},
    {"ieri", -1, 0, 20.5, true, true},
    {"ieri fatta", -1, 1, 1000.0, false, false},
    {"oggi", 0, 0, 30.0, true, true},
    {"domani", 1, 0, 1234.25, true, false},
    {"domani fatta", 1, 1, 1000.0, false, false},
    {"dopodomani", 2, 0, 1000.0, false, false},
};

// The constructor opens the archive but not its data sets, so a test can write rows with sql() and
// have them read by the apriDataSet() that follows. The folder is declared before the TDM that is
// built from its path.
struct Banco {
    CartellaProgramma cartella;
    DialoghiRegistrati dialoghi;
    TDM dm{cartella.percorso()};
    Banco() { dm.apriArchivio(cartella.nuovoArchivio("Ditta")); }
    void sql(const QString &testo, const QVariantList &valori = {})
    {
        QSqlQuery q(dm.database());
        q.prepare(testo);
        // Values are bound by position, so they must come in the order of the question marks.
        for (const QVariant &v : valori)
            q.addBindValue(v);
        // A failed statement stops the whole program. A QVERIFY here would only leave this helper,
        // and the test would go on without its data.
        if (!q.exec())
            qFatal("%s", qPrintable(testo));
    }
    void conScadenze()
    {
        for (const Scadenza &s : scadenze)
            sql("INSERT INTO TSCADENZE (DESCRIZIONE, DATA, COMPLETATO, IMPORTO) VALUES (?, ?, ?, ?)",
                {QString::fromUtf8(s.descrizione), QDate::currentDate().addDays(s.giorni), s.completato, s.importo});
    }
};

// Reads the descriptions from the grid's own model, in the order shown. The columns used in these
// tests are 0 for the check box, 1 for the date, 2 for the description and 3 for the amount.
QStringList elencate(GrigliaDati *g)
{
    QStringList out;
    for (int r = 0; r < g->righe(); ++r)
        out << g->model()->index(r, 2).data().toString();
    return out;
}

// Stands in for a return to the front without depending on a window system. sendEvent delivers at
// once, so the panel is up to date when this returns.
void attiva(QWidget &w)
{
    QEvent e(QEvent::WindowActivate); // what the window system sends when the window comes back to the front
    QApplication::sendEvent(&w, &e);
}

} // namespace

class TestPrincipale : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void pannelloScadenze()
    {
        Banco b;
        b.conScadenze();
        b.dm.apriDataSet();
        TFMain m;
        m.show();
        attiva(m);
        GrigliaDati *g = m.grigliaScadenze();
        QStringList attese;
        Importo totale;
        for (const Scadenza &s : scadenze)
            if (s.elencata) {
                // The table is written in date order, so its listed rows, taken as they come, are
                // already in the order the panel must show. A new row has to be put at its place
                // by date.
                attese << QString::fromUtf8(s.descrizione);
                // The listed amounts make 10 + 20.5 + 30 + 1234.25 = 1294.75. The unlisted rows
                // are worth 1000 each, so one counted by mistake changes the total visibly.
                totale += euro(s.importo);
            }
        QCOMPARE(elencate(g), attese); // in date order, overdue ones first
        for (int r = 0; r < g->righe(); ++r) {
            const QString d = elencate(g)[r];
            // The comparison above has proved that each description shown is in the table, so the
            // search cannot end without a match. Descriptions must stay unique for it to find the
            // right row.
            const Scadenza *s = std::find_if(std::begin(scadenze), std::end(scadenze),
                                             [&](const Scadenza &x) { return d == QString::fromUtf8(x.descrizione); });
            for (int c = 0; c < 4; ++c) {
                const QVariant colore = g->model()->index(r, c).data(Qt::ForegroundRole);
                // The four columns are checked alike because the whole row turns red. A missing
                // colour and a colour other than pure red both count as not red.
                QCOMPARE(colore.isValid() && colore.value<QColor>() == QColor(255, 0, 0), s->rossa);
            }
        }
        // The 4 counts the listed rows "vecchia", "ieri", "oggi" and "domani", and must follow the
        // table when it changes.
        QCOMPARE(g->testoPiede(2), QStringLiteral("Numero di scadenze: 4"));
        QCOMPARE(g->testoPiede(3), totale.valuta());
        QCOMPARE(g->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("[X]"));
        QCOMPARE(g->model()->index(0, 1).data().toString(), QDate::currentDate().addDays(-30).toString("dd/MM"));
        QCOMPARE(g->model()->index(0, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    // Another window's filter on the shared data set, or a due date completed elsewhere: the
    // panel shows its own rows again when it comes back to the front.
    void filtroRiapplicato()
    {
        Banco b;
        b.conScadenze();
        b.dm.apriDataSet();
        TFMain m;
        m.show();
        attiva(m);
        GrigliaDati *g = m.grigliaScadenze();
        DataSet *s = b.dm.TScadenze;
        // The panel's grid shows the shared data set itself, so a filter set on it from outside
        // changes the visible rows immediately, before any activation.
        s->impostaFiltro(Filtro().uguale("COMPLETATO", 1));
        QCOMPARE(elencate(g), (QStringList{"ieri fatta", "domani fatta"}));
        attiva(m);
        QCOMPARE(elencate(g), (QStringList{"vecchia", "ieri", "oggi", "domani"}));

        // The edit acts on the current row: vaiA moves to the row that cerca found, modifica
        // starts the change and registra writes it. Without a match the edit would touch another
        // row.
        QVERIFY(s->vaiA(s->cerca("DESCRIZIONE", "ieri")));
        s->modifica();
        s->imposta("COMPLETATO", 1);
        s->registra();
        // A window opened from here and closed: the panel is filtered again at once.
        allApertura([](QDialog *d) { d->close(); });
        // The click does not return until the modal window has closed, so its closing handler has
        // to be set beforehand. No activation is sent here: the closing alone must refresh the
        // panel.
        controllo(&m, "LbButton5")->click();
        QCOMPARE(elencate(g), (QStringList{"vecchia", "oggi", "domani"}));
        QCOMPARE(g->testoPiede(2), QStringLiteral("Numero di scadenze: 3"));
        // "ieri" has left with its 20.5, so 1294.75 becomes 1274.25.
        QCOMPARE(g->valorePiede(3), 10.0 + 30.0 + 1234.25);
    }

    // Back to the front with nothing changed, the panel keeps the rows it read; a due date
    // written, or a new day, reads it again. Rows written behind the data set's back (the SQL
    // below) show only then, which is how the test sees whether the panel was read.
    void pannelloLettoSoloQuandoServe()
    {
        Banco b;
        b.conScadenze();
        b.dm.apriDataSet();
        TFMain m;
        m.show();
        attiva(m);
        GrigliaDati *g = m.grigliaScadenze();
        DataSet *s = b.dm.TScadenze;
        const QStringList prima{"vecchia", "ieri", "oggi", "domani"};
        QCOMPARE(elencate(g), prima);
        // Due ten days ago and not completed, this row belongs between "vecchia" at 30 days and
        // "ieri" at 1. It stays unseen until the panel is read again.
        b.sql("INSERT INTO TSCADENZE (DESCRIZIONE, DATA, COMPLETATO, IMPORTO) VALUES ('nuova', ?, 0, 1)",
              {QDate::currentDate().addDays(-10)});
        int letture = 0; // rows dropped or read again
        // Connected after the first activation, so that the panel's initial reading is not
        // counted.
        connect(s, &DataSet::righeReimpostate, this, [&] { ++letture; });

        attiva(m);
        allApertura([](QDialog *d) { d->close(); });
        controllo(&m, "LbButton5")->click(); // a window that changes no due date
        // Neither a plain return to the front nor a window that leaves due dates alone may cause a
        // reading. The unchanged list below confirms it, since "nuova" is still missing.
        QCOMPARE(letture, 0);
        QCOMPARE(elencate(g), prima);

        // A due date written through the data set: read again, the other row comes with it.
        QVERIFY(s->vaiA(s->cerca("DESCRIZIONE", "vecchia")));
        s->modifica();
        // The amount has no part in choosing or ordering the rows: it is the write itself that
        // must cause the new reading.
        s->imposta("IMPORTO", 11.0);
        s->registra();
        attiva(m);
        QVERIFY(letture > 0);
        QCOMPARE(elencate(g), (QStringList{"vecchia", "nuova", "ieri", "oggi", "domani"}));
        letture = 0;
        // The write has been taken into account by the activation before, so a second one finds
        // nothing to do.
        attiva(m);
        QCOMPARE(letture, 0);

        // The next day: "dopodomani" is due tomorrow, and today's rows are overdue.
        m.oggi = [] { return QDate::currentDate().addDays(1); };
        // The window takes the date from its replaceable function oggi, so the day moves on
        // without touching the system clock. Seen from the new day, offset 2 counts as 1 and is
        // listed, and offset 1 counts as 0 and turns red.
        attiva(m);
        QVERIFY(letture > 0);
        QCOMPARE(elencate(g), (QStringList{"vecchia", "nuova", "ieri", "oggi", "domani", "dopodomani"}));
        const int domani = int(elencate(g).indexOf("domani"));
        QCOMPARE(g->model()->index(domani, 2).data(Qt::ForegroundRole).value<QColor>(), QColor(255, 0, 0));
        letture = 0;
        // The new day too is noticed once: the date is still the moved one, and nothing is read
        // again.
        attiva(m);
        QCOMPARE(letture, 0);
    }

    // A usable web address wins over the mail, and the mail is used when the web address is empty
    // or refused. The picture decides only what is seen: without one a click still opens the
    // address, but the cursor stays an arrow.
    void banner_data()
    {
        QTest::addColumn<QByteArray>("immagine");
        QTest::addColumn<QString>("web");
        QTest::addColumn<QString>("email");
        QTest::addColumn<bool>("mostrata");
        QTest::addColumn<bool>("mano");
        QTest::addColumn<QString>("aperto"); // what a click opens; empty: nothing
        QTest::newRow("nessuna immagine") << QByteArray() << "http://sponsor.it" << "" << false << false << "http://sponsor.it";
        QTest::newRow("GIF, web e mail: vince il web") << gif << "https://sponsor.it/x" << "a@sponsor.it" << true << true << "https://sponsor.it/x";
        QTest::newRow("GIF, solo mail") << gif << "" << "a@sponsor.it" << true << true << "mailto:a@sponsor.it";
        QTest::newRow("GIF, nessun indirizzo") << gif << "" << "" << true << false << "";
        QTest::newRow("web senza schema") << gif << "www.sponsor.it" << "" << true << true << "http://www.sponsor.it";
        QTest::newRow("byte qualsiasi") << QByteArray("non è un'immagine") << "http://sponsor.it" << "" << false << false << "http://sponsor.it";
        QTest::newRow("troppo grande") << immagineEnorme() << "http://sponsor.it" << "" << false << false << "http://sponsor.it";
        // Only web pages and mails reach the desktop.
        QTest::newRow("file al posto del web") << gif << "file:///etc/passwd" << "a@sponsor.it" << true << true << "mailto:a@sponsor.it";
        // With the web address refused and no mail to fall back on, nothing can be opened, so the
        // hand cursor must not appear either.
        QTest::newRow("programma al posto del web") << gif << "javascript:alert(1)" << "" << true << false << "";
        // A mail address with parameters is refused as a whole, not cut at the question mark: the
        // click opens nothing.
        QTest::newRow("mail con allegato") << gif << "" << "a@sponsor.it?attach=/etc/passwd" << true << false << "";
    }
    void banner()
    {
        QFETCH(QByteArray, immagine);
        QFETCH(QString, web);
        QFETCH(QString, email);
        QFETCH(bool, mostrata);
        QFETCH(bool, mano);
        QFETCH(QString, aperto);
        Banco b;
        // Empty values are written as typed nulls, so the rows test missing data and not empty
        // text. The update has no WHERE and must come before the data sets are opened, so that
        // they read the new values.
        b.sql("UPDATE TCLIENTE SET IMG = ?, WEB = ?, EMAIL = ?",
              {immagine.isEmpty() ? QVariant(QMetaType(QMetaType::QByteArray)) : QVariant(immagine),
               web.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(web),
               email.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(email)});
        b.dm.apriDataSet();
        TFMain m;
        m.show();
        auto *banner = controllo<QLabel>(&m, "ImgSponsor");
        // The size is the same with and without a picture: the 4 x 2 GIF does not shrink the
        // banner, nor does a refused image change it.
        QCOMPARE(banner->size(), QSize(440, 125));
        QCOMPARE(!banner->pixmap().isNull(), mostrata);
        QCOMPARE(banner->cursor().shape(), mano ? Qt::PointingHandCursor : Qt::ArrowCursor);
        QTest::mouseClick(banner, Qt::LeftButton);
        QCOMPARE(b.dialoghi.indirizzi, aperto.isEmpty() ? QList<QUrl>{} : QList<QUrl>{QUrl(aperto)});
        // An unreadable or oversized picture is passed over silently, with no message to the user.
        QVERIFY(b.dialoghi.tutti().isEmpty());
    }

    // Buttons whose windows exist open them modally, clicked or with Enter when focused; the
    // panel is filtered again afterwards.
    void pulsanti_data()
    {
        QTest::addColumn<QString>("pulsante");
        QTest::addColumn<QString>("finestra");
        QTest::addColumn<bool>("invio");
        QTest::newRow("Prima Nota") << "LbButton1" << "TFElencoPNota" << false;
        QTest::newRow("Rubrica") << "LbButton2" << "TFElencoAnagrafiche" << false;
        QTest::newRow("Impostazioni") << "BImpostazioni" << "TFImpostazioni" << false;
        QTest::newRow("Informazioni") << "LbButton5" << "TFAbout" << false;
        QTest::newRow("Prima Nota con Invio") << "LbButton1" << "TFElencoPNota" << true;
        QTest::newRow("Informazioni con Invio") << "LbButton5" << "TFAbout" << true;
    }
    void pulsanti()
    {
        QFETCH(QString, pulsante);
        QFETCH(QString, finestra);
        QFETCH(bool, invio);
        Banco b;
        b.dm.apriDataSet();
        TFMain m;
        m.show();
        QString aperta;
        // The handler runs while the click below is still waiting on the modal window, so the
        // local variable it captures is alive. If no window opens, aperta stays empty and the
        // comparison fails.
        allApertura([&](QDialog *d) {
            aperta = QString::fromLatin1(d->metaObject()->className());
            d->done(QDialog::Rejected); // whatever the window asks before closing
        });
        QAbstractButton *premuto = controllo(&m, qPrintable(pulsante));
        if (invio)
            QTest::keyClick(premuto, Qt::Key_Return);
        else
            premuto->click();
        QCOMPARE(aperta, finestra);
        QVERIFY(!QApplication::activeModalWidget());
        // The opened windows work on the same data sets, so their closing must not leave the
        // panel's one closed.
        QVERIFY(b.dm.TScadenze->aperto());
    }

    void creditiEChiusura()
    {
        Banco b;
        b.dm.apriDataSet();
        TFMain m;
        m.show();
        QCOMPARE(m.windowTitle(), QStringLiteral("Contabrio Pro"));
        QCOMPARE(m.size(), QSize(804, 359));
        QVERIFY(!m.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
        QCOMPARE(controllo(&m, "LbButton5")->toolTip(), QStringLiteral("Informazioni"));
        QTest::mouseClick(controllo<Collegamento>(&m, "Label2"), Qt::LeftButton);
        QCOMPARE(b.dialoghi.indirizzi, QList<QUrl>{QUrl(b.dm.installazione().sitoProduttore())});
        // Closing the main window ends the program.
        QTimer::singleShot(0, &m, &QWidget::close);
        // A guard against a program that does not end: after ten seconds the loop stops with 99,
        // and the comparison with 0 fails instead of hanging. Both timers begin to count for
        // something only once exec() runs the loop.
        QTimer::singleShot(10000, [] { QCoreApplication::exit(99); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void informazioni_data()
    {
        QTest::addColumn<QString>("area");
        QTest::addColumn<QRect>("posto");
        QTest::addColumn<QString>("aperto");
        // The table is built before any row has its Banco, so the expected addresses come from a
        // folder of its own. They match only because each new program folder gives the same
        // addresses.
        CartellaProgramma c;
        const Installazione i(c.percorso());
        QTest::newRow("Image2") << "Image2" << QRect(270, 280, 105, 9) << i.sitoProduttore();
        // The rectangle gives x, y, width and height: 375 + 125 = 500, so this area ends exactly
        // at the right edge of the window.
        QTest::newRow("Image4") << "Image4" << QRect(375, 200, 125, 13) << i.sitoProduttore();
        QTest::newRow("Image3") << "Image3" << QRect(385, 280, 105, 9) << "mailto:" + i.mailProduttore();
        QTest::newRow("Image5") << "Image5" << QRect(189, 171, 150, 13) << i.sitoProdotto();
    }
    void informazioni()
    {
        QFETCH(QString, area);
        QFETCH(QRect, posto);
        QFETCH(QString, aperto);
        Banco b;
        TFAbout f;
        f.open();
        QCOMPARE(f.windowTitle(), QStringLiteral("Informazioni"));
        QCOMPARE(f.size(), QSize(500, 300));
        auto *a = controllo<Collegamento>(&f, qPrintable(area));
        QCOMPARE(a->geometry(), posto);
        QCOMPARE(a->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(a, Qt::LeftButton);
        // The whole list is compared, so a click that opened two addresses, or the one of a
        // neighbouring area, would fail.
        QCOMPARE(b.dialoghi.indirizzi, QList<QUrl>{QUrl(aperto)});
        // Escape goes to the dialog itself, where QDialog turns it into a rejection that hides the
        // window.
        QTest::keyClick(&f, Qt::Key_Escape);
        QVERIFY(!f.isVisible());
    }
};

// The QApplication that this macro creates must exist before pixmaps and widgets do, so both are
// built inside the tests and not as globals.
QTEST_MAIN(TestPrincipale)
#include "test_principale.moc"
