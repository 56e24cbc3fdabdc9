#pragma once
#include "reports/Espressioni.h"
#include "reports/Report.h"
#include "reports/Misura.h"
#include <memory>

// Lays a report's bands out on pages, a few pages at a time if asked (the preview shows the
// first pages while the rest are laid out), or all at once (Report::prepara).
class Impaginatore {
public:
    explicit Impaginatore(const Report &report);
    Impaginatore(const Impaginatore &) = delete;
    Impaginatore &operator=(const Impaginatore &) = delete;
    ~Impaginatore();

    // The pages laid out so far; the last one may still be filling while not finito().
    std::shared_ptr<Documento> documento() const { return m_doc; }
    bool finito() const { return m_sezione >= m_report.layout().sezioni.size(); }
    int pagineFinite() const { return m_doc->pagine() - (m_aperta ? 1 : 0); }
    // Lays out at least `pagine` more finished pages, or up to the end.
    void avanza(int pagine);
    void completa();

private:
    struct Elemento {
        const ElementoLayout *layout;
        QVector<Segmento> segmenti;
        QVector<int> campi;     // field index of each Campo segment
        QVector<QString> somme; // value of each Somma segment, formatted
        int carattere = 0;
        int risorsa = -1;       // image or chart
        int testo = -1;         // the text slot of a memo
        bool numeri = false;    // prints the page number or count
        bool costante = false;  // no field: its text is known once
        QString testoCostante;
    };
    struct Banda {
        const BandaLayout *layout;
        const SorgenteDati *sorgente = nullptr;
        QVector<Elemento> elementi;
        int stampo = 0, testi = 0;
    };
    // A band ready to be placed: its height and the texts of its memos.
    struct Istanza {
        const Banda *banda = nullptr;
        double altezza = 0, crescita = 0;
        QVector<QString> testi;
        QVector<float> larghezze;
    };

    const SorgenteDati *sorgente(const QString &nome) const;
    Banda preparaBanda(const BandaLayout &b);
    void preparaTesto(Elemento &el, const Banda &banda);
    void preparaGrafico(Elemento &el);
    Documento::Stampo stampo(const Banda &b) const;
    // The fonts and measures a band is made with: the document's own on the layout's thread, copies
    // of them on a thread that makes rows ahead (a font must not be shared between threads).
    struct Misure {
        QVector<QFont> caratteri;
        QVector<MisuraTesto> metriche;
        QStringList troppoLarghi;
    };
    // Where a text's first field lies in it (start, end); -1 when it has none.
    using Tratto = std::pair<qsizetype, qsizetype>;
    QString testo(const Elemento &el, const SorgenteDati *ds, int riga, Tratto *campo = nullptr) const;
    QString accorciaRiga(const MisuraTesto &misure, const QString &t, Tratto campo, double larghezza) const;
    QString accorciaRighe(const Elemento &el, const QString &t, double larghezza, const Misure &m) const;
    Istanza istanzia(const Banda &b, int riga);
    Istanza istanzia(const Banda &b, int riga, Misure &m) const;
    // The rows that follow of a long data band, made by several threads at once while the pages
    // are filled with those already made.
    struct Produzione;
    void avviaProduzione(const Banda &b);
    Istanza prodotta(const Banda &b, int riga);
    double margineSotto(const Elemento &el, const Misure &m) const;
    bool dividi(const Istanza &i, double spazio, Istanza &parte, Istanza &resto) const;
    void metti(Istanza i);
    void colloca(const Istanza &i, double y);
    void iniziaPagina(bool prima);
    void chiudiPagina();
    bool passo();

    Report m_report;
    std::shared_ptr<Documento> m_doc;
    Misure m_misure;
    bool m_inParallelo = false; // completa(): long data bands are made by several threads
    QString m_data;
    const SorgenteDati *m_ultimaSorgente = nullptr;

    // Where the layout has got to.
    qsizetype m_sezione = 0;
    bool m_aperta = false; // a page of the section is open
    QVector<Banda> m_bande;
    int m_banda = 0, m_riga = 0, m_ultimaRiga = -1;
    double m_y = 0, m_limite = 0, m_inizioCorpo = 0, m_sinistro = 0;

    // Rows made ahead for the data band being laid out (last: its threads stop first).
    std::unique_ptr<Produzione> m_produzione;
};
