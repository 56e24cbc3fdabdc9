#include "journal/EsportaXLS.h"
#include "platform/ScritturaFile.h"
#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QIODevice>
#include <QXmlStreamWriter>
#include <stdexcept>

namespace EsportaXLS {

namespace {

constexpr int colonne = 10;
constexpr int righeTestata = 6; // title, period, bank, boxes, captions, carried forward
// Rows between two calls of the progress: often enough for a smooth bar, rare enough to cost nothing.
constexpr int passoAvanzamento = 500;

// Column widths in millimetres: date, operation and counterpart, bank, then seven amount columns
// wide enough for the widest amount of the range in the currency format ("-999.999.999,99 €" at
// Tahoma 8 takes about 25 mm, a reader's cell its padding on top).
constexpr double larghezze[colonne] = {23.5, 96.6, 49.6, 30, 30, 30, 30, 30, 30, 30};

QString punti(double millimetri) { return QString::number(millimetri * 72.0 / 25.4, 'f', 2); }

// The exact amount as the sheet's numbers are written: "." before the decimals, no grouping,
// no trailing zeros (1234.5, -3, 0).
QString numero(Importo v)
{
    const qint64 d = v.decimillesimi();
    const quint64 a = d < 0 ? quint64(-(d + 1)) + 1 : quint64(d);
    QString s = QString::number(a / Importo::scala);
    if (const quint64 resto = a % Importo::scala) {
        QString decimali = QStringLiteral("%1").arg(resto, 4, 10, QLatin1Char('0'));
        while (decimali.endsWith(QLatin1Char('0')))
            decimali.chop(1);
        s += QLatin1Char('.') + decimali;
    }
    return d < 0 ? QLatin1Char('-') + s : s;
}

// The program's currency format ("1.234,56 €"): the format's own "," groups thousands and "."
// precedes the decimals; the spreadsheet shows them with the reader's separators.
const QString formatoValuta = QStringLiteral("#,##0.00 \"\u20AC\"");

// The lines a wrapped text takes in a column, measured as a spreadsheet shows it: the sheet's
// Tahoma stands in as DejaVu Sans (wider than the Condensed cut the reports use, so that the count
// errs on the side of room), broken between words, a word wider than the column across lines.
class Righe {
public:
    Righe() : m_fm(carattere()) {}
    int conta(const QString &testo, double larghezzaPunti)
    {
        const double larghezza = larghezzaPunti - 2 * rientro;
        int righe = 1;
        double riga = 0, parola = 0, spazio = this->larghezza(QLatin1Char(' '));
        for (QChar c : testo) {
            if (c == QLatin1Char('\n')) {
                ++righe;
                riga = parola = 0;
            } else if (c.isSpace()) {
                riga += parola;
                parola = 0;
                if (riga > 0)
                    riga += spazio;
            } else {
                const double w = this->larghezza(c);
                if (riga > 0 && riga + parola + w > larghezza) {
                    ++righe; // the word goes to the next line
                    riga = 0;
                }
                if (parola + w > larghezza) {
                    ++righe; // a word wider than the column breaks inside
                    parola = 0;
                }
                parola += w;
            }
        }
        return righe;
    }
    // A row's height in points for that many lines of the sheet's 8-point text.
    static double altezza(int righe) { return std::max(altezzaMinima, righe * interlinea + 3); }

private:
    static constexpr double rientro = 2;      // a cell's inner margin, points
    static constexpr double interlinea = 9.5; // an 8-point line, points
    static constexpr double altezzaMinima = 12.75;
    static QFont carattere()
    {
        QFont f(QStringLiteral("DejaVu Sans"));
        f.setPixelSize(80); // tenths of a point
        f.setKerning(false);
        f.setStyleStrategy(QFont::PreferNoShaping);
        return f;
    }
    double larghezza(QChar c)
    {
        auto i = m_larghezze.constFind(c);
        if (i == m_larghezze.constEnd())
            i = m_larghezze.insert(c, m_fm.horizontalAdvance(c) / 10.0);
        return *i;
    }
    QFontMetricsF m_fm;
    QHash<QChar, double> m_larghezze;
};

class Foglio {
public:
    // The writer fills a text that goes to the device, encoded, every few rows: one conversion and
    // one device write per chunk instead of one per element.
    explicit Foglio(QIODevice &d) : uscita(d), x(&testo) { testo.reserve(1 << 20); }

