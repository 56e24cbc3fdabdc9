/*
 * Lays a report's sections out on the pages of a Documento, one band at a time. passo() drives it:
 * a call opens a section and prepares its bands, places one band or data row, or closes the
 * section; avanza() and completa() just repeat it. A band's drawing is made once as a mould, and a
 * row becomes an Istanza with its texts, widths and growth, which metti() puts on this page, on
 * the next or across several. Under completa() threads may make a long band's rows ahead, but
 * placing them stays in row order on the calling thread.
 */
#include "reports/Impaginatore.h"
#include "reports/Caratteri.h"
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Layout areas and margins are in millimetres and are multiplied by this on the way to the
// document: 10 mm become about 283.5 units.
constexpr double mm = Documento::unitaPerMm;

[[noreturn]] void errore(const QString &testo) { throw std::runtime_error(testo.toStdString()); }

// Widths come in points and are drawn in tenths, so 0.5 points give a pen of 5 units. Flat caps
// end a line exactly at its end points and mitred joins keep the corners of a box square.
QPen penna(const QColor &colore, double punti, Qt::PenStyle stile)
{
    return QPen(colore, punti * 10, stile, Qt::FlatCap, Qt::MiterJoin);
}

Importo comeImporto(const QVariant &v)
{
    return v.metaType() == QMetaType::fromType<Importo>() ? v.value<Importo>() : Importo::daDouble(v.toDouble());
}

} // namespace

// The date is turned into text once, so a report laid out across midnight prints the same day on
// its first and last page. Without a valid date in the report it is today's.
Impaginatore::Impaginatore(const Report &report)
    : m_report(report), m_doc(std::make_shared<Documento>()),
      m_data((report.m_data.isValid() ? report.m_data : QDate::currentDate()).toString(QStringLiteral("dd/MM/yyyy")))
{
}

// Looks a data source up by name without regard to case; the first match wins and an unknown name
// throws. The caller does not own the pointer it gets.
const SorgenteDati *Impaginatore::sorgente(const QString &nome) const
{
    for (const auto &s : m_report.m_sorgenti)
        if (s->nome().compare(nome, Qt::CaseInsensitive) == 0)
            return s.get();
    errore(QStringLiteral("Il report %1 non ha la sorgente di dati %2").arg(m_report.m_layout.nome, nome));
}

// --- preparing the bands of a section ---------------------------------------------------------

void Impaginatore::preparaTesto(Elemento &el, const Banda &banda)
{
    const ElementoLayout &e = *el.layout;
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
            // A field needs a current row, which exists only for the band's own source. A sum may
            // name another source, since it runs over all the rows.
            if (s.tipo == Segmento::Tipo::Campo && ds != banda.sorgente)
                errore(QStringLiteral("Il campo %1.%2 è fuori dalla sua banda di dati").arg(s.sorgente, s.campo));
            if (s.tipo == Segmento::Tipo::Somma) {
                Importo totale;
                // The total covers the whole source and is worked out once, here, not per page or
                // per placed row. It is added up as Importo, so the sum itself does not run in
                // doubles.
                for (int r = 0; r < ds->righe(); ++r)
                    totale += comeImporto(ds->valore(r, indice));
                somma = Espressioni::formatta(QVariant::fromValue(totale), e.formato, e.zeroVuoto);
            }
        }
        el.numeri |= s.tipo == Segmento::Tipo::Pagina || s.tipo == Segmento::Tipo::TotalePagine;
        // Page numbers leave the text constant too, because testo() writes them as marker
        // characters and not as figures.
        el.costante &= s.tipo != Segmento::Tipo::Campo;
        // Both lists get an entry for each segment, with -1 or an empty string where it does not
        // apply, so that testo() can use the segment's own index in them.
        el.campi.append(indice);
        el.somme.append(somma);
    }
    // Variables, sums and the date do not change while the report is laid out.
    if (el.costante)
        el.testoCostante = testo(el, nullptr, -1);
}

