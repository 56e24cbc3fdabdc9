/*
 * Holds a laid-out report and paints it on a screen, a printer or a PDF. Fonts, images, charts and
 * stamps are stored once and referred to by index; a page is a list of bands, each naming a stamp
 * plus its own position, texts and growth. Painting expands each band into commands and draws them
 * in the document's units, scaled to the target. A long PDF is drawn in parts by several threads
 * that only read the document, so it must not be changed meanwhile; the parts are then joined in
 * page order.
 */
#include "reports/Documento.h"
#include "reports/Caratteri.h"
#include "reports/Grafico.h"
#include "reports/Misura.h"
#include "reports/UnionePdf.h"
#include <QBuffer>
#include <QFileInfo>
#include <QThread>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include "platform/ScritturaFile.h"
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>
#include <atomic>
#include <thread>

// Equal fonts share one index. m_linee gets its entry together with m_caratteri, so the same index
// finds a font and its ascent and descent; the two lists must grow together.
int Documento::aggiungiCarattere(const QFont &f)
{
    for (int i = 0; i < m_caratteri.size(); ++i)
        if (m_caratteri.at(i) == f)
            return i;
    m_caratteri.append(f);
    const QFontMetricsF fm(f);
    m_linee.append({fm.ascent(), fm.descent()});
    return int(m_caratteri.size()) - 1;
}

int Documento::aggiungiImmagine(const QImage &i)
{
    // The cache key tells whether two images share the same pixel data without comparing pixels.
    // The same picture loaded twice has two keys and is stored twice.
    for (int k = 0; k < m_immagini.size(); ++k)
        if (m_immagini.at(k).cacheKey() == i.cacheKey())
            return k;
    m_immagini.append(i);
    return int(m_immagini.size()) - 1;
}

int Documento::aggiungiGrafico(const DatiGrafico &g)
{
    m_grafici.append(g);
    return int(m_grafici.size()) - 1;
}

int Documento::aggiungiStampo(const Stampo &s)
{
    m_stampi.append(s);
    return int(m_stampi.size()) - 1;
}

void Documento::nuovaPagina(const QSizeF &dimensioneMm) { m_pagine.append(PaginaPosata{dimensioneMm, {}}); }

// The band goes on the last page, so nuovaPagina() must have been called before.
void Documento::colloca(Posata p) { m_pagine.last().bande.append(std::move(p)); }

// Turns a band into commands in page coordinates. Each command is a copy of the stamp's, so the
// stamp stays unchanged for the other bands that use it.
void Documento::espandi(const Posata &b, QVector<Comando> &comandi) const
{
    for (const Stampo::Pezzo &pz : m_stampi.at(b.stampo).pezzi) {
        Comando c = pz.comando;
        if (pz.testo >= 0) {
            // An empty variable text drops its whole command, including any border lines around
            // it.
            c.testo = b.testi.at(pz.testo);
            if (c.testo.isEmpty())
                continue;
        }
        c.area.translate(b.x, b.y);
        // The growth is added before the text is placed, because bottom and centre alignment
        // depend on the final height.
        if (pz.allunga)
            c.area.setHeight(c.area.height() + b.crescita);
        if (pz.testo >= 0) {
            // A negative width marks a text without a ready single-line measure; it keeps its area
            // and is laid out when painted.
            if (const double l = b.larghezze.at(pz.testo); l >= 0) {
                // One line: its origin follows from its width, so painting needs no text layout.
                const auto [ascesa, discesa] = m_linee.at(c.carattere);
                // The point is the start of the baseline. With an area from x 100, 200 wide, and a
                // text 50 wide, right alignment gives 250 and centre 175. With top 0, height 20,
                // ascent 9 and descent 3, the baseline is at 17 for bottom, 13 for centre and 9
                // for top.
                const int a = c.opzioni;
                const double x = a & Qt::AlignRight ? c.area.right() - l
                               : a & Qt::AlignHCenter ? c.area.left() + (c.area.width() - l) / 2 : c.area.left();
                const double y = a & Qt::AlignBottom ? c.area.bottom() - discesa
                               : a & Qt::AlignVCenter ? c.area.top() + (c.area.height() - ascesa - discesa) / 2 + ascesa
                                                      : c.area.top() + ascesa;
                c.riga = true;
                c.punto = QPointF(x, y);
            }
        }
        comandi.append(std::move(c));
    }
}

