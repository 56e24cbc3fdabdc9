/*
 * Turns journal rows into delimited text, one field per column of the layout, and hands it to a
 * device in chunks of about 1 MiB. Inside Scrittura, movimento decides how many lines a movement
 * gives, linea builds each from the columns, riga encodes it into the shared buffer testo and
 * svuota empties that buffer. A last svuota must follow the rows, or the final partial chunk stays
 * in memory. A missing account code is gathered in senzaCodice and the export goes on, while a
 * character the encoding lacks or a failed write ends it with an exception.
 */
#include "journal/EsportaCsv.h"
#include "platform/ScritturaFile.h"
#include <QIODevice>
#include <stdexcept>

namespace EsportaCsv {

namespace {

using C = TracciatoCsv::Colonna;
// Movements between two calls of the progress, which is also how often a stop can take effect.
constexpr int passoAvanzamento = 500;
constexpr qsizetype blocco = 1 << 20; // bytes gathered before one write to the device

// The characters Windows-1252 puts in 0x80 to 0x9F, where Latin-1 has control codes (0 where the
// code page has none).
constexpr char16_t finestra80[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0, 0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0, 0x017E, 0x0178};

// A line in Windows-1252; false at the first character the code page does not have.
bool inWindows1252(const QString &riga, QByteArray &uscita, QChar &mancante)
{
    for (QChar ch : riga) {
        const char16_t u = ch.unicode();
        // Outside 0x80 to 0x9F the byte equals the Unicode value ("é", U+00E9, is 0xE9). Anything
        // else is looked up in the table, where the position gives the byte: "€" is at 0, so 0x80.
        // What was appended before a refused character stays in the output, so the caller must not
        // go on with it.
        if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
            uscita.append(char(u));
            continue;
        }
        int byte = -1;
        for (int i = 0; i < 32; ++i)
            if (finestra80[i] == u && u != 0)
                byte = 0x80 + i;
        if (byte < 0) {
            mancante = ch;
            return false;
        }
        uscita.append(char(byte));
    }
    return true;
}

class Scrittura {
public:
    Scrittura(QIODevice &d, const TracciatoCsv &t, const CodiciConto &c) : uscita(d), tracciato(t), codici(c)
    {
        // riga empties the buffer only after the line that reaches the block size, so the extra
        // room takes that line's overrun without a reallocation.
        testo.reserve(blocco + 4096);
    }

    void intestazione()
    {
        QStringList campi;
        for (C c : tracciato.colonne)
            campi << campo(TracciatoCsv::titolo(c), tracciato.separatore);
        riga(campi.join(tracciato.separatore), nullptr);
    }

    void movimento(const RigaTotali &m)
    {
        if (!tracciato.importoConSegno()) {
            linea(m, {}, {});
            return;
        }
        // One line per amount the movement holds: receipts positive, payments negative.
        struct Parte {
            Importo v;
            int conto; // 0 cash, 1 bank, 2 fuori cassa
        };
        // Receipts of 100 in cash and payments of 40 from the bank give two lines: 100,00 with the
        // cash code and -40,00 with the bank's. Fuori cassa keeps the sign it has.
        const Parte parti[] = {{m.CassaAvere, 0}, {-m.CassaDare, 0}, {m.BancaAvere, 1}, {-m.BancaDare, 1},
                               {m.FuoriCassa, 2}};
        bool scritta = false;
        for (const Parte &p : parti) {
            if (p.v.zero())
                continue;
            // The code is looked up only for an amount that is written, so an account the movement
            // does not touch is not reported here as lacking one.
            linea(m, p.v, p.conto == 0 ? codiceCassa() : p.conto == 1 ? codiceBanca(m.Banca) : codiceFuoriCassa());
            scritta = true;
        }
        if (!scritta) // a movement without amounts is still the accountant's to see
            linea(m, {}, QString());
    }