void Impaginatore::preparaGrafico(Elemento &el)
{
    const ElementoLayout &e = *el.layout;
    const SorgenteDati *ds = sorgente(e.sorgente);
    DatiGrafico g;
    g.legenda = e.legenda;
    g.carattere = el.carattere;
    const int etichette = ds->indiceCampo(e.etichette);
    // Without a usable label field the rows are numbered from 1. Labels and series both get one
    // entry per row, which keeps points and labels lined up.
    for (int r = 0; r < ds->righe(); ++r)
        g.etichette.append(etichette < 0 ? QString::number(r + 1) : ds->valore(r, etichette).toString());
    for (const SerieLayout &sl : e.serie) {
        const int c = ds->indiceCampo(sl.campo);
        if (c < 0)
            errore(QStringLiteral("La sorgente %1 non ha il campo %2").arg(e.sorgente, sl.campo));
        DatiGrafico::Serie s{sl.titolo, sl.colore, sl.spessore, {}};
        for (int r = 0; r < ds->righe(); ++r) {
            const QVariant v = ds->valore(r, c);
            // Drawing only: the figures themselves were summed as amounts.
            s.valori.append(v.metaType() == QMetaType::fromType<Importo>() ? v.value<Importo>().inDouble() : v.toDouble());
        }
        g.serie.append(s);
    }
    el.risorsa = m_doc->aggiungiGrafico(g);
}

// Turns a layout band into one ready to be filled with rows. Bands must be prepared in the order
// of the layout, because m_ultimaSorgente hands the source of a data band on to the footers that
// follow it.
Impaginatore::Banda Impaginatore::preparaBanda(const BandaLayout &b)
{
    Banda banda{&b, b.sorgente.isEmpty() ? nullptr : sorgente(b.sorgente), {}, 0, 0};
    // A footer reads the last row of the data band before it.
    if (b.tipo == BandaLayout::Tipo::Piede && !banda.sorgente)
        banda.sorgente = m_ultimaSorgente;
    if (b.tipo == BandaLayout::Tipo::Dati)
        m_ultimaSorgente = banda.sorgente;
    for (const ElementoLayout &e : b.elementi) {
        Elemento el{&e, {}, {}, {}, 0, -1, -1, false, false, {}};
        if (e.tipo == ElementoLayout::Tipo::Testo || e.tipo == ElementoLayout::Tipo::Grafico) {
            el.carattere = m_doc->aggiungiCarattere(Caratteri::carattere(e.carattere));
            // The measuring fonts follow the document's list index by index, so el.carattere is
            // valid in both. The loop adds whatever fonts the document has gained.
            while (m_misure.metriche.size() <= el.carattere) {
                m_misure.caratteri.append(m_doc->caratteri().at(m_misure.metriche.size()));
                m_misure.metriche.append(MisuraTesto(m_misure.caratteri.last()));
            }
        }
        if (e.tipo == ElementoLayout::Tipo::Testo) {
            // Slots are numbered in element order and banda.testi ends as their count, which sizes
            // the lists of an Istanza. The third memo of a band gets slot 2, even with lines or
            // images in between.
            el.testo = banda.testi++;
            preparaTesto(el, banda);
        } else if (e.tipo == ElementoLayout::Tipo::Immagine) {
            el.risorsa = m_doc->aggiungiImmagine(e.immagine);
        } else if (e.tipo == ElementoLayout::Tipo::Grafico) {
            preparaGrafico(el);
        }
        banda.elementi.append(el);
    }
    // Comes after the loop because the mould copies the text slots, font indexes, resources and
    // page-number flags set there.
    banda.stampo = m_doc->aggiungiStampo(stampo(banda));
    return banda;
}

