#include "reports/Documento.h"
#include "reports/Grafico.h"
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <stdexcept>

int Documento::aggiungiCarattere(const QFont &f)
{
    for (int i = 0; i < m_caratteri.size(); ++i)
        if (m_caratteri.at(i) == f)
            return i;
    m_caratteri.append(f);
    return int(m_caratteri.size()) - 1;
}

int Documento::aggiungiImmagine(const QImage &i)
{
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

Documento::Pagina &Documento::nuovaPagina(const QSizeF &dimensioneMm)
{
    m_pagine.append(Pagina{dimensioneMm, {}});
    return m_pagine.last();
}

QString Documento::testoStampato(const Comando &c, int pagina) const
{
    if (!c.numeri)
        return c.testo;
    QString t = c.testo;
    t.replace(segnoPagina, QString::number(pagina + 1));
    t.replace(segnoTotalePagine, QString::number(pagine()));
    return t;
}

void Documento::disegna(QPainter &p, int i, const QRectF &destinazione) const
{
    const Pagina &pg = m_pagine.at(i);
    const QSizeF unita = pg.dimensione * unitaPerMm;
    p.save();
    p.translate(destinazione.topLeft());
    p.scale(destinazione.width() / unita.width(), destinazione.height() / unita.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(QRectF(QPointF(0, 0), unita), Qt::white);
    // Fonts and pens are set only when they change: a page repeats the same few.
    int carattere = -1;
    QPen penna(Qt::NoPen);
    p.setPen(penna);
    auto usaPenna = [&](const QPen &nuova) {
        if (nuova != penna) {
            penna = nuova;
            p.setPen(penna);
        }
    };
    for (const Comando &c : pg.comandi) {
        switch (c.tipo) {
        case Comando::Tipo::Testo: {
            if (c.sfondo.isValid())
                p.fillRect(c.area, c.sfondo);
            const QString t = testoStampato(c, i);
            if (!t.isEmpty()) {
                if (c.carattere != carattere) {
                    carattere = c.carattere;
                    p.setFont(m_caratteri.at(carattere));
                }
                usaPenna(QPen(c.colore));
                if (c.riga && !c.numeri) {
                    p.drawText(c.punto, t);
                } else if (c.taglia) {
                    p.save();
                    p.setClipRect(c.area);
                    p.drawText(c.area, c.opzioni, t);
                    p.restore();
                } else {
                    p.drawText(c.area, c.opzioni | Qt::TextDontClip, t);
                }
            }
            if (c.lati) {
                usaPenna(c.penna);
                const QRectF &r = c.area;
                if (c.lati & 1) p.drawLine(r.topLeft(), r.bottomLeft());
                if (c.lati & 2) p.drawLine(r.topLeft(), r.topRight());
                if (c.lati & 4) p.drawLine(r.topRight(), r.bottomRight());
                if (c.lati & 8) p.drawLine(r.bottomLeft(), r.bottomRight());
            }
            break;
        }
        case Comando::Tipo::Linea:
            usaPenna(c.penna);
            p.drawLine(c.area.topLeft(), c.area.bottomRight());
            break;
        case Comando::Tipo::Riquadro:
            usaPenna(c.penna);
            p.setBrush(c.sfondo.isValid() ? QBrush(c.sfondo) : QBrush(Qt::NoBrush));
            p.drawRect(c.area);
            p.setBrush(Qt::NoBrush);
            break;
        case Comando::Tipo::Immagine:
            p.drawImage(c.area, m_immagini.at(c.risorsa));
            break;
        case Comando::Tipo::Grafico: {
            const DatiGrafico &g = m_grafici.at(c.risorsa);
            p.save();
            Grafico::disegna(p, c.area, g, m_caratteri.at(g.carattere));
            p.restore();
            carattere = -1;
            penna = p.pen();
            break;
        }
        }
    }
    p.restore();
}

static QPageLayout impaginazione(const QSizeF &mm)
{
    const bool orizzontale = mm.width() > mm.height();
    const QSizeF verticale = orizzontale ? mm.transposed() : mm;
    const QPageSize formato(verticale, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(formato, orizzontale ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
}

void Documento::disegnaSu(QPagedPaintDevice &dispositivo, int da, int a) const
{
    if (a < 0 || a >= pagine())
        a = pagine() - 1;
    if (da < 0)
        da = 0;
    if (da > a)
        return;
    dispositivo.setPageLayout(impaginazione(m_pagine.at(da).dimensione));
    QPainter p;
    if (!p.begin(&dispositivo))
        throw std::runtime_error("Impossibile iniziare la stampa");
    for (int i = da; i <= a; ++i) {
        if (i > da) {
            dispositivo.setPageLayout(impaginazione(m_pagine.at(i).dimensione));
            dispositivo.newPage();
        }
        // The whole sheet: the report keeps its own margins.
        const QRectF foglio = dispositivo.pageLayout().fullRectPixels(dispositivo.logicalDpiX());
        disegna(p, i, QRectF(QPointF(0, 0), foglio.size()));
    }
    p.end();
}

void Documento::scriviPdf(const QString &percorso, const QString &creatore, const QString &titolo) const
{
    QSaveFile file(percorso);
    if (!file.open(QIODevice::WriteOnly))
        throw std::runtime_error(QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()).toStdString());
    {
        QPdfWriter pdf(&file);
        pdf.setResolution(720);
        pdf.setCreator(creatore);
        pdf.setTitle(titolo.isEmpty() ? QFileInfo(percorso).completeBaseName() : titolo);
        if (pagine() == 0) {
            // An empty document still makes one blank page: a PDF needs one.
            QPainter p(&pdf);
        } else {
            disegnaSu(pdf, 0, -1);
        }
    }
    if (!file.commit())
        throw std::runtime_error(QStringLiteral("Impossibile scrivere il file %1: %2").arg(percorso, file.errorString()).toStdString());
}

QStringList Documento::testi(int i) const
{
    QStringList t;
    for (const Comando &c : m_pagine.at(i).comandi)
        if (c.tipo == Comando::Tipo::Testo && !c.testo.isEmpty())
            t.append(testoStampato(c, i));
    return t;
}

QVector<QRectF> Documento::trova(int i, const QString &cercato) const
{
    QVector<QRectF> aree;
    if (cercato.isEmpty())
        return aree;
    for (const Comando &c : m_pagine.at(i).comandi)
        if (c.tipo == Comando::Tipo::Testo && testoStampato(c, i).contains(cercato, Qt::CaseInsensitive))
            aree.append(c.area);
    return aree;
}
