#include "files/ArchivioAzienda.h"
#include "journal/StampaPNota.h"
#include "reference/StampaRubrica.h"
#include "reports/Report.h"
#include "statistics/VTStatistiche.h"
#include "values/Importo.h"
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTextItem>

#ifndef CONTABRIO_SORGENTI
#error "CONTABRIO_SORGENTI must name the source folder"
#endif

// The four layouts, filled with the longest texts every field accepts (with accented letters and
// the letter pairs a font would join into ligatures) and the widest amounts of the range, painted
// on a device that records what is really drawn: every text's box lies inside its memo, away from
// every other text and every rule, inside the printable area; no line shows cut in half. The drawn
// texts are compared with a file of expected items (tests/reports/attesi/<layout>.txt): a change
// of a layout or of the engine that moves them must update that file on purpose, by running this
// test with CONTABRIO_AGGIORNA_ATTESI=1 and reading the difference. The PDF of each layout reads
// back, through pdftotext, as the words drawn.

namespace {

constexpr double mm = Documento::unitaPerMm;
constexpr double tolleranza = 0.01 * mm;

// The widest amounts of the range the program accepts.
const Importo massimo = Importo::daCentesimi(99999999999);
const Importo minimo = Importo::daCentesimi(-99999999999);

QVariant importo(const Importo &i) { return QVariant::fromValue(i); }

// A text of exactly n characters, words with accents and with "ti", "tt", "ffi", "fl".
QString lungo(int n, const QString &inizio = {})
{
    static const QString parole = QStringLiteral(
        "Società Cooperativa Attività Perù Affitto Caffè Città Più Già Fluttuazione Efficienza Àncora Però ");
    QString t = inizio;
    while (t.size() < n)
        t += parole;
    t.truncate(n);
    return t.trimmed().size() == n ? t : t.left(n - 1) + QStringLiteral("à");
}
// A text of n characters without a blank (an address, a code).
QString senzaSpazi(int n, const QString &fine = {})
{
    QString t;
    while (t.size() < n - fine.size())
        t += QStringLiteral("attività.caffè");
    return t.left(n - fine.size()) + fine;
}

// What a painted page drew: each text run with its box and font, each rule with its pen.
struct Disegno {
    struct Testo {
        QString testo;
        QRectF area;       // advance box: from the origin, the width, ascent above, descent below
        QFont carattere;
        QRectF taglio;     // the painter's clip, empty when none
    };
    QVector<Testo> testi;
    QVector<QPair<QLineF, double>> linee; // rule and pen width
};

class Registratore : public QPaintEngine {
public:
    explicit Registratore(Disegno &d) : QPaintEngine(QPaintEngine::AllFeatures), m_d(d) {}
    bool begin(QPaintDevice *) override { return true; }
    bool end() override { return true; }
    Type type() const override { return QPaintEngine::User; }
    void updateState(const QPaintEngineState &s) override
    {
        if (s.state() & QPaintEngine::DirtyPen)
            m_penna = s.pen();
    }
    void drawTextItem(const QPointF &p, const QTextItem &ti) override
    {
        const QTransform t = painter()->combinedTransform();
        const QRectF box(p.x(), p.y() - ti.ascent(), ti.width(), ti.ascent() + ti.descent());
        QRectF taglio;
        if (painter()->hasClipping())
            taglio = t.mapRect(painter()->clipBoundingRect());
        m_d.testi.append({ti.text(), t.mapRect(box), ti.font(), taglio});
        m_sottolineato = ti.font().underline() ? m_d.testi.last().area : QRectF();
    }
    void drawLines(const QLineF *linee, int n) override
    {
        const QTransform t = painter()->combinedTransform();
        for (int i = 0; i < n; ++i)
            linea(t.map(linee[i]));
    }
    void drawRects(const QRectF *rettangoli, int n) override
    {
        // Only outlines are rules; a fill (a background, an underline) is not.
        const QTransform t = painter()->combinedTransform();
        for (int i = 0; i < n; ++i) {
            const QRectF r = t.mapRect(rettangoli[i]);
            linea({r.topLeft(), r.topRight()});
            linea({r.topRight(), r.bottomRight()});
            linea({r.bottomRight(), r.bottomLeft()});
            linea({r.bottomLeft(), r.topLeft()});
        }
    }
    void drawPixmap(const QRectF &, const QPixmap &, const QRectF &) override {}
    void drawImage(const QRectF &, const QImage &, const QRectF &, Qt::ImageConversionFlags) override {}
    void drawPolygon(const QPointF *, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath &) override {}

private:
    void linea(const QLineF &l)
    {
        // The underline the painter draws under the text it has just drawn is part of that text.
        const bool sottolineatura = !m_sottolineato.isNull() && qAbs(l.dy()) < 0.01 && m_sottolineato.contains(l.center());
        m_sottolineato = QRectF();
        if (m_penna.style() != Qt::NoPen && !sottolineatura)
            m_d.linee.append({l, m_penna.widthF() * painter()->combinedTransform().m11()});
    }
    Disegno &m_d;
    QPen m_penna;
    QRectF m_sottolineato;
};

// A page of drawing units (a tenth of a point), so that what is recorded is in the report's units.
class Foglio : public QPaintDevice {
public:
    Foglio(const QSizeF &dimensioneMm, Disegno &d) : m_dimensione((dimensioneMm * mm).toSize()), m_motore(d) {}
    QPaintEngine *paintEngine() const override { return &m_motore; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return m_dimensione.width();
        case PdmHeight: return m_dimensione.height();
        case PdmWidthMM: return qRound(m_dimensione.width() / mm);
        case PdmHeightMM: return qRound(m_dimensione.height() / mm);
        case PdmDpiX: case PdmDpiY: case PdmPhysicalDpiX: case PdmPhysicalDpiY: return 720;
        case PdmDepth: return 32;
        case PdmNumColors: return INT_MAX;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(QPaintDevice::devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize m_dimensione;
    mutable Registratore m_motore;
};

struct Margini {
    double sinistro, superiore, destro, inferiore;
};

QString mmTesto(double unita, int cifre = 1) { return QString::number(unita / mm, 'f', cifre); }

} // namespace

class TestLayout : public QObject {
    Q_OBJECT
    QTemporaryDir dir;