// The band's drawing relative to its top left corner, made once.
Documento::Stampo Impaginatore::stampo(const Banda &b) const
{
    using Comando = Documento::Comando;
    Documento::Stampo s;
    for (const Elemento &el : b.elementi) {
        const ElementoLayout &e = *el.layout;
        const QRectF r(e.area.x() * mm, e.area.y() * mm, e.area.width() * mm, e.area.height() * mm);
        // One flag serves the memo's background, frame and text, so they stretch together when the
        // band grows.
        const bool allunga = e.estendi || (e.tipo == ElementoLayout::Tipo::Testo && e.cresce);
        Comando c;
        c.area = r;
        switch (e.tipo) {
        case ElementoLayout::Tipo::Testo: {
            // Background and frame take the memo's whole area, the text keeps its inner margin.
            if (e.sfondo.isValid()) {
                Comando fondo;
                fondo.tipo = Comando::Tipo::Riquadro;
                fondo.area = r;
                fondo.sfondo = e.sfondo;
                fondo.penna = Qt::NoPen;
                s.pezzi.append({fondo, -1, allunga});
            }
            if (e.cornice.presente()) {
                Comando cornice;
                cornice.tipo = Comando::Tipo::Testo;
                cornice.area = r;
                cornice.penna = penna(e.cornice.colore, e.cornice.spessore, e.cornice.stile);
                // The sides are added up as bits: a frame on the left and at the bottom gives 1 +
                // 8 = 9.
                cornice.lati = (e.cornice.sinistra ? 1 : 0) | (e.cornice.sopra ? 2 : 0) | (e.cornice.destra ? 4 : 0)
                               | (e.cornice.sotto ? 8 : 0);
                s.pezzi.append({cornice, -1, allunga});
            }
            c.tipo = Comando::Tipo::Testo;
            c.area = r.adjusted(e.margine * mm, e.margineSopra * mm, -e.margine * mm, 0);
            c.carattere = el.carattere;
            c.opzioni = int(e.allineamento) | (e.aCapo ? int(Qt::TextWordWrap) : 0);
            c.colore = e.colore;
            c.numeri = el.numeri;
            // Just the wrapped memo of fixed height is clipped: a growing one gets taller instead.
            c.taglia = e.aCapo && !e.cresce;
            s.pezzi.append({c, el.testo, allunga});
            // The text piece is already in the mould with its slot; going on to the append below
            // would add it again as a fixed drawing.
            continue;
        }
        case ElementoLayout::Tipo::Linea:
            c.tipo = Comando::Tipo::Linea;
            c.penna = penna(e.colore, e.spessore, e.stile);
            break;
        case ElementoLayout::Tipo::Riquadro:
            c.tipo = Comando::Tipo::Riquadro;
            c.penna = e.spessore > 0 ? penna(e.colore, e.spessore, e.stile) : QPen(Qt::NoPen);
            c.sfondo = e.sfondo;
            break;
        case ElementoLayout::Tipo::Immagine:
            c.tipo = Comando::Tipo::Immagine;
            c.risorsa = el.risorsa;
            break;
        case ElementoLayout::Tipo::Grafico:
            c.tipo = Comando::Tipo::Grafico;
            c.risorsa = el.risorsa;
            break;
        }
        s.pezzi.append({c, -1, allunga});
    }
    return s;
}

// --- one band of one row ----------------------------------------------------------------------

QString Impaginatore::testo(const Elemento &el, const SorgenteDati *ds, int riga, Tratto *campo) const
{
    const ElementoLayout &e = *el.layout;
    QString t;
    for (int s = 0; s < el.segmenti.size(); ++s) {
        const Segmento &seg = el.segmenti.at(s);
        const qsizetype inizio = t.size();
        switch (seg.tipo) {
        case Segmento::Tipo::Letterale: t += seg.testo; break;
        case Segmento::Tipo::Campo:
            // Bands placed without a row pass -1, and their fields stay blank.
            if (ds && riga >= 0)
                t += Espressioni::formatta(ds->valore(riga, el.campi.at(s)), e.formato, e.zeroVuoto);
            break;
        case Segmento::Tipo::Variabile:
            t += Espressioni::formatta(m_report.m_variabili.valore(seg.testo), e.formato, e.zeroVuoto);
            break;
        case Segmento::Tipo::Somma: t += el.somme.at(s); break;
        // The page a text lands on and the page count are not known yet, so a marker holds their
        // place in the text.
        case Segmento::Tipo::Pagina: t += Documento::segnoPagina; break;
        case Segmento::Tipo::TotalePagine: t += Documento::segnoTotalePagine; break;
        case Segmento::Tipo::Data: t += m_data; break;
        }
        const bool valore = seg.tipo == Segmento::Tipo::Campo || seg.tipo == Segmento::Tipo::Variabile;
        // Notes where the first field or variable lies, provided the caller starts from {-1, -1}.
        // The literal "Tel. " followed by the value "123" gives {5, 8}. An empty first field
        // counts as well and gives an empty range.
        if (campo && valore && campo->second < 0)
            *campo = {inizio, t.size()};
    }
    // Replacing separators may shift the range noted in `campo`. That does no harm, since
    // accorciaRiga() is called just for texts without a line break.
    if (!e.separatoreRighe.isEmpty())
        t.replace(e.separatoreRighe, QStringLiteral("\n"));
    return t;
}

