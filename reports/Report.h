#pragma once
#include "reports/Documento.h"
#include "reports/Layout.h"
#include "reports/Valori.h"
#include <QDate>
#include <QMarginsF>
#include <memory>

// A report: a layout with its variables and named data sources, prepared into pages.
// Bands: the title on the first page of each section, the header at the top of every page, the
// data bands once per row of their source, a footer after its data band, the page footer at the
// bottom of every page. A band grows with its growing memos; one that does not fit the rest of the
// page moves to the next page, under the header printed again.
class Report {
public:
    explicit Report(Layout layout);
    // The layout "<cartellaProgramma>/reports/<nome>.json". Throws std::runtime_error.
    static Report delProgramma(const QString &cartellaProgramma, const QString &nome);

    const Layout &layout() const { return m_layout; }
    Variabili &variabili() { return m_variabili; }
    const Variabili &variabili() const { return m_variabili; }
    const QVector<std::shared_ptr<const SorgenteDati>> &sorgenti() const { return m_sorgenti; }
    // A source replaces the one of the same name (any case).
    void aggiungiSorgente(std::shared_ptr<const SorgenteDati> sorgente);
    // The date printed by [Date]; today unless set.
    void impostaData(const QDate &data) { m_data = data; }

    // Every section on this page (size in mm as printed, margins in mm), as the page setup chose.
    void impostaPagina(const QSizeF &pagina, const QMarginsF &margini);

    // Prepares the pages afresh. Throws std::runtime_error when the layout names a source or a
    // field that is not there.
    std::shared_ptr<Documento> prepara() const;

private:
    Layout m_layout;
    Variabili m_variabili;
    QVector<std::shared_ptr<const SorgenteDati>> m_sorgenti;
    QDate m_data;
    friend class Impaginatore;
};