    static Report delProgramma(const QString &nome)
    {
        Report r = Report::delProgramma(QStringLiteral(CONTABRIO_PROGRAMMA), nome);
        r.impostaData(QDate(2027, 12, 31));
        return r;
    }

    // RepPNota: the heading of a profile with every field at its width, a movement with the longest
    // texts and the largest amounts, one with the most negative, one with small ones.
    static Report pnota()
    {
        Report r = delProgramma(QStringLiteral("RepPNota"));
        TDatiAzienda a;
        a.Denominazione = lungo(200, QStringLiteral("Ditta "));
        a.CodiceFiscale = QStringLiteral("RSSMRA70A01F205X");
        a.PartitaIva = QStringLiteral("01234567890");
        a.Indirizzo = lungo(200, QStringLiteral("Via "));
        a.Citta = lungo(200);
        a.Cap = QStringLiteral("20100");
        a.Provincia = lungo(100);
        a.Telefono = lungo(200, QStringLiteral("02 "));
        a.Fax = lungo(200, QStringLiteral("02 "));
        a.EMail = senzaSpazi(200, QStringLiteral("@esempio.it"));
        a.Web = senzaSpazi(200, QStringLiteral(".it"));
        Variabili &v = r.variabili();
        v.imposta(QStringLiteral("IntestazioneAzi"), a.Denominazione);
        v.imposta(QStringLiteral("ints"), StampaPNota::intestazione(a));
        for (const char *n : {"DareC", "AvereC", "FCassa", "DareB", "AvereB", "SaldoC", "SaldoB"})
            v.imposta(QString::fromLatin1(n), importo(minimo));
        v.imposta(QStringLiteral("TotMov"), 999999);
        v.imposta(QStringLiteral("SaldoTot"), minimo.valuta());
        v.imposta(QStringLiteral("Period"), QStringLiteral("01/01/2027 - 31/12/2027"));
        for (const char *n : {"RipFCassa", "SaldoMCassa", "SaldoMBanca"})
            v.imposta(QString::fromLatin1(n), minimo.valuta());
        v.imposta(QStringLiteral("Banca"), lungo(250, QStringLiteral("Banca ")));
        auto ds = std::make_shared<TabellaDati>(
            QStringLiteral("DSPNota"),
            QStringList{"Id", "SaldoCassa", "SaldoBanca", "Operazione", "DareC", "AvereC", "DareB", "AvereB", "Data",
                        "Controparte", "Banca", "FuoriCassa", "Gruppo", "OperazioneControparte"});
        auto riga = [&](const Importo &i, const QString &operazione, const QString &controparte, const QString &banca) {
            ds->aggiungi({1, importo(i), importo(i), operazione, importo(i), importo(i), importo(i), importo(i),
                          QDate(2027, 12, 28), controparte, banca, importo(i), QStringLiteral("Gruppo"),
                          operazione + QStringLiteral(" - ") + controparte});
        };
        riga(massimo, lungo(255, QStringLiteral("Affitto ")), lungo(255, QStringLiteral("Società ")), lungo(250));
        riga(minimo, senzaSpazi(255), senzaSpazi(255), senzaSpazi(250));
        riga(Importo::daCentesimi(1050), QStringLiteral("Caffè"), QStringLiteral("Bar Però"), QString());
        r.aggiungiSorgente(ds);
        return r;
    }

