/*
 * Turns the JSON description of a report into a Layout: sections with a page size and margins,
 * holding bands, which hold elements. delProgramma builds a path for daFile, daFile reads the
 * bytes for daTesto, and daTesto parses them and descends through sezione and elemento. Fonts are
 * handed down on the way, so each level states only what it changes. A missing key takes a
 * default; a bad colour, an unreadable image or an unknown band or element type throws
 * std::runtime_error and no Layout is returned. The helpers share no state.
 */
#include "reports/Layout.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <stdexcept>

namespace {

// Being noreturn, it can end a function that must return a value, as in tipoBanda. The message
// travels as UTF-8, which is what toStdString produces.
[[noreturn]] void errore(const QString &testo) { throw std::runtime_error(testo.toStdString()); }

// A missing or non-string value gives the default, but a string that names no colour throws, so a
// misspelt colour stops the load.
QColor colore(const QJsonValue &v, const QColor &predefinito)
{
    if (!v.isString())
        return predefinito;
    QColor c = QColor::fromString(v.toString());
    if (!c.isValid())
        errore(QStringLiteral("Colore non valido: %1").arg(v.toString()));
    return c;
}

// Unlike a colour, an unknown or missing style is not an error: it gives a solid line.
Qt::PenStyle stile(const QJsonValue &v)
{
    const QString s = v.toString();
    if (s == QLatin1String("punteggiato"))
        return Qt::DotLine;
    if (s == QLatin1String("tratteggiato"))
        return Qt::DashLine;
    return Qt::SolidLine;
}

// c arrives as a copy of the inherited font, and the keys found in o replace its values. With 9
// points from the section, bold from the band and italic from the element, the result is 9 point
// bold italic.
CarattereLayout carattere(const QJsonObject &o, CarattereLayout c)
{
    if (o.contains(QLatin1String("famiglia")))
        c.famiglia = o.value(QLatin1String("famiglia")).toString();
    c.punti = o.value(QLatin1String("punti")).toDouble(c.punti);
    c.grassetto = o.value(QLatin1String("grassetto")).toBool(c.grassetto);
    c.corsivo = o.value(QLatin1String("corsivo")).toBool(c.corsivo);
    c.sottolineato = o.value(QLatin1String("sottolineato")).toBool(c.sottolineato);
    return c;
}

// Combines one horizontal and one vertical flag. Missing or unknown words fall to left and top.
Qt::Alignment allineamento(const QJsonObject &o)
{
    Qt::Alignment a;
    const QString h = o.value(QLatin1String("allineamento")).toString(QStringLiteral("sinistra"));
    if (h == QLatin1String("destra"))
        a = Qt::AlignRight;
    else if (h == QLatin1String("centro"))
        a = Qt::AlignHCenter;
    else if (h == QLatin1String("giustificato"))
        a = Qt::AlignJustify;
    else
        a = Qt::AlignLeft;
    const QString v = o.value(QLatin1String("verticale")).toString(QStringLiteral("alto"));
    if (v == QLatin1String("centro"))
        a |= Qt::AlignVCenter;
    else if (v == QLatin1String("basso"))
        a |= Qt::AlignBottom;
    else
        a |= Qt::AlignTop;
    return a;
}

CorniceLayout cornice(const QJsonValue &v)
{
    CorniceLayout c;
    // Without an object the frame keeps the defaults of CorniceLayout; an object without "lati"
    // asks for all four sides.
    if (!v.isObject())
        return c;
    const QJsonObject o = v.toObject();
    const QString lati = o.value(QLatin1String("lati")).toString(QStringLiteral("tutti"));
    // Sides add up and spaces are trimmed: "sinistra, sotto" sets the left and the bottom. Names
    // that match nothing are ignored.
    for (const QString &l : lati.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString t = l.trimmed();
        const bool tutti = t == QLatin1String("tutti");
        c.sinistra |= tutti || t == QLatin1String("sinistra");
        c.sopra |= tutti || t == QLatin1String("sopra");
        c.destra |= tutti || t == QLatin1String("destra");
        c.sotto |= tutti || t == QLatin1String("sotto");
    }
    c.spessore = o.value(QLatin1String("spessore")).toDouble(c.spessore);
    c.colore = colore(o.value(QLatin1String("colore")), c.colore);
    c.stile = stile(o.value(QLatin1String("stile")));
    return c;
}

// Decodes the picture while the layout is being read, so a missing or damaged file fails here and
// not while pages are laid out. The file name is required: an empty one throws.
QImage immagine(const QString &cartella, const QString &file)
{
    // Only a plain file name beside the layout: a layout never reaches elsewhere.
    if (file.isEmpty() || file.contains(QLatin1Char('/')) || file.contains(QLatin1Char('\\')) || file.startsWith(QLatin1Char('.')))
        errore(QStringLiteral("Immagine non valida nel report: %1").arg(file));
    QImageReader lettore(QDir(cartella).filePath(file));
    QImage i = lettore.read();
    if (i.isNull())
        errore(QStringLiteral("Immagine del report illeggibile: %1 (%2)").arg(file, lettore.errorString()));
    return i;
}

ElementoLayout elemento(const QJsonObject &o, const CarattereLayout &base, const QString &cartella)
{
    // Starts from the defaults of ElementoLayout; passing a field's current value as the fallback,
    // as for spessore, keeps that default when the key is absent.
    ElementoLayout e;
    const QString tipo = o.value(QLatin1String("tipo")).toString(QStringLiteral("testo"));
    e.area = QRectF(o.value(QLatin1String("x")).toDouble(), o.value(QLatin1String("y")).toDouble(),
                    o.value(QLatin1String("l")).toDouble(), o.value(QLatin1String("a")).toDouble());
    e.estendi = o.value(QLatin1String("estendi")).toBool();
    e.spessore = o.value(QLatin1String("spessore")).toDouble(e.spessore);
    e.stile = stile(o.value(QLatin1String("stile")));
    e.colore = colore(o.value(QLatin1String("colore")), Qt::black);
    // The fallback is an invalid QColor, so an element with no background can be told from one
    // with a white background.
    e.sfondo = colore(o.value(QLatin1String("sfondo")), QColor());
    if (tipo == QLatin1String("testo")) {
        e.tipo = ElementoLayout::Tipo::Testo;
        e.testo = o.value(QLatin1String("testo")).toString();
        e.carattere = carattere(o.value(QLatin1String("carattere")).toObject(), base);
        e.allineamento = allineamento(o);
        e.cresce = o.value(QLatin1String("cresce")).toBool();
        // An element that grows wraps its text unless "aCapo" says otherwise, so cresce must be
        // read before this line.
        e.aCapo = o.value(QLatin1String("aCapo")).toBool(e.cresce);
        e.ellissi = o.value(QLatin1String("ellissi")).toBool();
        e.formato = o.value(QLatin1String("formato")).toString();
        e.zeroVuoto = o.value(QLatin1String("zeroVuoto")).toBool();
        e.separatoreRighe = o.value(QLatin1String("separatoreRighe")).toString();
        e.margine = o.value(QLatin1String("margine")).toDouble(e.margine);
        e.margineSopra = o.value(QLatin1String("margineSopra")).toDouble(e.margineSopra);
        e.cornice = cornice(o.value(QLatin1String("cornice")));
    } else if (tipo == QLatin1String("linea")) {
        e.tipo = ElementoLayout::Tipo::Linea;
    } else if (tipo == QLatin1String("riquadro")) {
        e.tipo = ElementoLayout::Tipo::Riquadro;
    } else if (tipo == QLatin1String("immagine")) {
        e.tipo = ElementoLayout::Tipo::Immagine;
        e.immagine = immagine(cartella, o.value(QLatin1String("file")).toString());
    } else if (tipo == QLatin1String("grafico")) {
        e.tipo = ElementoLayout::Tipo::Grafico;
        e.sorgente = o.value(QLatin1String("sorgente")).toString();
        e.etichette = o.value(QLatin1String("etichette")).toString();
        e.legenda = o.value(QLatin1String("legenda")).toBool(true);
        e.carattere = carattere(o.value(QLatin1String("carattere")).toObject(), base);
        for (const QJsonValue &s : o.value(QLatin1String("serie")).toArray()) {
            const QJsonObject so = s.toObject();
            SerieLayout serie;
            serie.titolo = so.value(QLatin1String("titolo")).toString();
            serie.campo = so.value(QLatin1String("campo")).toString();
            // A series without a colour keeps an invalid QColor, which marks it as not chosen.
            serie.colore = colore(so.value(QLatin1String("colore")), QColor());
            serie.spessore = so.value(QLatin1String("spessore")).toDouble(serie.spessore);
            e.serie.append(serie);
        }
    } else {
        errore(QStringLiteral("Elemento di tipo sconosciuto nel report: %1").arg(tipo));
    }
    return e;
}

// A band must name its type: a missing one arrives as an empty string, matches nothing and throws.
BandaLayout::Tipo tipoBanda(const QString &t)
{
    if (t == QLatin1String("titolo"))
        return BandaLayout::Tipo::Titolo;
    if (t == QLatin1String("intestazione"))
        return BandaLayout::Tipo::Intestazione;
    if (t == QLatin1String("dati"))
        return BandaLayout::Tipo::Dati;
    if (t == QLatin1String("piede"))
        return BandaLayout::Tipo::Piede;
    if (t == QLatin1String("piedePagina"))
        return BandaLayout::Tipo::PiedePagina;
    errore(QStringLiteral("Banda di tipo sconosciuto nel report: %1").arg(t));
}

SezioneLayout sezione(const QJsonObject &o, const QString &cartella)
{
    SezioneLayout s;
    const QJsonObject pagina = o.value(QLatin1String("pagina")).toObject();
    const QString nomeFormato = pagina.value(QLatin1String("formato")).toString(QStringLiteral("A4"));
    // Sizes are portrait millimetres; a format name other than A3 or A5 gives A4.
    QSizeF formato = nomeFormato == QLatin1String("A3") ? QSizeF(297, 420)
                   : nomeFormato == QLatin1String("A5") ? QSizeF(148, 210) : QSizeF(210, 297);
    // A custom width replaces the named format and needs its height too: without it the height is
    // 0 and the check below throws.
    if (pagina.contains(QLatin1String("larghezza")))
        formato = QSizeF(pagina.value(QLatin1String("larghezza")).toDouble(), pagina.value(QLatin1String("altezza")).toDouble());
    const bool orizzontale = pagina.value(QLatin1String("orientamento")).toString() == QLatin1String("orizzontale");
    // Swaps the sides when the shape disagrees with the orientation. A4 with "orizzontale" becomes
    // 297 x 210; a custom 200 x 100 without it becomes 100 x 200, so a wide custom page must also
    // say "orizzontale".
    if (orizzontale != (formato.width() > formato.height()))
        formato.transpose();
    if (formato.width() <= 0 || formato.height() <= 0)
        errore(QStringLiteral("Pagina del report senza dimensioni"));
    s.pagina = formato;
    const QJsonArray margini = pagina.value(QLatin1String("margini")).toArray();
    // The order is left, top, right, bottom. With any count but four the section keeps its default
    // margins.
    if (margini.size() == 4) {
        s.sinistro = margini.at(0).toDouble();
        s.superiore = margini.at(1).toDouble();
        s.destro = margini.at(2).toDouble();
        s.inferiore = margini.at(3).toDouble();
    }
    const CarattereLayout base = carattere(o.value(QLatin1String("carattere")).toObject(), CarattereLayout{});
    for (const QJsonValue &b : o.value(QLatin1String("bande")).toArray()) {
        const QJsonObject bo = b.toObject();
        BandaLayout banda;
        banda.tipo = tipoBanda(bo.value(QLatin1String("tipo")).toString());
        banda.nome = bo.value(QLatin1String("nome")).toString();
        banda.sorgente = bo.value(QLatin1String("sorgente")).toString();
        banda.altezza = bo.value(QLatin1String("altezza")).toDouble();
        // Derived afresh from the section's font for each band, so one band's changes do not reach
        // the next.
        const CarattereLayout carBanda = carattere(bo.value(QLatin1String("carattere")).toObject(), base);
        for (const QJsonValue &e : bo.value(QLatin1String("elementi")).toArray())
            banda.elementi.append(elemento(e.toObject(), carBanda, cartella));
        s.bande.append(banda);
    }
    return s;
}

} // namespace

