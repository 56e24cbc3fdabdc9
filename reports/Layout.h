#pragma once
#include <QColor>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVector>

// A report layout as its data file describes it (see reports/README.md). Lengths in millimetres,
// font sizes and line widths in points.

struct CarattereLayout {
    QString famiglia = QStringLiteral("Tahoma"); // the layout's name; Caratteri maps it to an installed font
    double punti = 8;
    bool grassetto = false, corsivo = false, sottolineato = false;
};

struct CorniceLayout {
    bool sinistra = false, sopra = false, destra = false, sotto = false;
    double spessore = 0.5; // points
    QColor colore = Qt::black;
    Qt::PenStyle stile = Qt::SolidLine;
    bool presente() const { return sinistra || sopra || destra || sotto; }
};

struct SerieLayout {
    QString titolo, campo;
    QColor colore; // invalid: a colour of the chart's own palette
    double spessore = 1; // points
};

struct ElementoLayout {
    enum class Tipo { Testo, Linea, Riquadro, Immagine, Grafico };
    Tipo tipo = Tipo::Testo;
    QRectF area; // within the band; a line runs from the top left to the bottom right corner

    // Testo: literal text with [Variabile], [DS."CAMPO"], [SUM(DS."CAMPO")], [Page#], [TotalPages#], [Date].
    QString testo;
    CarattereLayout carattere;
    QColor colore = Qt::black, sfondo; // no fill when sfondo is invalid
    Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignTop;
    bool aCapo = false;    // wraps at the memo's width
    bool cresce = false;   // the band grows to show the whole text
    bool estendi = false;  // stretched to the height of the band as it grew (frames, column lines)
    // A text that does not fit ends with "…": on one line its first field is shortened so that
    // what follows it (a separator and another field) stays whole; in a memo that wraps without
    // growing, the last line that fits whole ends with it.
    bool ellissi = false;
    QString formato;       // "", "valuta" (1.234,56 €), "numero" (1.234,56), "data" (dd/mm/yyyy)
    bool zeroVuoto = false; // an amount of zero prints as nothing
    QString separatoreRighe; // this character in a value starts a new line
    double margine = 0.5;  // horizontal inner margin, mm
    double margineSopra = 0; // inner margin above the text, mm (clear of the rule above a row)
    CorniceLayout cornice;

    // Linea and Riquadro.
    double spessore = 0.5; // points
    Qt::PenStyle stile = Qt::SolidLine;

    // Immagine: a picture file beside the layout.
    QImage immagine;

    // Grafico: line series over the rows of a data source.
    QString sorgente, etichette;
    QVector<SerieLayout> serie;
    bool legenda = true;
};

struct BandaLayout {
    // Titolo: first page of its section only; Intestazione: top of every page; Dati: once per row
    // of its source (once when it names none); Piede: after the data band before it;
    // PiedePagina: bottom of every page.
    enum class Tipo { Titolo, Intestazione, Dati, Piede, PiedePagina };
    Tipo tipo = Tipo::Dati;
    QString nome, sorgente;
    double altezza = 0;
    QVector<ElementoLayout> elementi;
};

// A part of the report that starts on a new page, with its own page and bands.
struct SezioneLayout {
    QSizeF pagina{210, 297};    // width and height as printed (landscape: wider than high)
    double sinistro = 10, superiore = 10, destro = 10, inferiore = 10;
    QVector<BandaLayout> bande;
};

struct Layout {
    QString nome;
    QVector<SezioneLayout> sezioni;
    // What the preview offers beside print, zoom, page navigation and PDF export.
    bool trova = false, impostaPagina = true;

    // Reads a layout file; pictures are read from its folder. Throws std::runtime_error.
    static Layout daFile(const QString &percorso);
    static Layout daTesto(const QByteArray &json, const QString &cartellaImmagini);
    // "<cartellaProgramma>/reports/<nome>.json".
    static Layout delProgramma(const QString &cartellaProgramma, const QString &nome);
};