    bool svuota()
    {
        if (!ScritturaFile::scriviTutto(uscita, testo))
            throw std::runtime_error(uscita.errorString().toStdString());
        // The capacity reserved in the constructor survives, ready for the next chunk.
        testo.resize(0);
        return true;
    }

    // Counts lines of movements only: linea increments it, while the heading goes straight to
    // riga.
    int righe = 0;
    QStringList senzaCodice;

private:
    void linea(const RigaTotali &m, Importo conSegno, const QString &conto)
    {
        QString l;
        const QChar sep = tracciato.separatore, dec = tracciato.decimali;
        bool primo = true;
        for (C c : tracciato.colonne) {
            if (!primo)
                l += sep;
            primo = false;
            switch (c) {
            case C::Data: l += m.Data.toString(tracciato.formatoData); break;
            case C::Operazione: l += campo(m.Descrizione, sep); break;
            case C::Controparte: l += campo(m.Controparte, sep); break;
            case C::Categoria: l += campo(m.Gruppo, sep); break;
            case C::CodiceCategoria: l += campo(codiceCategoria(m.Gruppo), sep); break;
            case C::Banca: l += campo(m.Banca, sep); break;
            case C::CodiceBanca: l += campo(codiceBanca(m.Banca), sep); break;
            // Amounts do not pass through campo, which would take the minus of a negative one for
            // the start of a formula and turn the number into text. A zero is written as "0,00".
            case C::FuoriCassa: l += importo(m.FuoriCassa, dec); break;
            case C::EntrateCassa: l += importo(m.CassaAvere, dec); break;
            case C::UsciteCassa: l += importo(m.CassaDare, dec); break;
            case C::EntrateBanca: l += importo(m.BancaAvere, dec); break;
            case C::UsciteBanca: l += importo(m.BancaDare, dec); break;
            case C::Importo: l += importo(conSegno, dec); break;
            case C::Conto: l += campo(conto, sep); break;
            }
        }
        riga(l, &m);
        ++righe;
    }

    // Encodes one finished line with its line end. The movement serves only to name the culprit in
    // the error message; it is null for the heading, which leaves date and description blank
    // there.
    void riga(const QString &l, const RigaTotali *m)
    {
        const QString completa = l + QStringLiteral("\r\n");
        if (tracciato.codifica == TracciatoCsv::Codifica::Utf8) {
            testo += completa.toUtf8();
        } else {
            QChar mancante;
            if (!inWindows1252(completa, testo, mancante))
                throw std::runtime_error(
                    QStringLiteral("il movimento del %1 \"%2\" contiene il carattere \"%3\", che la codifica "
                                   "Windows-1252 non può scrivere: scegliere la codifica UTF-8 nel tracciato \"%4\"")
                        .arg(m ? m->Data.toString(QStringLiteral("dd/MM/yyyy")) : QString(),
                             m ? m->Descrizione : QString(), QString(mancante), tracciato.nome)
                        .toStdString());
        }
        if (testo.size() >= blocco)
            svuota();
    }

    // An empty name is no account at all and gives an empty field without a report. A name with no
    // code, or an empty one, also gives an empty field but is reported through manca.
    QString codice(const QHash<QString, QString> &codici_, const QString &nome, const QString &voce)
    {
        if (nome.isEmpty())
            return {};
        const QString c = codici_.value(nome);
        if (c.isEmpty())
            manca(QStringLiteral("%1 \"%2\"").arg(voce, nome));
        return c;
    }
    QString codiceBanca(const QString &banca) { return codice(codici.banche, banca, QStringLiteral("Banca")); }
    QString codiceCategoria(const QString &g) { return codice(codici.categorie, g, QStringLiteral("Categoria")); }
    QString codiceCassa()
    {
        if (codici.cassa.isEmpty())
            manca(QStringLiteral("Cassa"));
        return codici.cassa;
    }
    QString codiceFuoriCassa()
    {
        if (codici.fuoriCassa.isEmpty())
            manca(QStringLiteral("Fuori Cassa"));
        return codici.fuoriCassa;
    }
    void manca(const QString &voce)
    {
        // Each account is listed once, in the order first met, however many movements use it.
        if (!senzaCodice.contains(voce))
            senzaCodice << voce;
    }

