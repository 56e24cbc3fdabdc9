/*
 * Describes a CSV layout, checks it and turns it into JSON and back. The voci table ties each
 * column to its archive key and its title, and both directions of the JSON go through it. The
 * lists of choices serve twice: they are what the user is offered and what daTesto() accepts.
 * daTesto() does not apply difetto(), so a layout read back can still be one that difetto()
 * refuses.
 */
#include "values/TracciatoCsv.h"
#include <QJsonArray>
#include <algorithm>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using C = TracciatoCsv::Colonna;

struct Voce {
    C colonna;
    const char *chiave; // as the archive keeps it
    const char *titolo;
};

// The order of these rows is the order tutteLeColonne() gives. A key changed here makes daTesto()
// refuse the layouts stored with the old one, while a title can change freely. A new Colonna needs
// its row, or voce() answers with the first one and the column is stored as DATA.
const Voce voci[] = {
    {C::Data, "DATA", "Data"},
    {C::Operazione, "OPERAZIONE", "Operazione"},
    {C::Controparte, "CONTROPARTE", "Controparte"},
    {C::Categoria, "CATEGORIA", "Categoria"},
    {C::CodiceCategoria, "CODICECATEGORIA", "Codice categoria"},
    {C::Banca, "BANCA", "Banca"},
    {C::CodiceBanca, "CODICEBANCA", "Codice banca"},
    {C::FuoriCassa, "FUORICASSA", "Fuori Cassa"},
    {C::EntrateCassa, "ENTRATECASSA", "Entrate Cassa"},
    {C::UsciteCassa, "USCITECASSA", "Uscite Cassa"},
    {C::EntrateBanca, "ENTRATEBANCA", "Entrate Banca"},
    {C::UsciteBanca, "USCITEBANCA", "Uscite Banca"},
    {C::Importo, "IMPORTO", "Importo"},
    {C::Conto, "CONTO", "Conto"},
};

const Voce &voce(C c)
{
    for (const Voce &v : voci)
        if (v.colonna == c)
            return v;
    return voci[0];
}

bool unaDi(const QList<TracciatoCsv::Scelta> &scelte, const QString &valore)
{
    for (const TracciatoCsv::Scelta &s : scelte)
        if (s.valore == valore)
            return true;
    return false;
}

// The columns that difetto() does not allow beside the signed Importo.
bool cinqueImporti(C c)
{
    return c == C::FuoriCassa || c == C::EntrateCassa || c == C::UsciteCassa || c == C::EntrateBanca
        || c == C::UsciteBanca;
}

} // namespace

TracciatoCsv TracciatoCsv::predefinito()
{
    // Only the name and the columns are set here: separator, decimals, date format, encoding and
    // header come from the initialisers in the struct.
    TracciatoCsv t;
    t.nome = QStringLiteral("Predefinito");
    t.colonne = {C::Data, C::Operazione, C::Controparte, C::Categoria, C::CodiceCategoria, C::Banca, C::Importo, C::Conto};
    return t;
}

bool TracciatoCsv::importoConSegno() const { return colonne.contains(C::Importo); }

// Stops at the first defect, so the user reads one message at a time even when several apply.
QString TracciatoCsv::difetto() const
{
    if (nome.trimmed().isEmpty())
        return QStringLiteral("Attenzione, il tracciato deve avere un nome.");
    if (colonne.isEmpty())
        return QStringLiteral("Attenzione, il tracciato \"%1\" non ha colonne: sceglierne almeno una.").arg(nome);
    // Of the choices offered, only the comma is in both lists: with it on both sides, 1234,56
    // would read as two fields.
    if (separatore == decimali)
        return QStringLiteral("Attenzione, il separatore dei decimali deve essere diverso dal separatore dei campi.");
    if (importoConSegno() && std::any_of(colonne.begin(), colonne.end(), cinqueImporti))
        return QStringLiteral("Attenzione, un tracciato con l'importo con segno non può avere anche le colonne dei "
                              "cinque importi.");
    if (colonne.contains(C::Conto) && !importoConSegno())
        return QStringLiteral("Attenzione, la colonna \"Conto\" accompagna l'importo con segno: aggiungere anche la "
                              "colonna \"Importo\".");
    return {};
}

const QList<TracciatoCsv::Colonna> &TracciatoCsv::tutteLeColonne()
{
    // Built from voci at the first call and kept until the program ends, so the reference returned
    // stays valid.
    static const QList<Colonna> tutte = [] {
        QList<Colonna> l;
        for (const Voce &v : voci)
            l << v.colonna;
        return l;
    }();
    return tutte;
}

QString TracciatoCsv::titolo(Colonna c) { return QString::fromUtf8(voce(c).titolo); }

