#include "journal/ElencoPNota.h"
#include "journal/EsportaXLS.h"
#include "journal/StampaPNota.h"
#include "journal/TFPNota.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Importi.h"
#include <QApplication>
#include <QBuffer>
#include <QKeyEvent>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>
#include <QHash>
#include <array>
#include <memory>

// Amounts that never lie: a few thousand random amounts of the range, typed or pasted into the
// movement editor as a user writes them, are the same number in the archive, in the journal list,
// in the printed journal (its PDF read back with pdftotext) and in the spreadsheet, and the printed
// rows add up to the printed totals.
class TestImporti : public QObject {
    Q_OBJECT
    std::unique_ptr<ArchivioAperto> a;

    static constexpr int movimenti = 400; // five amounts each
    // The editor's fields in the order of CinqueImporti.
    static constexpr std::array<const char *, 5> campi{"EImporto", "EUscitaCassa", "EEntrataBanca", "EUsciteBanca",
                                                       "EFuoriCassa"};

    // A random amount of at most two decimals and of any width up to 999.999,99, so that the sums and
    // balances of the period stay within the range too; only fuori cassa may be negative. The
    // printed columns' widest amounts are the journal report's own test.
    static Importo casuale(QRandomGenerator &g, bool negativo)
    {
        const int cifre = 1 + g.bounded(8);
        qint64 limite = 1;
        for (int i = 0; i < cifre; ++i)
            limite *= 10;
        qint64 centesimi = qint64(g.bounded(quint64(limite)));
        if (negativo && g.bounded(2))
            centesimi = -centesimi;
        return Importo::daCentesimi(centesimi);
    }

    // The amount as a user writes it: with or without thousands dots, with the euro sign, blanks, or
    // the keypad's dot where there is no grouping and at most two decimals.
    static QString scritto(QRandomGenerator &g, Importo i)
    {
        const qint64 c = i.decimillesimi() / 100;
        const qint64 a = c < 0 ? -c : c;
        const QString segno = c < 0 ? QStringLiteral("-") : QString();
        const QString intero = QString::number(a / 100);
        const QString decimali = QStringLiteral("%1").arg(a % 100, 2, 10, QLatin1Char('0'));
        switch (g.bounded(6)) {
        case 0: return segno + i.testo().remove(QLatin1Char('-'));                         // 1.234,50
        case 1: return segno + intero + QLatin1Char(',') + decimali;                      // 1234,50
        case 2: return QStringLiteral("€ ") + segno + i.testo().remove(QLatin1Char('-')); // € 1.234,50
        case 3: return segno + intero + QLatin1Char('.') + decimali;                      // 1234.50
        case 4: return QLatin1Char(' ') + segno + intero + QLatin1Char(',') + decimali + QLatin1Char(' ');
        default: return a % 100 == 0 ? segno + intero : i.testoModificabile();            // 1234
        }
    }