    // RepScadenze: the filter of both boxes at their width, due dates with the longest
    // description and counterpart and the widest amounts, one completed.
    static Report scadenze()
    {
        Report r = delProgramma(QStringLiteral("RepScadenze"));
        r.variabili().imposta(QStringLiteral("Period"), QStringLiteral("01/01/2027 - 31/12/2027"));
        r.variabili().imposta(QStringLiteral("Filtro"), QStringLiteral("Descrizione = ") + lungo(255)
                                                             + QStringLiteral("  -  Controparte = ") + lungo(255));
        r.variabili().imposta(QStringLiteral("Web"), QStringLiteral("https://www.contabrio.it"));
        auto ds = std::make_shared<TabellaDati>(QStringLiteral("DSScadenze"),
                                                QStringList{"DATA", "DESCRIZIONE", "CONTROPARTE", "IMPORTO", "COMPLETATO"});
        ds->aggiungi({QDate(2027, 3, 1), lungo(255, QStringLiteral("Affitto ")), lungo(255, QStringLiteral("Cooperativa ")),
                      importo(minimo), QStringLiteral("X")});
        ds->aggiungi({QDate(2027, 3, 2), senzaSpazi(255), senzaSpazi(255), importo(massimo), QString()});
        ds->aggiungi({QDate(2027, 3, 3), QStringLiteral("Tassa"), QStringLiteral("Comune"), importo(minimo), QString()});
        r.aggiungiSorgente(ds);
        return r;
    }

    // RepRubrica: a counterpart with every field at its width, and one with the address, city,
    // postcode and province empty.
    static Report rubrica()
    {
        Report r = delProgramma(QStringLiteral("RepRubrica"));
        r.variabili().imposta(QStringLiteral("Des"), QStringLiteral("Tutte"));
        r.variabili().imposta(QStringLiteral("Tipo"), lungo(50));
        const QStringList campi{"ID", "DENOMINAZIONE", "INDIRIZZO", "CITTA", "PROVINCIA", "CAP", "TELLAVORO", "TELCASA",
                                "FAX", "CEL1", "CEL2", "EMAIL1", "EMAIL2", "INSTANTMESSENGER", "EXTRA", "WEB", "TIPO",
                                "RECAPITO"};
        auto ds = std::make_shared<TabellaDati>(QStringLiteral("DSRubrica"), campi);
        const QString telefono = QStringLiteral("+39 0212345678").leftJustified(15, QLatin1Char('9'));
        const QString indirizzo = lungo(255, QStringLiteral("Via ")), citta = lungo(100);
        ds->aggiungi({1, lungo(255, QStringLiteral("Società ")), indirizzo, citta, QStringLiteral("MI"), QStringLiteral("20100"),
                      telefono, telefono, telefono, telefono, telefono, senzaSpazi(255, QStringLiteral("@esempio.it")),
                      senzaSpazi(255, QStringLiteral("@esempio.it")), senzaSpazi(255), lungo(2000, QStringLiteral("Nota ")),
                      senzaSpazi(255, QStringLiteral(".it")), lungo(50),
                      StampaRubrica::recapito(indirizzo, QStringLiteral("20100"), citta, QStringLiteral("MI"))});
        ds->aggiungi({2, QStringLiteral("Bar Però"), QString(), QString(), QString(), QString(), QString(), QString(),
                      QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
                      QStringLiteral("Fornitore"), StampaRubrica::recapito({}, {}, {}, {})});
        r.aggiungiSorgente(ds);
        return r;
    }