// Expands the whole page at once, for callers that need its commands; painting expands band by
// band instead.
Documento::Pagina Documento::pagina(int i) const
{
    Pagina p{m_pagine.at(i).dimensione, {}};
    for (const Posata &b : m_pagine.at(i).bande)
        espandi(b, p.comandi);
    return p;
}

QString Documento::testoStampato(const Comando &c, int pagina) const
{
    if (!c.numeri)
        return c.testo;
    // Pages are numbered from 0 inside and from 1 in print: on page index 2 of 10, the marks
    // become 3 and 10. The total is read at this moment, so pages added later are counted too.
    QString t = c.testo;
    t.replace(segnoPagina, QString::number(pagina + 1));
    t.replace(segnoTotalePagine, QString::number(pagine()));
    return t;
}

// What the painter holds, so that fonts and pens are set only when they change.
struct Documento::Pennello {
    QPainter &p;
    const QVector<QFont> &caratteri;
    // No font has index -1, so the first text sets its font. The pen starts as NoPen, which must
    // agree with the pen the painter is given before this object is made.
    int carattere = -1;
    QPen penna = QPen(Qt::NoPen);
    void usa(const QPen &nuova)
    {
        if (nuova != penna) {
            penna = nuova;
            p.setPen(penna);
        }
    }
};

void Documento::disegna(QPainter &p, int i, const QRectF &destinazione) const { disegna(p, i, destinazione, m_caratteri); }

