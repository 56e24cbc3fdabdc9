#pragma once
#include "reports/Espressioni.h"
#include "reports/Report.h"
#include <QFontMetricsF>
#include <QHash>

// Lays a report's bands out on pages (used by Report::prepara).
class Impaginatore {
public:
    explicit Impaginatore(const Report &report);
    std::shared_ptr<Documento> esegui();

private:
    struct Elemento {
        const ElementoLayout *layout;
        QVector<Segmento> segmenti;
        QVector<int> campi;        // field index of each Campo segment
        QVector<QString> somme;    // value of each Somma segment, formatted
        int carattere = 0;
        int risorsa = -1;          // image or chart
        bool numeri = false;       // prints the page number or count
        bool costante = false;     // literal only: text known once
        QString testoCostante;
    };
    struct Banda {
        const BandaLayout *layout;
        const SorgenteDati *sorgente = nullptr;
        QVector<Elemento> elementi;
    };
    // A band ready to be placed: its height and the texts of its memos.
    struct Istanza {
        const Banda *banda;
        double altezza = 0, crescita = 0;
        QVector<QString> testi;
        QVector<double> larghezze; // of a text on one line; -1 when it takes more lines
    };

    const SorgenteDati *sorgente(const QString &nome) const;
    Banda preparaBanda(const BandaLayout &b);
    Istanza istanzia(const Banda &b, int riga);
    void colloca(const Istanza &i, double y);
    void iniziaPagina(const SezioneLayout &s, const QVector<Banda> &bande, bool prima);
    void chiudiPagina(const SezioneLayout &s, const QVector<Banda> &bande);

    const Report &m_report;
    std::shared_ptr<Documento> m_doc;
    QVector<QFontMetricsF> m_metriche;
    const SorgenteDati *m_ultimaSorgente = nullptr;
    double m_y = 0, m_limite = 0, m_inizioCorpo = 0, m_sinistro = 0;
};