Layout Layout::daTesto(const QByteArray &json, const QString &cartellaImmagini)
{
    QJsonParseError e;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &e);
    // A failed parse gives a null document, so this one test rejects both broken JSON and a top
    // level that is not an object.
    if (!doc.isObject())
        errore(QStringLiteral("Report non valido: %1 (posizione %2)").arg(e.errorString()).arg(e.offset));
    const QJsonObject o = doc.object();
    Layout l;
    l.nome = o.value(QLatin1String("nome")).toString();
    const QJsonObject anteprima = o.value(QLatin1String("anteprima")).toObject();
    // Without an "anteprima" object, trova is off and impostaPagina is on.
    l.trova = anteprima.value(QLatin1String("trova")).toBool(false);
    l.impostaPagina = anteprima.value(QLatin1String("impostaPagina")).toBool(true);
    for (const QJsonValue &s : o.value(QLatin1String("sezioni")).toArray())
        l.sezioni.append(sezione(s.toObject(), cartellaImmagini));
    // At least one section is required: Impaginatore::finito() compares its position with the
    // number of sections, and with none it would be true before any page was made.
    if (l.sezioni.isEmpty())
        errore(QStringLiteral("Report senza pagine: %1").arg(l.nome));
    return l;
}

Layout Layout::daFile(const QString &percorso)
{
    QFile f(percorso);
    if (!f.open(QIODevice::ReadOnly))
        errore(QStringLiteral("Impossibile aprire il report %1: %2").arg(percorso, f.errorString()));
    // Images are looked up in the layout file's own folder; the absolute path keeps that
    // independent of how percorso was written.
    return daTesto(f.readAll(), QFileInfo(percorso).absolutePath());
}

// nome comes without folder or extension: "vendite" opens reports/vendite.json under
// cartellaProgramma, and its images are then sought in that reports folder.
Layout Layout::delProgramma(const QString &cartellaProgramma, const QString &nome)
{
    return daFile(QDir(cartellaProgramma).filePath(QStringLiteral("reports/") + nome + QStringLiteral(".json")));
}