    // RepStatistiche: twelve months of the most negative amounts, a summary row with the longest
    // name, the general summary the same.
    static Report statistiche()
    {
        Report r = delProgramma(QStringLiteral("RepStatistiche"));
        r.variabili().imposta(QStringLiteral("TITOLO1"), QStringLiteral("STATISTICHE 2027"));
        r.variabili().imposta(QStringLiteral("TITOLO2"), QStringLiteral("GRAFICO STATISTICHE 2027"));
        r.variabili().imposta(QStringLiteral("TITOLO3"), QStringLiteral("RIEPILOGO 2027"));
        r.variabili().imposta(QStringLiteral("Sito"), QStringLiteral("https://www.contabrio.it"));
        auto mesi = std::make_shared<TabellaDati>(QStringLiteral("DSStatische"),
                                                  QStringList{"Mese", "FuoriCassa", "EntrateCassa", "UsciteCassa", "EntrateBanca",
                                                              "UsciteBanca", "SaldoCassa", "SaldoBanca", "Saldo"});
        for (int m = 1; m <= 12; ++m) {
            QVector<QVariant> v{Statistiche::nomeMese(m).toUpper()};
            for (int k = 0; k < 8; ++k)
                v << importo(m % 2 ? minimo : massimo);
            mesi->aggiungi(v);
        }
        QStringList campi{QStringLiteral("Descrizione")};
        for (int m = 1; m <= 12; ++m)
            campi << Statistiche::nomeMese(m);
        campi << QStringLiteral("Totale");
        auto anno = std::make_shared<TabellaDati>(QStringLiteral("DSRiepilogo"), campi);
        for (const QString &nome : {lungo(255, QStringLiteral("Affitto ")), senzaSpazi(255), QStringLiteral("Caffè")}) {
            QVector<QVariant> v{nome};
            for (int m = 0; m <= 12; ++m)
                v << importo(minimo);
            anno->aggiungi(v);
        }
        auto generale = std::make_shared<TabellaDati>(QStringLiteral("DSRiepilogoGenerale"), QStringList{"Descrizione", "Saldo"});
        generale->aggiungi({lungo(255, QStringLiteral("Affitto ")), importo(minimo)});
        generale->aggiungi({senzaSpazi(255), importo(massimo)});
        r.aggiungiSorgente(mesi);
        r.aggiungiSorgente(anno);
        r.aggiungiSorgente(generale);
        return r;
    }

    static Report report(const QString &nome)
    {
        if (nome == QLatin1String("RepPNota"))
            return pnota();
        if (nome == QLatin1String("RepScadenze"))
            return scadenze();
        if (nome == QLatin1String("RepRubrica"))
            return rubrica();
        return statistiche();
    }

    static Disegno disegna(const Documento &doc, int pagina)
    {
        Disegno d;
        Foglio foglio(doc.dimensioneMm(pagina), d);
        QPainter p(&foglio);
        doc.disegna(p, pagina, QRectF(QPointF(0, 0), doc.dimensioneMm(pagina) * mm));
        return d;
    }

    // Each drawn run belongs to the memo drawn at that point: the memos' texts in drawing order.
    struct Memo {
        QRectF area;
        QString testo;
        bool grafico = false;
    };
    static QVector<Memo> memo(const Documento &doc, int pagina)
    {
        QVector<Memo> m;
        const QStringList testi = doc.testi(pagina);
        int t = 0;
        for (const Documento::Comando &c : doc.pagina(pagina).comandi) {
            if (c.tipo == Documento::Comando::Tipo::Grafico)
                m.append({c.area, {}, true});
            else if (c.tipo == Documento::Comando::Tipo::Testo && !c.testo.isEmpty())
                m.append({c.area, testi.at(t++), false});
        }
        return m;
    }

    static QString descrivi(const Disegno::Testo &t)
    {
        return QStringLiteral("'%1' at %2,%3 mm (%4 x %5)")
            .arg(t.testo, mmTesto(t.area.left(), 2), mmTesto(t.area.top(), 2), mmTesto(t.area.width(), 2), mmTesto(t.area.height(), 2));
    }