namespace {

const QString ellissi = QStringLiteral("…");

// The text shortened to the width with "…" at its end.
QString accorciata(const QFontMetricsF &fm, const QString &t, double larghezza)
{
    QString a = fm.elidedText(t, Qt::ElideRight, larghezza);
    // The shaper's own measure may round past the width by a hair: cut one more letter then.
    while (a.size() > 1 && fm.horizontalAdvance(a) > larghezza + 0.01)
        a = fm.elidedText(t, Qt::ElideRight, fm.horizontalAdvance(a) - 1);
    return a;
}

} // namespace

// A single line wider than its memo, with its first field shortened so that the literal text and
// the fields after it stay whole; the whole text ends with "…" when they alone do not fit.
QString Impaginatore::accorciaRiga(const MisuraTesto &misure, const QString &t, Tratto campo, double larghezza) const
{
    const QFontMetricsF &fm = misure.metriche();
    if (campo.second > campo.first) {
        const QString prima = t.left(campo.first), dopo = t.mid(campo.second);
        const double resta = larghezza - misure.larghezza(prima) - misure.larghezza(dopo);
        // The field is shortened if it has room for at least two ellipses; with less, or when
        // nothing but "…" would be left of it, the whole line is shortened instead. In a memo 1000
        // units wide whose other text takes 300, the field gets 700.
        if (resta >= 2 * fm.horizontalAdvance(ellissi)) {
            const QString corto = accorciata(fm, t.mid(campo.first, campo.second - campo.first), resta);
            if (corto != ellissi)
                return prima + corto + dopo;
        }
    }
    return accorciata(fm, t, larghezza);
}

// A wrapped text cut to the lines that fit the memo's height whole, the last one ending with "…".
QString Impaginatore::accorciaRighe(const Elemento &el, const QString &t, double larghezza, const Misure &m) const
{
    const ElementoLayout &e = *el.layout;
    const QFont &f = m.caratteri.at(el.carattere);
    const RigheTesto righe(f, t, larghezza, e.allineamento);
    int n = 0;
    // Counts the lines whose bottom edge still lies within the height under the top margin; the
    // 0.01 absorbs rounding.
    while (n < righe.righe() && righe.fondo(n) <= (e.area.height() - e.margineSopra) * mm + 0.01)
        ++n;
    if (n == righe.righe())
        return t;
    if (n == 0)
        return {}; // not even one line: the memo stays empty rather than showing half a line
    const QFontMetricsF &fm = m.metriche.at(el.carattere).metriche();
    QString ultima = t.mid(righe.inizio(n - 1), righe.lunghezza(n - 1));
    while (!ultima.isEmpty() && (ultima.back().isSpace() || ultima.back() == QChar::LineSeparator))
        ultima.chop(1);
    // Room for one more "…" is held back, because a last line that fits by itself comes back
    // without one and gets it appended below. The result still keeps within the width.
    QString corta = accorciata(fm, ultima, larghezza - fm.horizontalAdvance(ellissi));
    if (!corta.endsWith(ellissi))
        corta += ellissi;
    return t.left(righe.inizio(n - 1)) + corta;
}

// For the calling thread: measures with the shared m_misure and passes the texts found too wide on
// to the document. The overload below writes just to the Misure it is given, which is what lets
// the threads of avviaProduzione() run it side by side.
Impaginatore::Istanza Impaginatore::istanzia(const Banda &b, int riga)
{
    Istanza i = istanzia(b, riga, m_misure);
    for (const QString &t : std::as_const(m_misure.troppoLarghi))
        m_doc->segnalaTroppoLargo(t);
    m_misure.troppoLarghi.clear();
    return i;
}

