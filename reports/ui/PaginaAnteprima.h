#pragma once
#include <QVector>
#include <QWidget>
#include <memory>

class Documento;

// One page of a prepared report drawn at a zoom (1 = the page's real size on the screen), with
// the texts found by the preview's search marked.
class PaginaAnteprima : public QWidget {
    Q_OBJECT
public:
    explicit PaginaAnteprima(QWidget *parent = nullptr);
    void mostra(std::shared_ptr<const Documento> documento, int pagina, double zoom);
    void evidenzia(const QVector<QRectF> &aree);
    // Screen pixels per millimetre at zoom 1.
    double pixelPerMm() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *) override;

private:
    std::shared_ptr<const Documento> m_documento;
    int m_pagina = 0;
    double m_zoom = 1;
    QVector<QRectF> m_evidenziate;
};
