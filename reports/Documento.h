#pragma once
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QPen>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>
#include <memory>

class QPagedPaintDevice;
class QPainter;

// The series of a chart as prepared from its data source.
struct DatiGrafico {
    struct Serie {
        QString titolo;
        QColor colore;
        double spessore = 1; // points
        QVector<double> valori;
    };
    QStringList etichette;
    QVector<Serie> serie;
    bool legenda = true;
    int carattere = 0; // index into the document's fonts
};

// A prepared report: its pages, each the bands placed on it, painted the same way on the preview,
// the printer and the PDF writer. Coordinates are drawing units of a tenth of a point (720 per inch).
class Documento {
public:
    static constexpr double unitaPerMm = 720.0 / 25.4;
    // In a text, where the page number and the page count go.
    static constexpr QChar segnoPagina = QChar(0xE000);
    static constexpr QChar segnoTotalePagine = QChar(0xE001);

    struct Comando {
        enum class Tipo { Testo, Linea, Riquadro, Immagine, Grafico };
        Tipo tipo = Tipo::Testo;
        QRectF area;            // a line runs from the top left to the bottom right corner
        QString testo;
        int carattere = 0;      // index into caratteri()
        int opzioni = 0;        // Qt::AlignmentFlag | Qt::TextFlag
        QColor colore, sfondo;
        QPen penna;             // lines, boxes, frames
        quint8 lati = 0;        // frame sides: 1 left, 2 top, 4 right, 8 bottom
        bool taglia = false;    // clipped to its area
        bool numeri = false;    // holds the page number or count
        bool riga = false;      // a single line drawn from its baseline origin `punto` (no layout when painted)
        QPointF punto;
        int risorsa = -1;       // image or chart index
    };
    struct Pagina {
        QSizeF dimensione; // mm, as printed
        QVector<Comando> comandi;
    };

    int pagine() const { return int(m_pagine.size()); }
    // Page i with its drawing commands (made afresh from the bands placed on it).
    Pagina pagina(int i) const;
    QSizeF dimensioneMm(int i) const { return m_pagine.at(i).dimensione; }

    // Paints page i filling the rectangle (device coordinates of the painter).
    void disegna(QPainter &p, int i, const QRectF &destinazione) const;
    // Pages da..a (0-based, both included) on a printer or PDF writer, one device page each, sized as the report's page.
    void disegnaSu(QPagedPaintDevice &dispositivo, int da = 0, int a = -1) const;
    // Writes the whole document as a PDF file with its fonts embedded; the file appears only once
    // complete. Throws std::runtime_error when it cannot be written.
    void scriviPdf(const QString &percorso, const QString &creatore, const QString &titolo = {}) const;

    // The texts of a page as printed, in drawing order (for finding and for checks).
    QStringList testi(int i) const;
    // Areas of the texts on page i that contain the text sought (any case).
    QVector<QRectF> trova(int i, const QString &cercato) const;
    // Texts that did not fit the width of their single-line memo (an amount cut).
    const QStringList &testiTroppoLarghi() const { return m_troppoLarghi; }

    // Building (used by the report's preparation). A band's drawing is kept once as a mould; each
    // placed band holds only its position, its growth and its texts.
    struct Stampo {
        struct Pezzo {
            Comando comando;      // area relative to the band's top left corner
            int testo = -1;       // the text slot it prints; -1 for a fixed drawing
            bool allunga = false; // grows with the band
        };
        QVector<Pezzo> pezzi;
    };
    struct Posata {
        int stampo = 0;
        float x = 0, y = 0, crescita = 0;
        QVector<QString> testi;
        QVector<float> larghezze; // of a text on one line; -1 when it takes more lines
    };
    int aggiungiCarattere(const QFont &f);
    const QVector<QFont> &caratteri() const { return m_caratteri; }
    int aggiungiImmagine(const QImage &i);
    int aggiungiGrafico(const DatiGrafico &g);
    int aggiungiStampo(const Stampo &s);
    void nuovaPagina(const QSizeF &dimensioneMm);
    void colloca(Posata p); // on the last page
    void segnalaTroppoLargo(const QString &testo) { m_troppoLarghi.append(testo); }

private:
    struct PaginaPosata {
        QSizeF dimensione;
        QVector<Posata> bande;
    };
    struct Pennello;
    QByteArray pdf(int da, int a, const QString &creatore, const QString &titolo, bool propri) const;
    void disegna(QPainter &p, int i, const QRectF &destinazione, const QVector<QFont> &caratteri) const;
    void disegnaSu(QPagedPaintDevice &dispositivo, int da, int a, const QVector<QFont> &caratteri) const;
    QByteArray pdf(const QString &creatore, const QString &titolo) const;
    QString testoStampato(const Comando &c, int pagina) const;
    void disegna(Pennello &stato, const Comando &c, int pagina) const;
    // The commands of a placed band, appended to `comandi`.
    void espandi(const Posata &b, QVector<Comando> &comandi) const;
    QVector<PaginaPosata> m_pagine;
    QVector<Stampo> m_stampi;
    QVector<QFont> m_caratteri;
    QVector<QPair<double, double>> m_linee; // ascent and descent of each font
    QVector<QImage> m_immagini;
    QVector<DatiGrafico> m_grafici;
    QStringList m_troppoLarghi;
};