    // The geometric checks of one page; the failures, one a line.
    static QStringList verifica(const Documento &doc, int pagina, const Margini &m)
    {
        QStringList errori;
        const Disegno d = disegna(doc, pagina);
        const QVector<Memo> memi = memo(doc, pagina);
        const QSizeF pg = doc.dimensioneMm(pagina) * mm;
        const QRectF stampabile(m.sinistro * mm, m.superiore * mm, pg.width() - (m.sinistro + m.destro) * mm,
                                pg.height() - (m.superiore + m.inferiore) * mm);
        auto dentro = [](const QRectF &fuori, const QRectF &r) {
            return r.left() >= fuori.left() - tolleranza && r.right() <= fuori.right() + tolleranza
                   && r.top() >= fuori.top() - tolleranza && r.bottom() <= fuori.bottom() + tolleranza;
        };
        // A run belongs to the memo being drawn when its text follows what that memo drew so far.
        QVector<int> proprietario;
        int k = 0;
        qsizetype letto = 0;
        for (const Disegno::Testo &t : d.testi) {
            const QString cercato = t.testo.trimmed();
            qsizetype dove = -1;
            // A chart's labels lie within its area.
            auto suo = [&](const Memo &m) {
                return m.grafico ? m.area.contains(t.area.center()) : (dove = m.testo.indexOf(cercato, letto)) >= 0;
            };
            while (k < memi.size() && !suo(memi.at(k))) {
                ++k;
                letto = 0;
            }
            if (k >= memi.size()) {
                errori << QStringLiteral("drawn outside any memo: ") + descrivi(t);
                proprietario << -1;
                k = 0;
                letto = 0;
                continue;
            }
            if (dove >= 0)
                letto = dove + cercato.size();
            proprietario << k;
            if (!t.taglio.isEmpty() && !dentro(t.taglio, t.area) && t.area.intersects(t.taglio))
                errori << QStringLiteral("line cut by its memo's edge: ") + descrivi(t);
            if (t.taglio.isEmpty() || t.area.intersects(t.taglio)) {
                if (!dentro(memi.at(k).area, t.area))
                    errori << QStringLiteral("out of its memo (%1 x %2 mm at %3,%4): ")
                                  .arg(mmTesto(memi.at(k).area.width(), 2), mmTesto(memi.at(k).area.height(), 2),
                                       mmTesto(memi.at(k).area.left(), 2), mmTesto(memi.at(k).area.top(), 2))
                                  + descrivi(t);
                if (!dentro(stampabile, t.area))
                    errori << QStringLiteral("outside the printable area: ") + descrivi(t);
            }
        }
        auto visibile = [](const Disegno::Testo &t) { return t.taglio.isEmpty() || t.area.intersects(t.taglio); };
        for (int a = 0; a < d.testi.size(); ++a) {
            if (!visibile(d.testi.at(a)))
                continue;
            const QRectF ra = d.testi.at(a).area.adjusted(tolleranza, tolleranza, -tolleranza, -tolleranza);
            for (int b = a + 1; b < d.testi.size(); ++b)
                if (visibile(d.testi.at(b)) && ra.intersects(d.testi.at(b).area)
                    && (proprietario.at(a) != proprietario.at(b) || proprietario.at(a) < 0))
                    errori << QStringLiteral("overlaps %1: ").arg(descrivi(d.testi.at(b))) + descrivi(d.testi.at(a));
            for (const auto &[l, spessore] : d.linee) {
                const QRectF rl = QRectF(l.p1(), l.p2()).normalized().adjusted(-spessore / 2, -spessore / 2, spessore / 2, spessore / 2);
                if (ra.intersects(rl))
                    errori << QStringLiteral("crosses the rule from %1,%2 to %3,%4 mm: ")
                                  .arg(mmTesto(l.x1()), mmTesto(l.y1()), mmTesto(l.x2()), mmTesto(l.y2()))
                                  + descrivi(d.testi.at(a));
            }
        }
        for (const auto &[l, spessore] : d.linee)
            if (!dentro(stampabile, QRectF(l.p1(), l.p2()).normalized()))
                errori << QStringLiteral("rule outside the printable area: %1,%2 to %3,%4 mm")
                              .arg(mmTesto(l.x1()), mmTesto(l.y1()), mmTesto(l.x2()), mmTesto(l.y2()));
        return errori;
    }

    // The drawn texts, one a line: page, box in mm, font, text.
    static QString elenco(const Documento &doc)
    {
        QString out;
        for (int p = 0; p < doc.pagine(); ++p) {
            out += QStringLiteral("pagina %1\n").arg(p + 1);
            for (const Disegno::Testo &t : disegna(doc, p).testi) {
                if (!t.taglio.isEmpty() && !t.area.intersects(t.taglio))
                    continue;
                const QFont &f = t.carattere;
                out += QStringLiteral("%1 %2 %3x%4 %5 %6%7 | %8\n")
                           .arg(mmTesto(t.area.left()), mmTesto(t.area.top()), mmTesto(t.area.width()), mmTesto(t.area.height()),
                                f.family(), QString::number(f.pixelSize() / 10.0), f.bold() ? QStringLiteral(" grassetto") : QString(),
                                t.testo);
            }
        }
        return out;
    }