Impaginatore::Istanza Impaginatore::istanzia(const Banda &b, int riga, Misure &m) const
{
    Istanza i{&b, b.layout->altezza * mm, 0, QVector<QString>(b.testi), QVector<float>(b.testi, -1)};
    for (const Elemento &el : b.elementi) {
        if (el.testo < 0)
            continue;
        const ElementoLayout &e = *el.layout;
        Tratto campo{-1, -1};
        QString t = el.costante ? el.testoCostante : testo(el, b.sorgente, riga, e.ellissi ? &campo : nullptr);
        if (t.isEmpty())
            continue;
        const double larghezza = (e.area.width() - 2 * e.margine) * mm;
        const MisuraTesto &misure = m.metriche.at(el.carattere);
        double avanzamento = -1;
        // There are three cases: separate lines shortened one by one, a single line measured and
        // perhaps shortened, and the rest left at -1. Texts with page markers fall in the last,
        // since their final width is not known here.
        if (e.ellissi && !e.aCapo && t.indexOf(QLatin1Char('\n')) >= 0) {
            // Lines of their own (a heading cut at its separators): each one ends with "…" when too long.
            QStringList righe = t.split(QLatin1Char('\n'));
            for (QString &r : righe)
                if (misure.larghezza(r) > larghezza)
                    r = accorciata(misure.metriche(), r, larghezza);
            t = righe.join(QLatin1Char('\n'));
        } else if (!el.numeri && t.indexOf(QLatin1Char('\n')) < 0) {
            avanzamento = misure.larghezza(t);
            // Half a unit, a twentieth of a point, is tolerated before a single line counts as too
            // wide.
            if (!e.aCapo && avanzamento > larghezza + 0.5) {
                if (e.ellissi) {
                    // A constant text was built without noting where its first variable lies, so
                    // it is built again for the range alone and the result is dropped.
                    if (el.costante)
                        testo(el, b.sorgente, riga, &campo);
                    t = accorciaRiga(misure, t, campo, larghezza);
                    avanzamento = misure.larghezza(t);
                } else {
                    // Without an ellipsis the text stays whole and is reported, not shortened.
                    m.troppoLarghi.append(t);
                }
            }
            if (e.aCapo && avanzamento > larghezza)
                avanzamento = -1; // wraps
        }
        if (e.aCapo && avanzamento < 0) {
            if (e.cresce) {
                const RigheTesto righe(m.caratteri.at(el.carattere), t, larghezza, e.allineamento);
                i.crescita = std::max(i.crescita, e.margineSopra * mm + righe.altezza() + margineSotto(el, m) - e.area.height() * mm);
            } else if (e.ellissi) {
                t = accorciaRighe(el, t, larghezza, m);
            }
        }
        i.testi[el.testo] = t;
        i.larghezze[el.testo] = float(avanzamento);
    }
    i.altezza += i.crescita;
    return i;
}

// What a growing memo framed at its bottom keeps free under its lines: the room a single line
// leaves in its height, so that a grown row keeps the same space above its rule as a row of one
// line. A memo without that rule grows by its lines alone.
double Impaginatore::margineSotto(const Elemento &el, const Misure &m) const
{
    if (!el.layout->cornice.sotto)
        return 0;
    const QFontMetricsF &fm = m.metriche.at(el.carattere).metriche();
    // A memo 5 mm high without a top margin has about 141.7 units; a font with ascent 90 and
    // descent 30 leaves 21.7 free. A memo lower than its line gives 0, not a negative space.
    return std::max(0.0, (el.layout->area.height() - el.layout->margineSopra) * mm - fm.ascent() - fm.descent());
}