    // The device, layout and codes are held by reference and must outlive this object.
    QIODevice &uscita;
    const TracciatoCsv &tracciato;
    const CodiciConto &codici;
    QByteArray testo;
};

} // namespace

QString percorsoFile(const QString &scelto)
{
    if (scelto.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive))
        return scelto;
    return scelto + QLatin1String(".csv");
}

QString filtro() { return QStringLiteral("CSV|*.csv *.CSV"); }

QString campo(const QString &testo, QChar separatore)
{
    if (testo.isEmpty())
        return testo;
    QString t = testo;
    const QChar primo = t.front();
    const bool formula = primo == QLatin1Char('=') || primo == QLatin1Char('+') || primo == QLatin1Char('-')
        || primo == QLatin1Char('@');
    if (formula)
        t.prepend(QLatin1Char('\''));
    // With ";" as separator, the text A;"B" becomes "A;""B""", and =A1 becomes "'=A1". Spaces at
    // either end are quoted too, since some readers trim bare fields.
    const bool virgolette = formula || t.contains(separatore) || t.contains(QLatin1Char('"'))
        || t.contains(QLatin1Char('\n')) || t.contains(QLatin1Char('\r')) || t.front().isSpace() || t.back().isSpace();
    if (!virgolette)
        return t;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

QString importo(Importo v, QChar decimali)
{
    const qint64 d = v.decimillesimi();
    // Adding 1 before negating keeps the lowest qint64 from overflowing, as its opposite does not
    // fit the type.
    const quint64 a = d < 0 ? quint64(-(d + 1)) + 1 : quint64(d);
    QString decimi = QStringLiteral("%1").arg(a % Importo::scala, 4, 10, QLatin1Char('0'));
    // Trailing zeros go, down to two decimals: 15000 ten-thousandths leave "5000", cut to "50",
    // hence "1,50".
    while (decimi.size() > 2 && decimi.endsWith(QLatin1Char('0')))
        decimi.chop(1);
    const QString s = QString::number(a / Importo::scala) + decimali + decimi;
    // The sign is added apart because the whole part may be 0 and lose it: -5 gives "-0,0005".
    return d < 0 ? QLatin1Char('-') + s : s;
}

Esito scrivi(QIODevice &uscita, const RigheTotali &righe, const TracciatoCsv &tracciato, const CodiciConto &codici,
             const EsportaXLS::Avanzamento &avanzamento)
{
    Esito esito;
    Scrittura s(uscita, tracciato, codici);
    if (tracciato.intestazione)
        s.intestazione();
    const int totali = int(righe.size());
    for (int i = 0; i < totali; ++i) {
        // Asked before the first row too. A stop returns completata false with no lines or missing
        // codes reported, although earlier chunks may already be on the device.
        if (i % passoAvanzamento == 0 && avanzamento && !avanzamento(i, totali))
            return esito;
        s.movimento(righe[i]);
    }
    // Must come before completata is set: a failure on the last chunk throws, and the export is
    // not taken for complete.
    s.svuota();
    if (avanzamento)
        avanzamento(totali, totali);
    esito.completata = true;
    esito.righe = s.righe;
    esito.senzaCodice = s.senzaCodice;
    return esito;
}

Esito scrivi(const QString &percorso, const RigheTotali &righe, const TracciatoCsv &tracciato,
             const CodiciConto &codici, const EsportaXLS::Avanzamento &avanzamento)
{
    Esito esito;
    ScritturaFile::scrivi(percorso, [&](QIODevice &file) {
        esito = scrivi(file, righe, tracciato, codici, avanzamento);
        // Tells the file writer whether the content is whole; the counts and missing codes come
        // out through the captured esito.
        return esito.completata;
    });
    return esito;
}

} // namespace EsportaCsv
