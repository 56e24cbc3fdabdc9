/*
 * Reads a table of movements by a profile and, when none is known, works one out from the bytes.
 * proponi guesses in a fixed order because each guess needs the one before: the encoding gives the
 * text, the separator the fields, the titles the columns, and the columns the sample dates and
 * amounts. leggi takes a profile of any origin, checks it and turns the rows into movements of a
 * single account. The first row that does not read stops it by an exception, so a caller never
 * gets part of a file.
 */
#include "imports/BancaCsv.h"
#include "imports/BancaTesto.h"
#include "imports/BancaValori.h"
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace BancaCsv {

namespace {

// Rows looked at for the titles and the forms.
constexpr int righeEsaminate = 40;

QString testoDi(const QByteArray &byte, const QString &codifica, const QString &nomeFile)
{
    QString testo;
    if (!BancaTesto::decodifica(byte, codifica, &testo))
        Banca::rifiuta(nomeFile, 0, QStringLiteral("il testo non è valido nella codifica %1").arg(codifica));
    return testo;
}

QString normale(const QString &titolo) { return titolo.trimmed().toLower(); }

// The comparison minds case, so the text must come from normale. Stems serve for several endings:
// "accredit" finds both "accredito" and "accrediti".
bool contieneUno(const QString &t, std::initializer_list<const char *> parole)
{
    for (const char *p : parole)
        if (t.contains(QLatin1String(p)))
            return true;
    return false;
}

bool titoloImporto(const QString &t) { return contieneUno(t, {"importo", "ammontare"}); }
bool titoloEntrate(const QString &t) { return contieneUno(t, {"entrate", "accredit", "avere"}); }
bool titoloUscite(const QString &t) { return contieneUno(t, {"uscite", "addebit", "dare"}); }
bool titoloData(const QString &t) { return t.contains(QLatin1String("data")) && !t.contains(QLatin1String("valuta")); }

// The columns the titles name; false when there is no date or no amount.
bool colonne(const QStringList &titoli, Profilo &p)
{
    // proponi calls this on row after row with the same profile, so what an earlier row left is
    // cleared first.
    p.colData = p.colValuta = p.colDescrizione = p.colImporto = p.colEntrate = p.colUscite = -1;
    int causale = -1;
    for (int i = 0; i < titoli.size(); ++i) {
        const QString t = normale(titoli[i]);
        // Tested before the date, because "Data valuta" holds both words and must count as the
        // value date. Except for the booking date, the first match from the left stays.
        if (t.contains(QLatin1String("valuta"))) {
            if (p.colValuta < 0)
                p.colValuta = i;
        } else if (titoloData(t)) {
            // The booking date goes before any other date column.
            if (p.colData < 0 || contieneUno(t, {"contab"}))
                p.colData = i;
        } else if (t.contains(QLatin1String("descrizione"))) {
            if (p.colDescrizione < 0)
                p.colDescrizione = i;
        } else if (contieneUno(t, {"causale", "dettagli", "operazione", "motivo"})) {
            if (causale < 0)
                causale = i;
        } else if (titoloImporto(t)) {
            if (p.colImporto < 0)
                p.colImporto = i;
        } else if (titoloEntrate(t)) {
            if (p.colEntrate < 0)
                p.colEntrate = i;
        } else if (titoloUscite(t)) {
            if (p.colUscite < 0)
                p.colUscite = i;
        }
    }
    if (p.colDescrizione < 0)
        p.colDescrizione = causale;
    // Separate in and out columns count only as a pair, and then go before a single amount.
    // "Data;Importo;Avere" keeps the amount column, "Data;Importo;Dare;Avere" keeps the two sides.
    // leggi relies on this, as importoUnico looks at colImporto alone.
    if (p.colEntrate >= 0 && p.colUscite >= 0)
        p.colImporto = -1;
    else
        p.colEntrate = p.colUscite = -1;
    return p.colData >= 0 && (p.colImporto >= 0 || p.colEntrate >= 0);
}

// The separator that splits most of the first rows into three fields or more.
QChar separatoreDi(const QStringList &righe)
{
    QChar migliore = u';';
    // Starting below zero lets the first separator win even when none splits a row. The strict
    // comparison gives a tie to the earlier one: 38 rows split by ";" and 38 by "," keep ";".
    int punti = -1;
    for (QChar s : separatori()) {
        int n = 0;
        for (int i = 0; i < righe.size() && i < righeEsaminate; ++i)
            if (campi(righe[i], s).size() >= 3)
                ++n;
        if (n > punti) {
            punti = n;
            migliore = s;
        }
    }
    return migliore;
}

// The decimal mark the amounts of the data rows show: the last of "," and "." in an amount that has
// both; else the one before one or two final digits.
QChar decimaleDi(const QStringList &valori)
{
    static const QRegularExpression virgola(QStringLiteral(",\\d{1,2}$")), punto(QStringLiteral("\\.\\d{1,2}$"));
    for (const QString &v : valori) {
        // The first value that decides settles it for the file. In "1.234,56" the comma stands at
        // 5 and the point at 1, so the comma is the mark; "1.234" has three final digits and says
        // nothing, so the next value is tried.
        const qsizetype c = v.lastIndexOf(u','), d = v.lastIndexOf(u'.');
        if (c >= 0 && d >= 0)
            return c > d ? u',' : u'.';
        if (virgola.match(v).hasMatch())
            return u',';
        if (punto.match(v).hasMatch())
            return u'.';
    }
    return u',';
}

QString formatoDataDi(const QStringList &valori)
{
    // A form must read every sampled date, so an empty sample, or one value that none of the forms
    // reads, gives the first form. When several read them all, the order of formatiData decides.
    for (const QString &f : formatiData()) {
        bool tutti = !valori.isEmpty();
        for (const QString &v : valori)
            if (!BancaValori::data(v, f).isValid()) {
                tutti = false;
                break;
            }
        if (tutti)
            return f;
    }
    return formatiData().first();
}

QChar migliaiaDi(QChar decimale) { return decimale == u',' ? u'.' : u','; }

} // namespace

const QStringList &formatiData()
{
    static const QStringList f{QStringLiteral("dd/MM/yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd.MM.yyyy"),
                               QStringLiteral("dd-MM-yyyy"), QStringLiteral("dd/MM/yy"),   QStringLiteral("yyyyMMdd")};
    return f;
}

const QString &separatori()
{
    static const QString s = QStringLiteral(";,\t|");
    return s;
}

QStringList campi(const QString &riga, QChar separatore)
{
    // The flag virgolette tells whether a separator is plain text: "a;b";2 gives the fields a;b
    // and 2. A quote may open in the middle of a field, and an unclosed one runs to the end of the
    // line. An empty line gives one empty field.
    QStringList out;
    QString campo;
    bool virgolette = false;
    for (qsizetype i = 0; i < riga.size(); ++i) {
        const QChar c = riga[i];
        if (virgolette) {
            if (c == u'"') {
                if (i + 1 < riga.size() && riga[i + 1] == u'"') {
                    campo += u'"';
                    ++i;
                } else {
                    virgolette = false;
                }
            } else {
                campo += c;
            }
        } else if (c == u'"') {
            virgolette = true;
        } else if (c == separatore) {
            out << campo;
            campo.clear();
        } else {
            campo += c;
        }
    }
    out << campo;
    return out;
}

QString Profilo::inTesto() const
{
    // daTesto looks for these same names; one changed here alone would lose that value from saved
    // profiles.
    QJsonObject o{{"codifica", codifica},
                  {"separatore", QString(separatore)},
                  {"decimale", QString(decimale)},
                  {"formatoData", formatoData},
                  {"righeIntestazione", righeIntestazione},
                  {"data", colData},
                  {"valuta", colValuta},
                  {"descrizione", colDescrizione},
                  {"importo", colImporto},
                  {"entrate", colEntrate},
                  {"uscite", colUscite},
                  {"titoli", titoli}};
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

std::optional<Profilo> Profilo::daTesto(const QString &testo)
{
    const QJsonDocument d = QJsonDocument::fromJson(testo.toUtf8());
    if (!d.isObject())
        return std::nullopt;
    const QJsonObject o = d.object();
    Profilo p;
    p.codifica = o.value("codifica").toString();
    const QString s = o.value("separatore").toString(), dec = o.value("decimale").toString();
    // An absent or longer separator or decimal mark refuses the whole profile, rather than reading
    // files by a default.
    if (s.size() != 1 || dec.size() != 1 || !BancaTesto::codifiche().contains(p.codifica))
        return std::nullopt;
    p.separatore = s[0];
    p.decimale = dec[0];
    p.formatoData = o.value("formatoData").toString();
    p.righeIntestazione = o.value("righeIntestazione").toInt();
    // Without the -1 an absent column would come back as 0, which is the first column.
    p.colData = o.value("data").toInt(-1);
    p.colValuta = o.value("valuta").toInt(-1);
    p.colDescrizione = o.value("descrizione").toInt(-1);
    p.colImporto = o.value("importo").toInt(-1);
    p.colEntrate = o.value("entrate").toInt(-1);
    p.colUscite = o.value("uscite").toInt(-1);
    p.titoli = o.value("titoli").toString();
    return p;
}

std::optional<Profilo> proponi(const QByteArray &byte, const QString &nomeFile)
{
    Profilo p;
    p.codifica = BancaTesto::proponiCodifica(byte);
    if (p.codifica.isEmpty())
        Banca::rifiuta(nomeFile, 0, QStringLiteral("la codifica del testo non è riconosciuta (sono lette UTF-8, "
                                                    "Windows-1252 e ISO-8859-15)"));
    const QStringList righe = BancaTesto::righe(testoDi(byte, p.codifica, nomeFile));
    p.separatore = separatoreDi(righe);
    for (int i = 0; i < righe.size() && i < righeEsaminate; ++i) {
        const QStringList t = campi(righe[i], p.separatore);
        // A row of one field cannot name both a date and an amount, so headings above the table
        // are passed over. The first row that colonne accepts ends the search.
        if (t.size() < 2 || !colonne(t, p))
            continue;
        p.righeIntestazione = i;
        p.titoli = righe[i].trimmed();
        QStringList date, importi;
        // At most 40 rows are sampled: with the titles at index 5, those from 6 to 45.
        for (int j = i + 1; j < righe.size() && j <= i + righeEsaminate; ++j) {
            const QStringList c = campi(righe[j], p.separatore);
            if (c.size() <= p.colData)
                continue;
            date << c[p.colData].trimmed();
            for (int col : {p.colImporto, p.colEntrate, p.colUscite})
                if (col >= 0 && col < c.size() && !c[col].trimmed().isEmpty())
                    importi << c[col].trimmed();
        }
        p.decimale = decimaleDi(importi);
        p.formatoData = formatoDataDi(date);
        return p;
    }
    return std::nullopt;
}

void spostaTitoli(const QByteArray &byte, Profilo &profilo)
{
    QString testo;
    if (!BancaTesto::decodifica(byte, profilo.codifica, &testo))
        return;
    const QStringList righe = BancaTesto::righe(testo);
    if (profilo.righeIntestazione >= righe.size())
        return;
    profilo.titoli = righe[profilo.righeIntestazione].trimmed();
    // colonne clears the columns before it chooses, so it works on a copy. When the new row names
    // no date or no amount, the profile keeps its columns and only the titles text changes.
    Profilo nuovo = profilo;
    if (colonne(campi(righe[profilo.righeIntestazione], profilo.separatore), nuovo))
        profilo = nuovo;
}

QStringList titoli(const QByteArray &byte, const Profilo &profilo)
{
    QString testo;
    if (!BancaTesto::decodifica(byte, profilo.codifica, &testo))
        return {};
    const QStringList righe = BancaTesto::righe(testo);
    if (profilo.righeIntestazione >= righe.size())
        return {};
    QStringList t = campi(righe[profilo.righeIntestazione], profilo.separatore);
    for (QString &s : t)
        s = s.trimmed();
    return t;
}

Banca::FileBanca leggi(const QByteArray &byte, const Profilo &p, const QString &nomeFile)
{
    if (!BancaTesto::codifiche().contains(p.codifica))
        Banca::rifiuta(nomeFile, 0, QStringLiteral("la codifica %1 non è gestita").arg(p.codifica));
    // The profile may come from saved text or from choices made by hand, so the columns are
    // checked here and not taken as colonne would leave them.
    if (p.colData < 0 || (p.colImporto < 0 && (p.colEntrate < 0 || p.colUscite < 0)))
        Banca::rifiuta(nomeFile, 0, QStringLiteral("mancano le colonne della data o degli importi"));
    const QStringList righe = BancaTesto::righe(testoDi(byte, p.codifica, nomeFile));
    QStringList titoliRiga;
    if (p.righeIntestazione < righe.size())
        titoliRiga = campi(righe[p.righeIntestazione], p.separatore);
    auto nomeColonna = [&](int c) {
        return c < titoliRiga.size() && !titoliRiga[c].trimmed().isEmpty()
                   ? QStringLiteral("\"%1\"").arg(titoliRiga[c].trimmed())
                   : QString::number(c + 1);
    };
    // The highest column used, plus one: with the date in 0, the text in 2 and the amount in 4, a
    // row needs 5 fields. Unused columns are -1 and do not raise it. Rows that pass this count can
    // be indexed below without a further bound.
    const int servono = std::max({p.colData, p.colValuta, p.colDescrizione, p.colImporto, p.colEntrate, p.colUscite}) + 1;
    const QChar migliaia = migliaiaDi(p.decimale);

    Banca::FileBanca file;
    file.formato = Banca::Formato::Csv;
    Banca::EstrattoConto conto;
    for (int i = p.righeIntestazione + 1; i < righe.size(); ++i) {
        // Blank rows are passed over but still counted, so n stays the row's place in the text,
        // from 1.
        if (righe[i].trimmed().isEmpty())
            continue;
        const int n = i + 1;
        const QStringList c = campi(righe[i], p.separatore);
        if (c.size() < servono)
            Banca::rifiuta(nomeFile, n, QStringLiteral("ha %1 campi, ne servono almeno %2").arg(c.size()).arg(servono));
        Banca::MovimentoBanca m;
        m.riga = n;
        m.data = BancaValori::data(c[p.colData], p.formatoData);
        if (!m.data.isValid())
            Banca::rifiuta(nomeFile, n, QStringLiteral("la data \"%1\" della colonna %2 non si legge come %3")
                                            .arg(c[p.colData].trimmed(), nomeColonna(p.colData), p.formatoData));
        if (p.colValuta >= 0 && !c[p.colValuta].trimmed().isEmpty()) {
            m.valuta = BancaValori::data(c[p.colValuta], p.formatoData);
            if (!m.valuta.isValid())
                Banca::rifiuta(nomeFile, n, QStringLiteral("la data \"%1\" della colonna %2 non si legge come %3")
                                                .arg(c[p.colValuta].trimmed(), nomeColonna(p.colValuta), p.formatoData));
        }
        if (p.colDescrizione >= 0)
            m.descrizione = c[p.colDescrizione].trimmed();
        // A blank field gives nullopt for the caller to judge, while text that does not read
        // refuses the file at once.
        auto importo = [&](int col) -> std::optional<Importo> {
            const QString t = c[col].trimmed();
            if (t.isEmpty())
                return std::nullopt;
            const auto v = BancaValori::importo(t, p.decimale, migliaia);
            if (!v)
                Banca::rifiuta(nomeFile, n, QStringLiteral("l'importo \"%1\" della colonna %2 non si legge (separatore "
                                                            "decimale \"%3\")")
                                                .arg(t, nomeColonna(col), QString(p.decimale)));
            return v;
        };
        if (p.importoUnico()) {
            const auto v = importo(p.colImporto);
            if (!v)
                Banca::rifiuta(nomeFile, n, QStringLiteral("manca l'importo della colonna %1").arg(nomeColonna(p.colImporto)));
            // The sign becomes the side and the amount is kept without it: "-35,00" gives entrata
            // false and 35,00. Zero counts as money in.
            m.entrata = !v->negativo();
            m.importo = v->negativo() ? -*v : *v;
        } else {
            // A column of money out may write its amounts with a minus: the column says the side.
            const auto e = importo(p.colEntrate), u = importo(p.colUscite);
            // Two amounts other than zero, or two blank fields, are refused below. A written zero
            // yields to the other side: "0,00" beside "12,00" leaves the 12,00. Beside a blank or
            // another zero it gives a movement of zero on the in side.
            const bool conEntrata = e && !e->zero(), conUscita = u && !u->zero();
            if (conEntrata == conUscita && (conEntrata || (!e && !u)))
                Banca::rifiuta(nomeFile, n, conEntrata ? QStringLiteral("ha un importo sia in %1 sia in %2")
                                                             .arg(nomeColonna(p.colEntrate), nomeColonna(p.colUscite))
                                                       : QStringLiteral("non ha un importo né in %1 né in %2")
                                                             .arg(nomeColonna(p.colEntrate), nomeColonna(p.colUscite)));
            m.entrata = conEntrata || !conUscita;
            // u is read only when conUscita holds, so it has a value; e may be blank when the zero
            // stands in the out column.
            const Importo v = m.entrata ? e.value_or(Importo()) : *u;
            m.importo = v.negativo() ? -v : v;
        }
        conto.movimenti.append(m);
    }
    file.conti.append(conto);
    return file;
}

} // namespace BancaCsv