// A band taller than the room left, cut in two: `parte` takes the lines of its growing memos that
// fit the room and every other text, and fills the room (its column lines run down to the page
// footer); `resto` the lines that follow, under the same memos, the other texts blank. False
// when not one line fits.
bool Impaginatore::dividi(const Istanza &i, double spazio, Istanza &parte, Istanza &resto) const
{
    const double base = i.banda->layout->altezza * mm;
    // The parts that do not grow need the band's basic height, so with less room than that no cut
    // is tried.
    if (spazio < base - 0.01)
        return false;
    parte = i;
    resto = i;
    resto.testi.fill(QString());
    resto.larghezze.fill(-1);
    resto.crescita = 0;
    // `avanti` tells that some growing text got placed, `rimane` that some is left over. Both are
    // needed for a cut: without the first the page gains nothing, without the second there is
    // nothing to carry on.
    bool avanti = false, rimane = false;
    for (const Elemento &el : i.banda->elementi) {
        if (el.testo < 0 || !el.layout->cresce || i.testi.at(el.testo).isEmpty())
            continue;
        const ElementoLayout &e = *el.layout;
        const QString &t = i.testi.at(el.testo);
        const QFont &f = m_doc->caratteri().at(el.carattere);
        const double larghezza = (e.area.width() - 2 * e.margine) * mm;
        const RigheTesto righe(f, t, larghezza, e.allineamento);
        int n = 0;
        const double sopra = (e.area.y() + e.margineSopra) * mm;
        while (n < righe.righe() && sopra + righe.fondo(n) + margineSotto(el, m_misure) <= spazio + 0.01)
            ++n;
        // A memo that fits whole stays in `parte`, and its slot in `resto` keeps the blank set
        // above.
        if (n == righe.righe()) {
            avanti = true;
            continue;
        }
        const qsizetype taglio = righe.inizio(n);
        QString prima = t.left(taglio);
        while (!prima.isEmpty() && (prima.back().isSpace() || prima.back() == QChar::LineSeparator))
            prima.chop(1);
        parte.testi[el.testo] = prima;
        parte.larghezze[el.testo] = -1;
        resto.testi[el.testo] = t.mid(taglio);
        // What is left is broken into lines again by itself, to size the growth of `resto`.
        const RigheTesto dopo(f, resto.testi.at(el.testo), larghezza, e.allineamento);
        resto.crescita = std::max(resto.crescita, e.margineSopra * mm + dopo.altezza() + margineSotto(el, m_misure) - e.area.height() * mm);
        avanti |= n > 0;
        rimane = true;
    }
    if (!avanti || !rimane)
        return false;
    parte.crescita = spazio - base;
    parte.altezza = spazio;
    resto.altezza = base + resto.crescita;
    return true;
}

void Impaginatore::colloca(const Istanza &i, double y)
{
    m_doc->colloca(Documento::Posata{i.banda->stampo, float(m_sinistro), float(y), float(i.crescita), i.testi, i.larghezze});
}

// --- pages ------------------------------------------------------------------------------------

void Impaginatore::iniziaPagina(bool prima)
{
    const SezioneLayout &s = m_report.layout().sezioni.at(m_sezione);
    m_doc->nuovaPagina(s.pagina);
    m_aperta = true;
    m_sinistro = s.sinistro * mm;
    m_y = s.superiore * mm;
    double piede = 0;
    // The footers' heights are held back before anything is placed, so the body cannot run into
    // them. On a page 297 mm high with a lower margin of 10 mm and footers of 15 mm in all, the
    // body ends at 272 mm.
    for (const Banda &b : m_bande)
        if (b.layout->tipo == BandaLayout::Tipo::PiedePagina)
            piede += b.layout->altezza * mm;
    m_limite = (s.pagina.height() - s.inferiore) * mm - piede;
    // Title bands go above heading bands whatever their order in the layout, and just on the
    // section's first page.
    for (BandaLayout::Tipo tipo : {BandaLayout::Tipo::Titolo, BandaLayout::Tipo::Intestazione}) {
        if (tipo == BandaLayout::Tipo::Titolo && !prima)
            continue;
        for (const Banda &b : m_bande)
            if (b.layout->tipo == tipo) {
                const Istanza i = istanzia(b, -1);
                colloca(i, m_y);
                m_y += i.altezza;
            }
    }
    // metti() needs this mark to tell an empty body from a started one, and to know how much a
    // whole page can hold.
    m_inizioCorpo = m_y;
}

void Impaginatore::chiudiPagina()
{
    // Footers stack down from the limit by their layout heights, the same heights iniziaPagina()
    // held back for them.
    double y = m_limite;
    for (const Banda &b : m_bande)
        if (b.layout->tipo == BandaLayout::Tipo::PiedePagina) {
            colloca(istanzia(b, -1), y);
            y += b.layout->altezza * mm;
        }
    m_aperta = false;
}