    // Typed key by key, the euro sign too (a key of its own on an Italian keyboard, AltGr+E).
    static void digitaTesto(QWidget *w, const QString &testo)
    {
        for (QChar c : testo) {
            if (c.unicode() < 128) {
                QTest::keyClick(w, char(c.unicode()));
            } else {
                QKeyEvent giu(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(w, &giu);
                QKeyEvent su(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
                QApplication::sendEvent(w, &su);
            }
        }
    }

    static QString esegui(const QString &programma, const QStringList &argomenti)
    {
        QProcess p;
        p.start(programma, argomenti);
        p.waitForFinished(60000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

    // An amount as printed, "1.234,50" followed by a separate "€".
    static std::optional<Importo> stampato(const QString &parola)
    {
        static const QRegularExpression forma(QStringLiteral(R"(^-?\d{1,3}(\.\d{3})*,\d{2}$)"));
        if (!forma.match(parola).hasMatch())
            return std::nullopt;
        return Importo::leggi(parola);
    }

    // The movements' amounts typed into the editor, one new movement each.
    QVector<CinqueImporti> digita(QRandomGenerator &g)
    {
        QVector<CinqueImporti> attesi;
        for (int n = 0; n < movimenti; ++n) {
            TFPNota f;
            f.impostaModo(TFPNota::Modo::Nuovo);
            if (!f.preparaScrittura(TFPNota::ElencoPNota))
                return {};
            f.show();
            QApplication::setActiveWindow(&f);
            if (!QTest::qWaitForWindowActive(&f))
                return {};
            auto *operazione = f.findChild<QPlainTextEdit *>(QStringLiteral("EOperazione"));
            operazione->setFocus();
            QTest::keyClicks(operazione, QStringLiteral("M%1").arg(n + 1, 4, 10, QLatin1Char('0')));
            CinqueImporti c;
            for (int i = 0; i < CinqueImporti::numero; ++i) {
                c[i] = casuale(g, i == 4);
                // Both ends of the range once, where they cancel out in the sums.
                if (i == 4 && n < 2)
                    c[i] = Importo::daDecimillesimi(n == 0 ? -Importo::massimo : Importo::massimo);
                auto *e = f.findChild<QLineEdit *>(QLatin1String(campi[i]));
                e->setFocus();
                QTest::keyClick(e, Qt::Key_A, Qt::ControlModifier);
                const QString testo = scritto(g, c[i]);
                if (g.bounded(2)) {
                    QApplication::clipboard()->setText(testo);
                    QTest::keyClick(e, Qt::Key_V, Qt::ControlModifier);
                } else {
                    digitaTesto(e, testo);
                }
                if (e->text() != testo)
                    return {};
            }
            QTest::keyClick(&f, Qt::Key_F10);
            if (f.isVisible())
                return {};
            attesi << c;
        }
        return attesi;
    }

private Q_SLOTS:
    void init() { a = std::make_unique<ArchivioAperto>(); }
    void cleanup() { a.reset(); }

    void stessoNumeroOvunque()
    {
        QRandomGenerator g(23);
        const QVector<CinqueImporti> attesi = digita(g);
        QCOMPARE(attesi.size(), movimenti);
        QVERIFY(a->dialoghi.notifiche.isEmpty());

        // The list: every row's amounts and the balances after it.
        ElencoPNota elenco(*a->dm);
        const QDate oggi = QDate::currentDate();
        elenco.filtro().inizio = QDate(oggi.year(), oggi.month(), 1);
        elenco.filtro().fine = QDate(oggi.year(), oggi.month(), oggi.daysInMonth());
        QVERIFY(elenco.aggiorna());
        QVERIFY(elenco.totali().saldiNoti);
        const VTTotali &vt = *elenco.tabella();
        QCOMPARE(vt.conteggio(), movimenti);
        Importo cassa, banca, fuori;
        CinqueImporti somme;
        QVector<std::array<Importo, 7>> righeAttese; // as printed: fuori cassa, cash in/out, bank in/out, balances
        QHash<int, int> rigaDi; // list row by movement number
        for (int r = 0; r < movimenti; ++r) {
            const RigaTotali &riga = vt.riga(r);
            rigaDi.insert(riga.Id, r);
            const CinqueImporti &c = attesi[riga.Id - 1];
            QVERIFY(riga.validi());
            for (int i = 0; i < CinqueImporti::numero; ++i)
                QCOMPARE(riga[i], c[i]);
            cassa += c.nettoCassa();
            banca += c.nettoBanca();
            fuori += c.FuoriCassa;
            somme += c;
            QCOMPARE(riga.SaldoCassa, cassa);
            QCOMPARE(riga.SaldoBanca, banca);
            QCOMPARE(vt.index(r, VTTotali::AvereC).data().toString(), c.CassaAvere.valuta());
            QCOMPARE(vt.index(r, VTTotali::FuoriCassa).data().toString(), c.FuoriCassa.valuta());
            righeAttese.append({c.FuoriCassa, c.CassaAvere, c.CassaDare, c.BancaAvere, c.BancaDare, cassa, banca});
        }
        QCOMPARE(elenco.totali().saldoTotale, cassa + banca + fuori);

        // The printed journal, read back word by word with its position: each row's amounts by the
        // column they end in, the footer's sums under the same columns.
        const QString pdf = a->cartella.file(QStringLiteral("Prima Nota.pdf"));
        StampaPNota::scriviPdf(elenco, pdf, QStringLiteral("Contabrio"));
        const QStringList tsv = esegui(QStringLiteral("pdftotext"), {QStringLiteral("-tsv"), pdf, QStringLiteral("-")})
                                    .split(QLatin1Char('\n'));
        struct Parola { int pagina; double sinistra, alto, destra; QString testo; };
        QVector<Parola> parole;
        for (const QString &l : tsv) {
            const QStringList c = l.split(QLatin1Char('\t'));
            if (c.size() < 12 || c[0] != QLatin1String("5"))
                continue;
            parole.append({c[1].toInt(), c[6].toDouble(), c[7].toDouble(), c[6].toDouble() + c[8].toDouble(), c[11]});
        }
        QVERIFY(!parole.isEmpty());
        // Where the seven amount columns end on the page, in points (10 mm margin).
        const double fine[7] = {92 + 26, 118.5 + 26, 145 + 26, 171.5 + 26, 198 + 26, 224.5 + 26, 251 + 26};
        auto colonna = [&fine](double destra) {
            for (int i = 0; i < 7; ++i)
                if (std::abs(destra / 72 * 25.4 - 10 - fine[i]) < 3)
                    return i;
            return -1;
        };
        // The amounts on the line of a word: by column.
        auto riga = [&](const Parola &p) {
            std::array<std::optional<Importo>, 7> r;
            for (const Parola &q : parole)
                if (q.pagina == p.pagina && std::abs(q.alto - p.alto) < 2)
                    if (const std::optional<Importo> i = stampato(q.testo))
                        if (const int c = colonna(q.destra); c >= 0)
                            r[c] = i;
            return r;
        };
        static const QRegularExpression operazione(QStringLiteral(R"(^M(\d{4})$)"));
        std::array<Importo, 7> sommeStampate{};
        int trovate = 0;
        std::array<std::optional<Importo>, 7> piede;
        for (const Parola &p : parole) {
            if (const QRegularExpressionMatch m = operazione.match(p.testo); m.hasMatch()) {
                QVERIFY(rigaDi.contains(m.captured(1).toInt()));
                const int r = rigaDi.value(m.captured(1).toInt());
                const auto stampati = riga(p);
                for (int c = 0; c < 7; ++c) {
                    const Importo atteso = righeAttese[r][c];
                    // A zero prints as nothing.
                    QCOMPARE(stampati[c].value_or(Importo()), atteso);
                    QCOMPARE(stampati[c].has_value(), !atteso.zero());
                    if (c < 5)
                        sommeStampate[c] += stampati[c].value_or(Importo());
                }
                ++trovate;
            } else if (p.testo == QLatin1String("MOVIMENTI")) {
                piede = riga(p);
            }
        }
        QCOMPARE(trovate, movimenti);
        // The printed rows add up to the printed totals, which are the sums of what was typed.
        const Importo sommeAttese[5] = {somme.FuoriCassa, somme.CassaAvere, somme.CassaDare, somme.BancaAvere,
                                        somme.BancaDare};
        for (int c = 0; c < 5; ++c) {
            QCOMPARE(piede[c].value_or(Importo()), sommeStampate[c]);
            QCOMPARE(sommeStampate[c], sommeAttese[c]);
        }
        QCOMPARE(piede[5].value_or(Importo()), cassa);
        QCOMPARE(piede[6].value_or(Importo()), banca);

        // The spreadsheet: every amount cell the exact number.
        QBuffer foglio;
        QVERIFY(foglio.open(QIODevice::WriteOnly));
        QVERIFY(EsportaXLS::scrivi(foglio, vt.righe(), EsportaXLS::Testata{}));
        QXmlStreamReader x(foglio.data());
        QVector<QStringList> numeri;
        while (!x.atEnd()) {
            x.readNext();
            if (x.isStartElement() && x.name() == QLatin1String("Row"))
                numeri.append(QStringList());
            else if (x.isStartElement() && x.name() == QLatin1String("Data")
                     && x.attributes().value(QStringLiteral("ss:Type")) == QLatin1String("Number"))
                numeri.last() << x.readElementText();
        }
        QVERIFY(!x.hasError());
        int righeFoglio = 0;
        for (const QStringList &n : numeri) {
            if (n.size() != 7)
                continue;
            const auto &atteso = righeAttese[righeFoglio++];
            for (int c = 0; c < 7; ++c)
                QCOMPARE(Importo::leggi(QString(n[c]).replace(QLatin1Char('.'), QLatin1Char(','))), atteso[c]);
        }
        QCOMPARE(righeFoglio, movimenti);
    }
};

QTEST_MAIN(TestImporti)
#include "test_importi.moc"