    QString pdftotext(const QString &pdf)
    {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
        if (!p.waitForFinished(30000) || p.exitCode() != 0)
            return QStringLiteral("ERRORE ") + QString::fromUtf8(p.readAllStandardError());
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase() { QVERIFY(dir.isValid()); }

    void layout_data()
    {
        QTest::addColumn<QString>("nome");
        for (const char *n : {"RepPNota", "RepScadenze", "RepRubrica", "RepStatistiche"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }

    // Every drawn text inside its memo and the printable area, clear of every other and of the rules.
    void layout()
    {
        QFETCH(QString, nome);
        const Report r = report(nome);
        const auto doc = r.prepara();
        QVERIFY(doc->pagine() > 0);
        QStringList errori;
        // The statistics' four sections (of their own margins) take a page each.
        const QVector<SezioneLayout> &sezioni = r.layout().sezioni;
        if (sezioni.size() > 1)
            QCOMPARE(doc->pagine(), int(sezioni.size()));
        for (int p = 0; p < doc->pagine(); ++p) {
            const SezioneLayout &s = sezioni.at(sezioni.size() > 1 ? p : 0);
            for (const QString &e : verifica(*doc, p, {s.sinistro, s.superiore, s.destro, s.inferiore}))
                errori << QStringLiteral("page %1: ").arg(p + 1) + e;
        }
        for (const QString &t : doc->testiTroppoLarghi())
            errori << QStringLiteral("wider than its memo: ") + t;
        QVERIFY2(errori.isEmpty(), qPrintable(errori.mid(0, 30).join(QLatin1Char('\n'))));
    }

    // The drawn items as expected, so that a change shows in the file's difference.
    void attesi_data() { layout_data(); }
    void attesi()
    {
        QFETCH(QString, nome);
        const QString elencato = elenco(*report(nome).prepara());
        const QString file = QStringLiteral(CONTABRIO_SORGENTI "/tests/reports/attesi/") + nome + QStringLiteral(".txt");
        if (qEnvironmentVariableIsSet("CONTABRIO_AGGIORNA_ATTESI")) {
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(elencato.toUtf8());
        }
        QFile f(file);
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(file));
        const QStringList attese = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'));
        const QStringList viste = elencato.split(QLatin1Char('\n'));
        for (int i = 0; i < std::max(attese.size(), viste.size()); ++i)
            QVERIFY2(attese.value(i) == viste.value(i),
                     qPrintable(QStringLiteral("%1 line %2\nexpected: %3\ndrawn:    %4\n(CONTABRIO_AGGIORNA_ATTESI=1 rewrites it)")
                                    .arg(file).arg(i + 1).arg(attese.value(i), viste.value(i))));
    }

    // The PDF reads back as the words drawn: no ligature stands for its letters, no letter is lost.
    void testoDelPdf_data() { layout_data(); }
    void testoDelPdf()
    {
        QFETCH(QString, nome);
        const auto doc = report(nome).prepara();
        const QString file = dir.filePath(nome + QStringLiteral(".pdf"));
        doc->scriviPdf(file, QStringLiteral("Contabrio"));
        const QString estratto = pdftotext(file);
        QVERIFY2(!estratto.startsWith(QLatin1String("ERRORE")), qPrintable(estratto));
        static const QRegularExpression legature(QStringLiteral("[\\x{FB00}-\\x{FB06}]"));
        QVERIFY2(!estratto.contains(legature), "a ligature extracts in place of its letters");
        QSet<QString> parole;
        for (const QString &p : estratto.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
            parole.insert(p);
        int viste = 0;
        for (int p = 0; p < doc->pagine(); ++p)
            for (const Disegno::Testo &t : disegna(*doc, p).testi)
                for (const QString &w : t.testo.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                    // A word wrapped inside itself extracts in two pieces: look for each whole word only.
                    if (w.size() > 12 || w.endsWith(QStringLiteral("…")))
                        continue;
                    QVERIFY2(parole.contains(w), qPrintable(QStringLiteral("'%1' of '%2' is not in the PDF's text").arg(w, t.testo)));
                    ++viste;
                }
        QVERIFY(viste > 20);
        for (const char *w : {"Cooperativa", "Affitto", "Attività", "Efficienza", "Fluttuazione"})
            QVERIFY2(estratto.contains(QString::fromUtf8(w)), w);
    }
};

QTEST_MAIN(TestLayout)
#include "test_layout.moc"