void Impaginatore::metti(Istanza i)
{
    // Goes round until the band, or what is left of it after cuts, has a place. With a body of 200
    // mm and 50 mm left, a band of 300 mm fills the 50, then the next page, and ends on a third.
    // Each round places a part, moves to a fresh page or leaves the loop, so it comes to an end.
    for (;;) {
        const double spazio = m_limite - m_y;
        if (i.altezza <= spazio + 0.01)
            break;
        // A band taller than a whole page is cut across pages, from where the page has got to;
        // any other band that does not fit moves to the next page whole.
        if (i.altezza > m_limite - m_inizioCorpo + 0.01) {
            Istanza parte, resto;
            if (dividi(i, spazio, parte, resto)) {
                colloca(parte, m_y);
                chiudiPagina();
                iniziaPagina(false);
                i = std::move(resto);
                continue;
            }
        }
        if (m_y <= m_inizioCorpo + 0.01)
            break; // alone on its page: a new page would not hold it better
        chiudiPagina();
        iniziaPagina(false);
    }
    colloca(i, m_y);
    m_y += i.altezza;
}

// Places the next band (or opens or closes a section); false at the end.
bool Impaginatore::passo()
{
    if (finito())
        return false;
    // No open page and band 0 mean a section still to be started. Page changes inside metti() open
    // the new page at once, so they do not lead back here.
    if (!m_aperta && m_banda == 0) {
        // The whole list is filled before anything is placed, because an Istanza and the row
        // threads keep pointers to its bands; appending later could move them.
        m_bande.clear();
        for (const BandaLayout &b : m_report.layout().sezioni.at(m_sezione).bande)
            m_bande.append(preparaBanda(b));
        m_riga = 0;
        m_ultimaRiga = -1;
        iniziaPagina(true);
        return true;
    }
    if (m_banda >= m_bande.size()) {
        chiudiPagina();
        ++m_sezione;
        m_banda = 0;
        return !finito();
    }
    const Banda &b = m_bande.at(m_banda);
    switch (b.layout->tipo) {
    case BandaLayout::Tipo::Dati:
        if (!b.sorgente) {
            metti(istanzia(b, -1));
        } else if (m_riga < b.sorgente->righe()) {
            if (m_inParallelo)
                avviaProduzione(b);
            metti(prodotta(b, m_riga));
            ++m_riga;
            return true;
        } else {
            m_ultimaRiga = b.sorgente->righe() - 1;
            m_riga = 0;
        }
        break;
    case BandaLayout::Tipo::Piede:
        metti(istanzia(b, m_ultimaRiga));
        break;
    // Titles, headings and page footers are placed by iniziaPagina() and chiudiPagina(), so here
    // they are passed over.
    default:
        break;
    }
    ++m_banda;
    return true;
}

void Impaginatore::avanza(int pagine)
{
    // One step can finish several pages when metti() cuts a tall band, so more pages than asked
    // for may be ready on return.
    const int meta = pagineFinite() + pagine;
    while (pagineFinite() < meta && passo()) {
    }
}

void Impaginatore::completa()
{
    // Rows are made ahead just while the whole report is being finished; avanza() on its own makes
    // them one by one as they are placed.
    m_inParallelo = true;
    while (passo()) {
    }
    m_inParallelo = false;
}

// A long data band's rows: each row's texts and heights do not depend on the page it lands on, so
// several threads make them, a block of rows at a time in row order, while the pages are filled in
// order with the blocks already made.
struct Impaginatore::Produzione {
    static constexpr int blocco = 256;
    const Banda *banda = nullptr;
    int primo = 0, righe = 0;
    // Sized before the threads start and not resized after. A block's rows are written by one
    // thread and read once the block is marked ready, so the rows themselves need no lock.
    std::vector<Istanza> fatte;
    struct Blocco {
        bool pronto = false;
        std::exception_ptr errore;
        QStringList troppoLarghi;
    };
    std::vector<Blocco> blocchi;
    std::atomic<int> prossimo{0};
    std::atomic<bool> ferma{false};
    std::mutex mutex;
    std::condition_variable fatto;
    std::vector<std::thread> lavori;

    ~Produzione()
    {
        // Threads look at the flag when they take a block, so the block in hand is finished first.
        // They must be joined before the members they use are destroyed.
        ferma = true;
        for (std::thread &t : lavori)
            t.join();
    }
};

