/*
 * Holds a report's layout, variables and data sources and passes itself to an Impaginatore, which
 * lays out the pages. A document already prepared needs a new prepara() call to take in later
 * changes.
 */
#include "reports/Report.h"
#include "reports/Impaginatore.h"

Report::Report(Layout layout) : m_layout(std::move(layout)) {}

Report Report::delProgramma(const QString &cartellaProgramma, const QString &nome)
{
    return Report(Layout::delProgramma(cartellaProgramma, nome));
}

void Report::aggiungiSorgente(std::shared_ptr<const SorgenteDati> sorgente)
{
    for (auto &s : m_sorgenti)
        if (s->nome().compare(sorgente->nome(), Qt::CaseInsensitive) == 0) {
            // Replacing in place keeps the source's position in the list.
            s = std::move(sorgente);
            return;
        }
    m_sorgenti.append(std::move(sorgente));
}

std::shared_ptr<Documento> Report::prepara() const
{
    Impaginatore i(*this);
    i.completa();
    return i.documento();
}

void Report::impostaPagina(const QSizeF &pagina, const QMarginsF &margini)
{
    for (SezioneLayout &s : m_layout.sezioni) {
        s.pagina = pagina;
        s.sinistro = margini.left();
        s.superiore = margini.top();
        s.destro = margini.right();
        s.inferiore = margini.bottom();
    }
}
