#include "reports/Impaginatore.h"
#include "reports/Caratteri.h"
#include <stdexcept>

namespace {

constexpr double mm = Documento::unitaPerMm;

[[noreturn]] void errore(const QString &testo) { throw std::runtime_error(testo.toStdString()); }

QPen penna(const QColor &colore, double punti, Qt::PenStyle stile)
{
    QPen p(colore, punti * 10, stile, Qt::FlatCap, Qt::MiterJoin);
    return p;
}

} // namespace

Impaginatore::Impaginatore(const Report &report) : m_report(report), m_doc(std::make_shared<Documento>()) {}

const SorgenteDati *Impaginatore::sorgente(const QString &nome) const
{
    for (const auto &s : m_report.m_sorgenti)
        if (s->nome().compare(nome, Qt::CaseInsensitive) == 0)
            return s.get();
    errore(QStringLiteral("Il report %1 non ha la sorgente di dati %2").arg(m_report.m_layout.nome, nome));
}

Impaginatore::Banda Impaginatore::preparaBanda(const BandaLayout &b)
{
    Banda banda{&b, b.sorgente.isEmpty() ? nullptr : sorgente(b.sorgente), {}};
    // A footer reads the last row of the data band before it.
    if (b.tipo == BandaLayout::Tipo::Piede && !banda.sorgente)
        banda.sorgente = m_ultimaSorgente;
    if (b.tipo == BandaLayout::Tipo::Dati)
        m_ultimaSorgente = banda.sorgente;
    for (const ElementoLayout &e : b.elementi) {
        Elemento el{&e, {}, {}, {}, 0, -1, false, false, {}};
        if (e.tipo == ElementoLayout::Tipo::Testo || e.tipo == ElementoLayout::Tipo::Grafico) {
            el.carattere = m_doc->aggiungiCarattere(Caratteri::carattere(e.carattere));
            while (m_metriche.size() <= el.carattere)
                m_metriche.append(QFontMetricsF(m_doc->caratteri().at(m_metriche.size())));
        }
        if (e.tipo == ElementoLayout::Tipo::Testo) {
            el.segmenti = Espressioni::analizza(e.testo);
            el.costante = true;
            for (const Segmento &s : el.segmenti) {
                int indice = -1;
                QString somma;
                if (s.tipo == Segmento::Tipo::Campo || s.tipo == Segmento::Tipo::Somma) {
                    const SorgenteDati *ds = sorgente(s.sorgente);
                    indice = ds->indiceCampo(s.campo);
                    if (indice < 0)
                        errore(QStringLiteral("La sorgente %1 non ha il campo %2").arg(s.sorgente, s.campo));
                    if (s.tipo == Segmento::Tipo::Campo && ds != banda.sorgente)
                        errore(QStringLiteral("Il campo %1.%2 è fuori dalla sua banda di dati").arg(s.sorgente, s.campo));
                    if (s.tipo == Segmento::Tipo::Somma) {
                        Importo totale;
                        for (int r = 0; r < ds->righe(); ++r) {
                            const QVariant v = ds->valore(r, indice);
                            totale += v.metaType() == QMetaType::fromType<Importo>() ? v.value<Importo>()
                                                                                     : Importo::daDouble(v.toDouble());
                        }
                        somma = Espressioni::formatta(QVariant::fromValue(totale), e.formato, e.zeroVuoto);
                    }
                }
                if (s.tipo == Segmento::Tipo::Pagina || s.tipo == Segmento::Tipo::TotalePagine)
                    el.numeri = true;
                if (s.tipo == Segmento::Tipo::Campo)
                    el.costante = false;
                el.campi.append(indice);
                el.somme.append(somma);
            }
            if (el.costante) {
                // Variables, sums and the date do not change while the report is prepared.
                Istanza vuota;
                QString t;
                for (int k = 0; k < el.segmenti.size(); ++k) {
                    const Segmento &s = el.segmenti.at(k);
                    switch (s.tipo) {
                    case Segmento::Tipo::Letterale: t += s.testo; break;
                    case Segmento::Tipo::Variabile:
                        t += Espressioni::formatta(m_report.m_variabili.valore(s.testo), e.formato, e.zeroVuoto);
                        break;
                    case Segmento::Tipo::Somma: t += el.somme.at(k); break;
                    case Segmento::Tipo::Pagina: t += Documento::segnoPagina; break;
                    case Segmento::Tipo::TotalePagine: t += Documento::segnoTotalePagine; break;
                    case Segmento::Tipo::Data:
                        t += (m_report.m_data.isValid() ? m_report.m_data : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
                        break;
                    case Segmento::Tipo::Campo: break;
                    }
                }
                if (!e.separatoreRighe.isEmpty())
                    t.replace(e.separatoreRighe, QStringLiteral("\n"));
                el.testoCostante = t;
            }
        } else if (e.tipo == ElementoLayout::Tipo::Immagine) {
            el.risorsa = m_doc->aggiungiImmagine(e.immagine);
        } else if (e.tipo == ElementoLayout::Tipo::Grafico) {
            const SorgenteDati *ds = sorgente(e.sorgente);
            DatiGrafico g;
            g.legenda = e.legenda;
            g.carattere = el.carattere;
            const int etichette = ds->indiceCampo(e.etichette);
            for (int r = 0; r < ds->righe(); ++r)
                g.etichette.append(etichette < 0 ? QString::number(r + 1) : ds->valore(r, etichette).toString());
            for (const SerieLayout &sl : e.serie) {
                const int c = ds->indiceCampo(sl.campo);
                if (c < 0)
                    errore(QStringLiteral("La sorgente %1 non ha il campo %2").arg(e.sorgente, sl.campo));
                DatiGrafico::Serie s{sl.titolo, sl.colore, sl.spessore, {}};
                for (int r = 0; r < ds->righe(); ++r) {
                    const QVariant v = ds->valore(r, c);
                    s.valori.append(v.metaType() == QMetaType::fromType<Importo>() ? v.value<Importo>().inDouble() : v.toDouble());
                }
                g.serie.append(s);
            }
            el.risorsa = m_doc->aggiungiGrafico(g);
        }
        banda.elementi.append(el);
    }
    return banda;
}

Impaginatore::Istanza Impaginatore::istanzia(const Banda &b, int riga)
{
    Istanza i{&b, b.layout->altezza * mm, 0, {}};
    i.testi.resize(b.elementi.size());
    i.larghezze.resize(b.elementi.size());
    for (int k = 0; k < b.elementi.size(); ++k) {
        const Elemento &el = b.elementi.at(k);
        const ElementoLayout &e = *el.layout;
        if (e.tipo != ElementoLayout::Tipo::Testo)
            continue;
        QString t;
        if (el.costante) {
            t = el.testoCostante;
        } else {
            for (int s = 0; s < el.segmenti.size(); ++s) {
                const Segmento &seg = el.segmenti.at(s);
                if (seg.tipo == Segmento::Tipo::Campo) {
                    if (b.sorgente && riga >= 0)
                        t += Espressioni::formatta(b.sorgente->valore(riga, el.campi.at(s)), e.formato, e.zeroVuoto);
                } else if (seg.tipo == Segmento::Tipo::Letterale) {
                    t += seg.testo;
                } else if (seg.tipo == Segmento::Tipo::Variabile) {
                    t += Espressioni::formatta(m_report.m_variabili.valore(seg.testo), e.formato, e.zeroVuoto);
                } else if (seg.tipo == Segmento::Tipo::Somma) {
                    t += el.somme.at(s);
                } else if (seg.tipo == Segmento::Tipo::Pagina) {
                    t += Documento::segnoPagina;
                } else if (seg.tipo == Segmento::Tipo::TotalePagine) {
                    t += Documento::segnoTotalePagine;
                } else if (seg.tipo == Segmento::Tipo::Data) {
                    t += (m_report.m_data.isValid() ? m_report.m_data : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy"));
                }
            }
            if (!e.separatoreRighe.isEmpty())
                t.replace(e.separatoreRighe, QStringLiteral("\n"));
        }
        const double larghezza = (e.area.width() - 2 * e.margine) * mm;
        const QFontMetricsF &fm = m_metriche.at(el.carattere);
        double avanzamento = -1;
        if (!t.isEmpty() && !el.numeri && t.indexOf(QLatin1Char('\n')) < 0) {
            avanzamento = fm.horizontalAdvance(t);
            if (!e.aCapo && avanzamento > larghezza + 0.5)
                m_doc->segnalaTroppoLargo(t);
            if (e.aCapo && avanzamento > larghezza)
                avanzamento = -1; // wraps
        }
        if (e.cresce && !t.isEmpty() && avanzamento < 0) {
            const QRectF misura = fm.boundingRect(QRectF(0, 0, larghezza, 1e7), int(e.allineamento) | Qt::TextWordWrap, t);
            i.crescita = std::max(i.crescita, misura.height() - e.area.height() * mm);
        }
        i.larghezze[k] = avanzamento;
        i.testi[k] = t;
    }
    i.altezza += i.crescita;
    return i;
}

void Impaginatore::colloca(const Istanza &i, double y)
{
    Documento::Pagina &pg = m_doc->ultimaPagina();
    const double x0 = m_sinistro;
    for (int k = 0; k < i.banda->elementi.size(); ++k) {
        const Elemento &el = i.banda->elementi.at(k);
        const ElementoLayout &e = *el.layout;
        QRectF r(x0 + e.area.x() * mm, y + e.area.y() * mm, e.area.width() * mm, e.area.height() * mm);
        if (e.estendi || (e.tipo == ElementoLayout::Tipo::Testo && e.cresce))
            r.setHeight(r.height() + i.crescita);
        Documento::Comando c;
        switch (e.tipo) {
        case ElementoLayout::Tipo::Testo: {
            c.tipo = Documento::Comando::Tipo::Testo;
            c.testo = i.testi.at(k);
            if (c.testo.isEmpty() && !e.sfondo.isValid() && !e.cornice.presente())
                continue;
            c.area = r;
            c.carattere = el.carattere;
            c.opzioni = int(e.allineamento) | (e.aCapo ? int(Qt::TextWordWrap) : 0);
            c.colore = e.colore;
            c.sfondo = e.sfondo;
            c.numeri = el.numeri;
            c.taglia = e.aCapo && !e.cresce;
            if (e.cornice.presente()) {
                c.penna = penna(e.cornice.colore, e.cornice.spessore, e.cornice.stile);
                c.lati = (e.cornice.sinistra ? 1 : 0) | (e.cornice.sopra ? 2 : 0) | (e.cornice.destra ? 4 : 0)
                         | (e.cornice.sotto ? 8 : 0);
            }
            // The text keeps its inner margin; background and frame take the memo's full area.
            if (e.margine > 0 && !e.sfondo.isValid() && !c.lati) {
                c.area = r.adjusted(e.margine * mm, 0, -e.margine * mm, 0);
            } else if (e.margine > 0) {
                // Frame and background painted over the full area by a box under the text.
                Documento::Comando fondo;
                fondo.tipo = Documento::Comando::Tipo::Riquadro;
                fondo.area = r;
                fondo.sfondo = e.sfondo;
                fondo.penna = Qt::NoPen;
                if (e.sfondo.isValid())
                    pg.comandi.append(fondo);
                c.sfondo = QColor();
                if (c.lati) {
                    Documento::Comando cornice = c;
                    cornice.testo.clear();
                    cornice.area = r;
                    pg.comandi.append(cornice);
                    c.lati = 0;
                }
                c.area = r.adjusted(e.margine * mm, 0, -e.margine * mm, 0);
            }
            if (c.testo.isEmpty())
                continue;
            if (const double l = i.larghezze.at(k); l >= 0) {
                // One line: its origin is known now, so painting needs no text layout.
                const QFontMetricsF &fm = m_metriche.at(el.carattere);
                const Qt::Alignment a = e.allineamento;
                const double x = a & Qt::AlignRight ? c.area.right() - l
                               : a & Qt::AlignHCenter ? c.area.left() + (c.area.width() - l) / 2 : c.area.left();
                const double y = a & Qt::AlignBottom ? c.area.bottom() - fm.descent()
                               : a & Qt::AlignVCenter ? c.area.top() + (c.area.height() - fm.ascent() - fm.descent()) / 2 + fm.ascent()
                                                      : c.area.top() + fm.ascent();
                c.riga = true;
                c.punto = QPointF(x, y);
            }
            break;
        }
        case ElementoLayout::Tipo::Linea:
            c.tipo = Documento::Comando::Tipo::Linea;
            c.area = r;
            c.penna = penna(e.colore, e.spessore, e.stile);
            break;
        case ElementoLayout::Tipo::Riquadro:
            c.tipo = Documento::Comando::Tipo::Riquadro;
            c.area = r;
            c.penna = e.spessore > 0 ? penna(e.colore, e.spessore, e.stile) : QPen(Qt::NoPen);
            c.sfondo = e.sfondo;
            break;
        case ElementoLayout::Tipo::Immagine:
            c.tipo = Documento::Comando::Tipo::Immagine;
            c.area = r;
            c.risorsa = el.risorsa;
            break;
        case ElementoLayout::Tipo::Grafico:
            c.tipo = Documento::Comando::Tipo::Grafico;
            c.area = r;
            c.risorsa = el.risorsa;
            break;
        }
        pg.comandi.append(c);
    }
}

void Impaginatore::iniziaPagina(const SezioneLayout &s, const QVector<Banda> &bande, bool prima)
{
    m_doc->nuovaPagina(s.pagina);
    m_sinistro = s.sinistro * mm;
    m_y = s.superiore * mm;
    double piede = 0;
    for (const Banda &b : bande)
        if (b.layout->tipo == BandaLayout::Tipo::PiedePagina)
            piede += b.layout->altezza * mm;
    m_limite = (s.pagina.height() - s.inferiore) * mm - piede;
    for (BandaLayout::Tipo tipo : {BandaLayout::Tipo::Titolo, BandaLayout::Tipo::Intestazione}) {
        if (tipo == BandaLayout::Tipo::Titolo && !prima)
            continue;
        for (const Banda &b : bande)
            if (b.layout->tipo == tipo) {
                const Istanza i = istanzia(b, -1);
                colloca(i, m_y);
                m_y += i.altezza;
            }
    }
    m_inizioCorpo = m_y;
}

void Impaginatore::chiudiPagina(const SezioneLayout &s, const QVector<Banda> &bande)
{
    double y = m_limite;
    (void)s;
    for (const Banda &b : bande)
        if (b.layout->tipo == BandaLayout::Tipo::PiedePagina) {
            const Istanza i = istanzia(b, -1);
            colloca(i, y);
            y += b.layout->altezza * mm;
        }
}

std::shared_ptr<Documento> Impaginatore::esegui()
{
    for (const SezioneLayout &s : m_report.m_layout.sezioni) {
        QVector<Banda> bande;
        for (const BandaLayout &b : s.bande)
            bande.append(preparaBanda(b));
        iniziaPagina(s, bande, true);
        auto metti = [&](const Istanza &i) {
            // A band that does not fit moves to the next page, unless it is alone on the page anyway.
            if (m_y + i.altezza > m_limite + 0.01 && m_y > m_inizioCorpo) {
                chiudiPagina(s, bande);
                iniziaPagina(s, bande, false);
            }
            colloca(i, m_y);
            m_y += i.altezza;
        };
        int ultimaRiga = -1;
        for (const Banda &b : bande) {
            switch (b.layout->tipo) {
            case BandaLayout::Tipo::Dati:
                if (b.sorgente) {
                    for (int r = 0; r < b.sorgente->righe(); ++r)
                        metti(istanzia(b, r));
                    ultimaRiga = b.sorgente->righe() - 1;
                } else {
                    metti(istanzia(b, -1));
                }
                break;
            case BandaLayout::Tipo::Piede:
                metti(istanzia(b, ultimaRiga));
                break;
            default:
                break;
            }
        }
        chiudiPagina(s, bande);
    }
    return m_doc;
}