Impaginatore::~Impaginatore() = default;

void Impaginatore::avviaProduzione(const Banda &b)
{
    constexpr int minimo = 2000;
    // Called before each row is placed, so it returns at once while the running production covers
    // the row.
    if (m_produzione && m_produzione->banda == &b && m_riga >= m_produzione->primo
        && m_riga < m_produzione->primo + m_produzione->righe)
        return;
    m_produzione.reset();
    const int resto = b.sorgente->righe() - m_riga;
    const int fili = std::clamp(QThread::idealThreadCount(), 1, 16);
    // In these cases nothing is started and prodotta() makes the rows one at a time.
    if (resto < minimo || fili < 2 || !b.sorgente->leggibileInParallelo())
        return;
    auto p = std::make_unique<Produzione>();
    p->banda = &b;
    p->primo = m_riga;
    p->righe = resto;
    p->fatte.resize(size_t(resto));
    // Rounded up to take in a last, shorter block: 2000 rows give 8 blocks, the last with 208
    // rows.
    p->blocchi.resize(size_t((resto + Produzione::blocco - 1) / Produzione::blocco));
    Produzione *pr = p.get();
    for (int k = 0; k < fili; ++k) {
        // Fonts of its own for each thread (a font must not be shared between threads).
        auto misure = std::make_shared<Misure>();
        for (qsizetype f = 0; f < m_misure.caratteri.size(); ++f) {
            misure->caratteri.append(Caratteri::copiaPropria(m_misure.caratteri.at(f)));
            misure->metriche.append(MisuraTesto(misure->caratteri.last(), m_misure.metriche.at(f)));
        }
        pr->lavori.emplace_back([this, pr, misure] {
            for (;;) {
                // The atomic counter gives a block to one thread and hands the blocks out in row
                // order, so the first ones needed are started first.
                const int n = pr->prossimo++;
                if (n >= int(pr->blocchi.size()) || pr->ferma)
                    return;
                Produzione::Blocco esito;
                // An exception leaving a thread would end the program. It is kept with its block,
                // and prodotta() throws it again on the calling thread.
                try {
                    const int fine = std::min(pr->righe, (n + 1) * Produzione::blocco);
                    for (int r = n * Produzione::blocco; r < fine; ++r)
                        pr->fatte[size_t(r)] = istanzia(*pr->banda, pr->primo + r, *misure);
                } catch (...) {
                    esito.errore = std::current_exception();
                }
                // Ties the too-wide texts to this block and leaves the thread an empty list for
                // its next one.
                esito.troppoLarghi.swap(misure->troppoLarghi);
                esito.pronto = true;
                {
                    const std::lock_guard<std::mutex> l(pr->mutex);
                    pr->blocchi[size_t(n)] = std::move(esito);
                }
                pr->fatto.notify_all();
            }
        });
    }
    m_produzione = std::move(p);
}

// Row `riga` of the band: the one made ahead, waiting for its block, or made here.
Impaginatore::Istanza Impaginatore::prodotta(const Banda &b, int riga)
{
    Produzione *p = m_produzione.get();
    if (!p || p->banda != &b || riga < p->primo || riga >= p->primo + p->righe)
        return istanzia(b, riga);
    const int r = riga - p->primo;
    // Rows are taken in order, starting from the first of the production, so waiting at the first
    // row of a block covers the others in it.
    if (r % Produzione::blocco == 0) {
        Produzione::Blocco &blocco = p->blocchi[size_t(r / Produzione::blocco)];
        std::unique_lock<std::mutex> l(p->mutex);
        p->fatto.wait(l, [&] { return blocco.pronto; });
        l.unlock();
        if (blocco.errore)
            std::rethrow_exception(blocco.errore);
        // Reported here and not by the threads, so the document gets them in row order and from
        // one thread.
        for (const QString &t : std::as_const(blocco.troppoLarghi))
            m_doc->segnalaTroppoLargo(t);
    }
    // The row is moved out, so it can be taken once.
    Istanza i = std::move(p->fatte[size_t(r)]);
    // The last row ends the production, which joins its threads; `p` must not be used after this.
    if (r == p->righe - 1)
        m_produzione.reset();
    return i;
}