void Documento::disegna(QPainter &p, int i, const QRectF &destinazione, const QVector<QFont> &caratteri) const
{
    const PaginaPosata &pg = m_pagine.at(i);
    const QSizeF unita = pg.dimensione * unitaPerMm;
    p.save();
    p.translate(destinazione.topLeft());
    // From here on, commands are drawn in document units whatever the target's resolution; the
    // page's width and height are stretched separately to fill the destination.
    p.scale(destinazione.width() / unita.width(), destinazione.height() / unita.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(QRectF(QPointF(0, 0), unita), Qt::white);
    p.setPen(Qt::NoPen);
    Pennello stato{p, caratteri};
    // One list serves all the bands, cleared each time, so its memory is reused and only one band
    // is expanded at once.
    QVector<Comando> comandi;
    for (const Posata &b : pg.bande) {
        comandi.clear();
        espandi(b, comandi);
        for (const Comando &c : comandi)
            disegna(stato, c, i);
    }
    p.restore();
}

void Documento::disegna(Pennello &s, const Comando &c, int pagina) const
{
    QPainter &p = s.p;
    switch (c.tipo) {
    case Comando::Tipo::Testo: {
        const QString t = testoStampato(c, pagina);
        if (!t.isEmpty()) {
            if (c.carattere != s.carattere) {
                s.carattere = c.carattere;
                p.setFont(s.caratteri.at(s.carattere));
            }
            s.usa(QPen(c.colore));
            // A text with page numbers cannot use the ready point, because its final characters
            // are only known here.
            if (c.riga && !c.numeri) {
                p.drawText(c.punto, t);
            } else if (c.opzioni & Qt::TextWordWrap) {
                // Wrapped as the layout measured it (Impaginatore): the lines that grew the band
                // are the lines drawn.
                const RigheTesto righe(s.caratteri.at(c.carattere), t, c.area.width(), Qt::Alignment(c.opzioni));
                // The height left over by the lines: an area 30 high with lines of 24 leaves 6, so
                // they start 6 lower for bottom alignment and 3 lower for centre. It is negative
                // when the lines are taller than the area.
                const double libero = c.area.height() - righe.altezza();
                const double y = c.opzioni & Qt::AlignBottom ? c.area.top() + libero
                               : c.opzioni & Qt::AlignVCenter ? c.area.top() + libero / 2 : c.area.top();
                if (c.taglia) {
                    p.save();
                    p.setClipRect(c.area);
                    righe.disegna(p, QPointF(c.area.left(), y));
                    p.restore();
                } else {
                    righe.disegna(p, QPointF(c.area.left(), y));
                }
            } else if (c.taglia) {
                p.save();
                p.setClipRect(c.area);
                p.drawText(c.area, c.opzioni, t);
                p.restore();
            } else {
                p.drawText(c.area, c.opzioni | Qt::TextDontClip, t);
            }
        }
        // One bit for each side: 1 left, 2 top, 4 right, 8 bottom. A value of 10 draws top and
        // bottom, 15 the full frame.
        if (c.lati) {
            s.usa(c.penna);
            const QRectF &r = c.area;
            if (c.lati & 1) p.drawLine(r.topLeft(), r.bottomLeft());
            if (c.lati & 2) p.drawLine(r.topLeft(), r.topRight());
            if (c.lati & 4) p.drawLine(r.topRight(), r.bottomRight());
            if (c.lati & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
    }
    case Comando::Tipo::Linea:
        s.usa(c.penna);
        p.drawLine(c.area.topLeft(), c.area.bottomRight());
        break;
    case Comando::Tipo::Riquadro:
        s.usa(c.penna);
        p.setBrush(c.sfondo.isValid() ? QBrush(c.sfondo) : QBrush(Qt::NoBrush));
        p.drawRect(c.area);
        // Pennello does not keep track of the brush, so it is put back here; otherwise a later
        // shape could be filled with this colour.
        p.setBrush(Qt::NoBrush);
        break;
    case Comando::Tipo::Immagine:
        p.drawImage(c.area, m_immagini.at(c.risorsa));
        break;
    case Comando::Tipo::Grafico: {
        const DatiGrafico &g = m_grafici.at(c.risorsa);
        p.save();
        Grafico::disegna(p, c.area, g, s.caratteri.at(g.carattere));
        p.restore();
        // The chart draws with the painter directly, so Pennello's record is renewed: -1 makes the
        // next text set its font again, and the pen is read back after the restore.
        s.carattere = -1;
        s.penna = p.pen();
        break;
    }
    }
}

static QPageLayout impaginazione(const QSizeF &mm)
{
    // The page size is given upright and the orientation separately: a sheet of 297 by 210 mm
    // becomes 210 by 297 in landscape. The fuzzy match lets a size slightly off a standard one
    // count as that one.
    const bool orizzontale = mm.width() > mm.height();
    const QSizeF verticale = orizzontale ? mm.transposed() : mm;
    const QPageSize formato(verticale, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(formato, orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void Documento::disegnaSu(QPagedPaintDevice &dispositivo, int da, int a) const { disegnaSu(dispositivo, da, a, m_caratteri); }

void Documento::disegnaSu(QPagedPaintDevice &dispositivo, int da, int a, const QVector<QFont> &caratteri) const
{
    // A last page that is negative or past the end means the document's last page. An empty
    // document gives a = -1, below da, so nothing is drawn.
    if (a < 0 || a >= pagine())
        a = pagine() - 1;
    if (da < 0)
        da = 0;
    if (da > a)
        return;
    // The first page takes its size when the painter begins, so the layout must be set before; for
    // the later pages it is set before newPage() for the same reason.
    dispositivo.setPageLayout(impaginazione(m_pagine.at(da).dimensione));
    QPainter p;
    if (!p.begin(&dispositivo))
        throw std::runtime_error("Impossibile iniziare la stampa");
    for (int i = da; i <= a; ++i) {
        if (i > da) {
            dispositivo.setPageLayout(impaginazione(m_pagine.at(i).dimensione));
            dispositivo.newPage();
        }
        // The whole sheet: the report keeps its own margins. A printer that keeps margins of its
        // own puts the painter's origin at their corner.
        const QPageLayout foglio = dispositivo.pageLayout();
        const int dpi = dispositivo.logicalDpiX();
        // If the printable area starts at (20, 20), the destination starts at (-20, -20), which is
        // the corner of the paper.
        const QPointF origine = foglio.paintRectPixels(dpi).topLeft();
        disegna(p, i, QRectF(-origine, QSizeF(foglio.fullRectPixels(dpi).size())), caratteri);
    }
    p.end();
}

// Pages da..a as a PDF in memory; `propri`: with fonts of its own (drawn in a thread of its own).
QByteArray Documento::pdf(int da, int a, const QString &creatore, const QString &titolo, bool propri) const
{
    QByteArray dati;
    QBuffer buffer(&dati);
    buffer.open(QIODevice::WriteOnly);
    {
        // This block ends the writer before the bytes are returned, so the PDF is complete by
        // then.
        QPdfWriter pdf(&buffer);
        // At 720 dots per inch, one dot is a tenth of a point, the unit in which Caratteri sizes
        // the fonts.
        pdf.setResolution(720);
        pdf.setCreator(creatore);
        pdf.setTitle(titolo);
        if (pagine() == 0) {
            QPainter p(&pdf); // a PDF needs one page, blank for an empty document
        } else if (propri) {
            QVector<QFont> caratteri;
            for (const QFont &f : m_caratteri)
                caratteri.append(Caratteri::copiaPropria(f));
            disegnaSu(pdf, da, a, caratteri);
        } else {
            disegnaSu(pdf, da, a);
        }
    }
    return dati;
}

// Parts drawn each into a PDF of its own, joined with qpdf: for parts the plain join does not
// understand.
static QByteArray unisciConQpdf(const std::vector<QByteArray> &pezzi, const QString &creatore, const QString &titolo)
{
    try {
        QPDF unito;
        unito.emptyPDF();
        QPDFPageDocumentHelper pagineUnite(unito);
        // qpdf may read the copied pages' streams only while writing, so every source stays alive
        // until then, and so must the bytes in `pezzi`, which processMemoryFile does not copy.
        std::vector<std::unique_ptr<QPDF>> fonti;
        for (const QByteArray &pezzo : pezzi) {
            auto fonte = std::make_unique<QPDF>();
            fonte->processMemoryFile("parte", pezzo.constData(), size_t(pezzo.size()));
            for (QPDFPageObjectHelper &pagina : QPDFPageDocumentHelper(*fonte).getAllPages())
                pagineUnite.addPage(pagina, false);
            fonti.push_back(std::move(fonte));
        }
        // Adding pages does not bring over the parts' document information, so it is built anew.
        QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
        info.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString(creatore.toStdString()));
        info.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(titolo.toStdString()));
        info.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString("Qt " QT_VERSION_STR));
        unito.getTrailer().replaceKey("/Info", unito.makeIndirectObject(info));
        QPDFWriter scrittore(unito);
        scrittore.setOutputMemory();
        scrittore.setDecodeLevel(qpdf_dl_none); // the parts' streams are copied as they are
        scrittore.setMinimumPDFVersion("1.4");
        scrittore.write();
        const std::shared_ptr<Buffer> risultato = scrittore.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char *>(risultato->getBuffer()), qsizetype(risultato->getSize()));
    } catch (const std::exception &e) {
        throw std::runtime_error(std::string("Impossibile comporre il PDF: ") + e.what());
    }
}

// A long document is drawn in parts by several threads, the parts joined into one file: drawing
// text into a PDF is what a long report spends its time on. The parts are a few times more than
// the threads, each taken by whichever thread is free, so that a thread the machine slows down
// holds back no more than its part. The parts are joined by copying their objects (UnionePdf).
QByteArray Documento::pdf(const QString &creatore, const QString &titolo) const
{
    constexpr int paginePerParte = 40, partiPerFilo = 3;
    const int n = pagine();
    const int fili = std::clamp(QThread::idealThreadCount(), 1, 16);
    // A part has at least 40 pages, so fewer than 80 pages are drawn in one go. With 8 threads,
    // 1000 pages give min(25, 24) = 24 parts, and 100 pages give 2.
    const int parti = fili < 2 ? 1 : std::clamp(std::min(n / paginePerParte, fili * partiPerFilo), 1, 48);
    if (parti == 1)
        return pdf(0, n - 1, creatore, titolo, false);
    // Each part has its own slot for its bytes and its error. A thread writes only to the slots of
    // the parts it took from `prossima`, so no lock is needed.
    std::vector<QByteArray> pezzi(static_cast<size_t>(parti));
    std::vector<std::exception_ptr> errori(static_cast<size_t>(parti));
    std::atomic<int> prossima{0};
    {
        std::vector<std::thread> lavori;
        for (int f = 0; f < std::min(fili, parti); ++f)
            lavori.emplace_back([&] {
                for (int k = prossima++; k < parti; k = prossima++) {
                    try {
                        // The integer division leaves no gap and no overlap: 1000 pages in 24
                        // parts give 0 to 40, then 41 to 82, and finally 958 to 999.
                        pezzi[size_t(k)] = pdf(k * n / parti, (k + 1) * n / parti - 1, creatore, titolo, true);
                    } catch (...) {
                        // An exception leaving a thread's function would end the program, so it is
                        // kept and thrown again after all the threads are joined.
                        errori[size_t(k)] = std::current_exception();
                        prossima = parti; // the others stop after the part they are drawing
                    }
                }
            });
        for (std::thread &t : lavori)
            t.join();
    }
    for (const std::exception_ptr &e : errori)
        if (e)
            std::rethrow_exception(e);
    // No value means the plain join could not handle these parts; qpdf then does it.
    if (std::optional<QByteArray> unito = UnionePdf::unisci(pezzi, creatore, titolo))
        return *std::move(unito);
    return unisciConQpdf(pezzi, creatore, titolo);
}

void Documento::scriviPdf(const QString &percorso, const QString &creatore, const QString &titolo) const
{
    // QSaveFile replaces the target only at commit(), so a failure while drawing or writing leaves
    // an existing file as it was. Opening it first reports a path that cannot be written before
    // the long drawing starts.
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()).toStdString());
    // Without a title the file's name serves, less its last extension: "saldi.marzo.pdf" gives
    // "saldi.marzo".
    const QByteArray dati = pdf(creatore, titolo.isEmpty() ? QFileInfo(percorso).completeBaseName() : titolo);
    // Flushed before the commit, which would take a failed last write for a complete file.
    if (!ScritturaFile::scriviTutto(file, dati) || !file.flush() || !file.commit())
        throw std::runtime_error(QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()).toStdString());
}

QStringList Documento::testi(int i) const
{
    QStringList t;
    for (const Comando &c : pagina(i).comandi)
        if (c.tipo == Comando::Tipo::Testo && !c.testo.isEmpty())
            t.append(testoStampato(c, i));
    return t;
}

QVector<QRectF> Documento::trova(int i, const QString &cercato) const
{
    QVector<QRectF> aree;
    if (cercato.isEmpty())
        return aree;
    // The search runs on the text as printed, page numbers included, one command at a time: words
    // split between two commands are not found together. The area returned is that of the whole
    // text, not of the matching words.
    for (const Comando &c : pagina(i).comandi)
        if (c.tipo == Comando::Tipo::Testo && testoStampato(c, i).contains(cercato, Qt::CaseInsensitive))
            aree.append(c.area);
    return aree;
}
