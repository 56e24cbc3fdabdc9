#pragma once
#include "reports/Report.h"
#include <QDialog>
#include <QTimer>
#include <memory>

class Impaginatore;
class PaginaAnteprima;
class QLabel;
class QLineEdit;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;

// The print preview of a report: its pages as they will print, from 100 % zoom, with print,
// zoom in/out and fit, page setup, first/previous/next/last page and the page number, find
// (where the layout offers it) and quick export to PDF. PgUp/PgDn turn the pages, Esc closes.
// The first pages show at once; a long report goes on being laid out while the window is open.
class TFAnteprima : public QDialog {
    Q_OBJECT
public:
    // Prepares the report (std::runtime_error when its layout does not fit its data).
    // creatore: the PDF's document creator; titolo: the window's caption and the PDF's name.
    TFAnteprima(Report report, const QString &creatore, const QString &titolo, QWidget *parent = nullptr);
    ~TFAnteprima() override;

    // Prepares the report and shows it modally over the parent. nomePdf: the name the PDF export
    // proposes (the title and ".pdf" when empty).
    static void mostra(QWidget *parent, Report report, const QString &creatore, const QString &titolo,
                       const QString &nomePdf = {});
    void impostaNomePdf(const QString &nome) { m_nomePdf = nome; }
    QString nomePdf() const { return m_nomePdf.isEmpty() ? m_titolo + QStringLiteral(".pdf") : m_nomePdf; }

    // The pages laid out so far (all of them once preparato()).
    std::shared_ptr<const Documento> documento() const { return m_documento; }
    bool preparato() const;
    // Lays out the rest of the pages now.
    void completa();
    int paginaCorrente() const { return m_pagina; }
    double zoom() const { return m_zoom; }
    void vaiAPagina(int pagina);
    void impostaZoom(double zoom);
    void adatta();
    // Looks for the text from the page after the last one found; false when no page holds it.
    bool trova(const QString &testo);
    // The quick export to a chosen file; errors reach the program's error report.
    void esportaPdf(const QString &percorso);

private:
    void tasti();
    void avvia();
    void continua();
    void contaPagine();
    int pagineVisibili() const;
    void mostraPagina();
    void BStampaClick();
    void BImpostaPaginaClick();
    void BPdfClick();
    void BTrovaClick();

    Report m_report;
    QString m_creatore, m_titolo, m_nomePdf;
    std::unique_ptr<Impaginatore> m_impaginatore;
    std::shared_ptr<const Documento> m_documento;
    QTimer m_lavoro;
    std::unique_ptr<QPrinter> m_stampante;
    int m_pagina = 0;
    double m_zoom = 1;
    int m_trovata = -1;

    QScrollArea *m_area = nullptr;
    PaginaAnteprima *m_foglio = nullptr;
    QSpinBox *SEPagina = nullptr;
    QLabel *LPagine = nullptr, *LZoom = nullptr;
    QLineEdit *ETrova = nullptr;
};