    void inizio(int righe)
    {
        testo.append(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"));
        x.writeProcessingInstruction(QStringLiteral("mso-application"), QStringLiteral("progid=\"Excel.Sheet\""));
        x.writeStartElement(QStringLiteral("Workbook"));
        x.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
        x.writeAttribute(QStringLiteral("xmlns:o"), QStringLiteral("urn:schemas-microsoft-com:office:office"));
        x.writeAttribute(QStringLiteral("xmlns:x"), QStringLiteral("urn:schemas-microsoft-com:office:excel"));
        x.writeAttribute(QStringLiteral("xmlns:ss"), QStringLiteral("urn:schemas-microsoft-com:office:spreadsheet"));
        x.writeAttribute(QStringLiteral("xmlns:html"), QStringLiteral("http://www.w3.org/TR/REC-html40"));
        stili();
        x.writeStartElement(QStringLiteral("Worksheet"));
        x.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Prima Nota"));
        // The header block (period, bank, the boxes, the captions, what is carried forward) printed
        // again at the top of every page.
        x.writeStartElement(QStringLiteral("Names"));
        x.writeEmptyElement(QStringLiteral("NamedRange"));
        x.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Print_Titles"));
        x.writeAttribute(QStringLiteral("ss:RefersTo"), QStringLiteral("='Prima Nota'!R2:R%1").arg(righeTestata));
        x.writeEndElement();
        x.writeStartElement(QStringLiteral("Table"));
        x.writeAttribute(QStringLiteral("ss:ExpandedColumnCount"), QString::number(colonne));
        x.writeAttribute(QStringLiteral("ss:ExpandedRowCount"), QString::number(righe));
        x.writeAttribute(QStringLiteral("x:FullColumns"), QStringLiteral("1"));
        x.writeAttribute(QStringLiteral("x:FullRows"), QStringLiteral("1"));
        for (double l : larghezze) {
            x.writeEmptyElement(QStringLiteral("Column"));
            x.writeAttribute(QStringLiteral("ss:Width"), punti(l));
        }
    }

    void testata(const Testata &t)
    {
        riga(10);
        cella(QStringLiteral("Prima Nota"), QStringLiteral("Titolo"), colonne - 1);
        x.writeEndElement();

        riga(4.5);
        cella(QStringLiteral("Periodo :"), QStringLiteral("Etichetta"));
        cella(t.periodo, QStringLiteral("Grigio"), 2);
        x.writeEndElement();
        riga(4.5);
        cella(QStringLiteral("Banca :"), QStringLiteral("Etichetta"));
        cella(t.banca, QStringLiteral("Grigio"), 2);
        x.writeEndElement();

        // "CASSA", "BANCA", "SALDO" over the cash, bank and balance pairs of columns.
        riga(5.8);
        int colonna = 5;
        for (const char *gruppo : {"CASSA", "BANCA", "SALDO"}) {
            cella(QString::fromLatin1(gruppo), QStringLiteral("Riquadro"), 1, colonna);
            colonna += 2;
        }
        x.writeEndElement();
        riga(5.8);
        for (const char *didascalia : {"Data", "Operazione", "Banca", "Fuori Cassa", "Entrate", "Uscite", "Entrate",
                                       "Uscite", "Cassa", "Banca"})
            cella(QString::fromLatin1(didascalia), QStringLiteral("Riquadro"));
        x.writeEndElement();

        // The carried-forward row, with the line under it across every column.
        riga(6);
        cella(QStringLiteral("Riporti del periodo precedente :"), QStringLiteral("Riporto"), 2);
        importo(t.ripFuoriCassa, QStringLiteral("RiportoImporto"));
        for (int i = 0; i < 4; ++i)
            vuota(QStringLiteral("Riporto"));
        importo(t.saldoMCassa, QStringLiteral("RiportoImporto"));
        importo(t.saldoMBanca, QStringLiteral("RiportoImporto"));
        x.writeEndElement();
    }

    void movimento(const RigaTotali &r)
    {
        // The height of its longest wrapped text: a reader that keeps the height written shows
        // every line, and no line covers the next row.
        const QString operazione = r.operazioneControparte();
        const int linee = std::max(m_righe.conta(operazione, larghezze[1] * 72.0 / 25.4),
                                   m_righe.conta(r.Banca, larghezze[2] * 72.0 / 25.4));
        x.writeStartElement(QStringLiteral("Row"));
        x.writeAttribute(QStringLiteral("ss:AutoFitHeight"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("ss:Height"), QString::number(Righe::altezza(linee), 'f', 2));
        if (r.Data.isValid()) {
            inizioCella(QStringLiteral("Giorno"));
            dato(QStringLiteral("DateTime"), r.Data.toString(QStringLiteral("yyyy-MM-dd'T00:00:00.000'")));
        } else {
            vuota(QStringLiteral("Giorno"));
        }
        cella(operazione, QStringLiteral("Testo"));
        cella(r.Banca, QStringLiteral("Testo"));
        for (Importo v : {r.FuoriCassa, r.CassaAvere, r.CassaDare, r.BancaAvere, r.BancaDare, r.SaldoCassa, r.SaldoBanca})
            importo(v, QStringLiteral("Importo"));
        x.writeEndElement();
    }

    void fine()
    {
        x.writeEndElement(); // Table
        x.writeStartElement(QStringLiteral("WorksheetOptions"));
        x.writeAttribute(QStringLiteral("xmlns"), QStringLiteral("urn:schemas-microsoft-com:office:excel"));
        x.writeStartElement(QStringLiteral("PageSetup"));
        x.writeEmptyElement(QStringLiteral("Layout"));
        x.writeAttribute(QStringLiteral("x:Orientation"), QStringLiteral("Landscape"));
        x.writeEmptyElement(QStringLiteral("PageMargins"));
        const QString margine = QString::number(10 / 25.4, 'f', 4); // 10 mm, in inches
        for (const char *lato : {"x:Bottom", "x:Left", "x:Right", "x:Top"})
            x.writeAttribute(QString::fromLatin1(lato), margine);
        x.writeEndElement(); // PageSetup
        // Printed on A4, the ten columns fitted to the page's width, as many pages high as needed.
        x.writeEmptyElement(QStringLiteral("FitToPage"));
        x.writeStartElement(QStringLiteral("Print"));
        x.writeTextElement(QStringLiteral("ValidPrinterInfo"), QString());
        x.writeTextElement(QStringLiteral("PaperSizeIndex"), QStringLiteral("9"));
        x.writeTextElement(QStringLiteral("FitWidth"), QStringLiteral("1"));
        x.writeTextElement(QStringLiteral("FitHeight"), QStringLiteral("0"));
        x.writeEndElement(); // Print
        x.writeEndElement(); // WorksheetOptions
        x.writeEndElement(); // Worksheet
        x.writeEndElement(); // Workbook
        x.writeEndDocument();
        svuota();
    }

    // Hands what was written so far to the device; false when the device did not take it all.
    bool svuota()
    {
        const QByteArray utf8 = testo.toUtf8();
        testo.resize(0); // keeps the room for the next chunk
        if (!ScritturaFile::scriviTutto(uscita, utf8))
            riuscito = false;
        return riuscito;
    }

    bool errore() const { return !riuscito; }

private:
    // One cell style; elements in the order the format lists them (alignment, borders, font, number format).
    struct Stile {
        const char *id;
        const char *allineamento = nullptr; // horizontal; "Justify" also wraps
        const char *bordi = "";             // "B" bottom, "LRTB" a frame
        const char *font = "Tahoma";
        int corpo = 8;
        bool grassetto = false;
        const char *colore = nullptr;
        QString formato;
    };

    void stili()
    {
        const Stile elenco[] = {
            {"Default"},
            {"Titolo", "Center", "B", "Verdana", 22},
            {"Etichetta", nullptr, "", "Tahoma", 8, true},
            {"Grigio", nullptr, "", "Tahoma", 8, false, "#808080"},
            {"Riquadro", "Center", "LRTB", "Tahoma", 10, true},
            {"Riporto", nullptr, "B", "Tahoma", 8, true},
            {"RiportoImporto", "Right", "B", "Tahoma", 8, false, nullptr, formatoValuta},
            {"Giorno", "Left", "", "Tahoma", 8, false, nullptr, QStringLiteral("dd/mm/yyyy")},
            {"Testo", "Justify"},
            {"Importo", "Right", "", "Tahoma", 8, false, nullptr, formatoValuta},
        };
        x.writeStartElement(QStringLiteral("Styles"));
        for (const Stile &st : elenco)
            stile(st);
        x.writeEndElement();
    }

    void stile(const Stile &st)
    {
        const QString id = QString::fromLatin1(st.id);
        x.writeStartElement(QStringLiteral("Style"));
        x.writeAttribute(QStringLiteral("ss:ID"), id);
        if (id == QLatin1String("Default"))
            x.writeAttribute(QStringLiteral("ss:Name"), QStringLiteral("Normal"));
        x.writeEmptyElement(QStringLiteral("Alignment"));
        if (st.allineamento)
            x.writeAttribute(QStringLiteral("ss:Horizontal"), QString::fromLatin1(st.allineamento));
        x.writeAttribute(QStringLiteral("ss:Vertical"), QStringLiteral("Top"));
        if (st.allineamento && qstrcmp(st.allineamento, "Justify") == 0)
            x.writeAttribute(QStringLiteral("ss:WrapText"), QStringLiteral("1"));
        if (*st.bordi) {
            x.writeStartElement(QStringLiteral("Borders"));
            for (const char *lato = st.bordi; *lato; ++lato) {
                x.writeEmptyElement(QStringLiteral("Border"));
                x.writeAttribute(QStringLiteral("ss:Position"), *lato == 'L'   ? QStringLiteral("Left")
                                                                : *lato == 'R' ? QStringLiteral("Right")
                                                                : *lato == 'T' ? QStringLiteral("Top")
                                                                               : QStringLiteral("Bottom"));
                x.writeAttribute(QStringLiteral("ss:LineStyle"), QStringLiteral("Continuous"));
                x.writeAttribute(QStringLiteral("ss:Weight"), QStringLiteral("1"));
            }
            x.writeEndElement();
        }
        x.writeEmptyElement(QStringLiteral("Font"));
        x.writeAttribute(QStringLiteral("ss:FontName"), QString::fromLatin1(st.font));
        x.writeAttribute(QStringLiteral("ss:Size"), QString::number(st.corpo));
        if (st.grassetto)
            x.writeAttribute(QStringLiteral("ss:Bold"), QStringLiteral("1"));
        if (st.colore)
            x.writeAttribute(QStringLiteral("ss:Color"), QString::fromLatin1(st.colore));
        if (!st.formato.isEmpty()) {
            x.writeEmptyElement(QStringLiteral("NumberFormat"));
            x.writeAttribute(QStringLiteral("ss:Format"), st.formato);
        }
        x.writeEndElement();
    }

    void riga(double altezza)
    {
        x.writeStartElement(QStringLiteral("Row"));
        x.writeAttribute(QStringLiteral("ss:AutoFitHeight"), QStringLiteral("0"));
        x.writeAttribute(QStringLiteral("ss:Height"), punti(altezza));
    }

    void inizioCella(const QString &stile, int unite = 0, int colonna = 0)
    {
        x.writeStartElement(QStringLiteral("Cell"));
        if (colonna > 0)
            x.writeAttribute(QStringLiteral("ss:Index"), QString::number(colonna));
        if (unite > 0)
            x.writeAttribute(QStringLiteral("ss:MergeAcross"), QString::number(unite));
        x.writeAttribute(QStringLiteral("ss:StyleID"), stile);
    }

    // Writes the Data element and closes the cell.
    void dato(const QString &tipo, const QString &valore)
    {
        x.writeStartElement(QStringLiteral("Data"));
        x.writeAttribute(QStringLiteral("ss:Type"), tipo);
        x.writeCharacters(valore);
        x.writeEndElement();
        x.writeEndElement();
    }

    // An empty text leaves the cell without data.
    void cella(const QString &testo, const QString &stile, int unite = 0, int colonna = 0)
    {
        inizioCella(stile, unite, colonna);
        if (testo.isEmpty())
            x.writeEndElement();
        else
            dato(QStringLiteral("String"), testo);
    }

    void importo(Importo v, const QString &stile)
    {
        inizioCella(stile);
        dato(QStringLiteral("Number"), numero(v));
    }

    void vuota(const QString &stile)
    {
        inizioCella(stile);
        x.writeEndElement();
    }

    QIODevice &uscita;
    QString testo;
    QXmlStreamWriter x;
    bool riuscito = true;
    Righe m_righe;
};

} // namespace

QString nomeProposto(const QString &mese, int anno, const QDate &inizio, const QDate &fine)
{
    if (!mese.isEmpty())
        return QStringLiteral("Prima Nota %1 %2").arg(anno).arg(mese);
    const QString forma = QStringLiteral("dd-MM-yyyy");
    return QStringLiteral("Prima Nota %1 - %2").arg(inizio.toString(forma), fine.toString(forma));
}

QString percorsoFile(const QString &scelto)
{
    if (scelto.endsWith(QLatin1String(".xls"), Qt::CaseInsensitive))
        return scelto;
    return scelto + QLatin1String(".xls");
}

// Both cases: on this system file names are told apart by case.
QString filtro() { return QStringLiteral("XLS|*.XLS *.xls"); }

bool scrivi(QIODevice &uscita, const RigheTotali &righe, const Testata &testata,
            const Avanzamento &avanzamento)
{
    const int totali = int(righe.size());
    Foglio foglio(uscita);
    foglio.inizio(righeTestata + totali);
    foglio.testata(testata);
    for (int i = 0; i < totali; ++i) {
        if (i % passoAvanzamento == 0) {
            if (!foglio.svuota())
                break;
            if (avanzamento && !avanzamento(i, totali))
                return false;
        }
        foglio.movimento(righe[i]);
    }
    if (!foglio.errore())
        foglio.fine();
    if (foglio.errore())
        throw std::runtime_error(uscita.errorString().toStdString());
    if (avanzamento)
        avanzamento(totali, totali);
    return true;
}

bool scrivi(const QString &percorso, const RigheTotali &righe, const Testata &testata,
            const Avanzamento &avanzamento)
{
    return ScritturaFile::scrivi(percorso, [&](QIODevice &file) { return scrivi(file, righe, testata, avanzamento); });
}

} // namespace EsportaXLS