const QList<TracciatoCsv::Scelta> &TracciatoCsv::separatori()
{
    static const QList<Scelta> s{{QStringLiteral("Punto e virgola ( ; )"), QStringLiteral(";")},
                                 {QStringLiteral("Virgola ( , )"), QStringLiteral(",")},
                                 {QStringLiteral("Tabulazione"), QStringLiteral("\t")},
                                 {QStringLiteral("Barra verticale ( | )"), QStringLiteral("|")}};
    return s;
}

const QList<TracciatoCsv::Scelta> &TracciatoCsv::marcheDecimali()
{
    static const QList<Scelta> s{{QStringLiteral("Virgola ( 1234,56 )"), QStringLiteral(",")},
                                 {QStringLiteral("Punto ( 1234.56 )"), QStringLiteral(".")}};
    return s;
}

const QList<TracciatoCsv::Scelta> &TracciatoCsv::formatiData()
{
    // The first text is for the user, the second is a Qt date format and is what the archive
    // stores. The capitals matter: in Qt "MM" is the month and "mm" the minutes.
    static const QList<Scelta> s{{QStringLiteral("gg/mm/aaaa"), QStringLiteral("dd/MM/yyyy")},
                                 {QStringLiteral("gg-mm-aaaa"), QStringLiteral("dd-MM-yyyy")},
                                 {QStringLiteral("gg.mm.aaaa"), QStringLiteral("dd.MM.yyyy")},
                                 {QStringLiteral("aaaa-mm-gg"), QStringLiteral("yyyy-MM-dd")},
                                 {QStringLiteral("aaaammgg"), QStringLiteral("yyyyMMdd")},
                                 {QStringLiteral("gg/mm/aa"), QStringLiteral("dd/MM/yy")}};
    return s;
}

const QList<TracciatoCsv::Scelta> &TracciatoCsv::codifiche()
{
    static const QList<Scelta> s{{QStringLiteral("UTF-8"), QStringLiteral("UTF-8")},
                                 {QStringLiteral("Windows-1252"), QStringLiteral("Windows-1252")}};
    return s;
}

// The name is not part of the text, which is why daTesto() takes it as a separate argument. The
// columns go into an array because their order is part of the layout.
QString TracciatoCsv::inTesto() const
{
    QJsonArray c;
    for (Colonna col : colonne)
        c.append(QString::fromLatin1(voce(col).chiave));
    const QJsonObject o{{QStringLiteral("separatore"), QString(separatore)},
                        {QStringLiteral("decimali"), QString(decimali)},
                        {QStringLiteral("data"), formatoData},
                        {QStringLiteral("codifica"), codifica == Codifica::Utf8 ? QStringLiteral("UTF-8")
                                                                                : QStringLiteral("Windows-1252")},
                        {QStringLiteral("intestazione"), intestazione},
                        {QStringLiteral("colonne"), c}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool TracciatoCsv::daTesto(const QString &nome, const QString &testo, TracciatoCsv &tracciato)
{
    // Text that is not JSON, or not an object, gives an empty object here. Its values then read as
    // empty strings, which are in none of the lists, so the check below refuses it.
    const QJsonObject o = QJsonDocument::fromJson(testo.toUtf8()).object();
    const QString sep = o.value(QStringLiteral("separatore")).toString();
    const QString dec = o.value(QStringLiteral("decimali")).toString();
    const QString data = o.value(QStringLiteral("data")).toString();
    const QString cod = o.value(QStringLiteral("codifica")).toString();
    // Passing this check also makes sep[0] and dec[0] valid: each separator and decimal mark in
    // the lists is exactly one character long.
    if (!unaDi(separatori(), sep) || !unaDi(marcheDecimali(), dec) || !unaDi(formatiData(), data)
        || !unaDi(codifiche(), cod))
        return false;
    // Filled apart from the caller's object, because an unknown column can still stop the reading
    // halfway.
    TracciatoCsv t;
    t.nome = nome;
    t.separatore = sep[0];
    t.decimali = dec[0];
    t.formatoData = data;
    t.codifica = cod == QLatin1String("UTF-8") ? Codifica::Utf8 : Codifica::Windows1252;
    // A header row is assumed when the key is missing or is not a boolean.
    t.intestazione = o.value(QStringLiteral("intestazione")).toBool(true);
    // A missing list passes as a layout with no columns, which difetto() reports. Repeated columns
    // are kept as they come.
    for (const QJsonValue &v : o.value(QStringLiteral("colonne")).toArray()) {
        const QString chiave = v.toString();
        const Voce *trovata = nullptr;
        for (const Voce &x : voci)
            if (chiave == QLatin1String(x.chiave))
                trovata = &x;
        // One unknown key refuses the whole layout: skipping it would shift the columns after it
        // in the exported file.
        if (!trovata)
            return false;
        t.colonne << trovata->colonna;
    }
    tracciato = t;
    return true;
}
