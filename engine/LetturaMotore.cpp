/*
 * Runs one parameterised query through the engine's client interface and hands out its rows one at
 * a time. The constructor borrows the connection's handle, joins the thread's shared snapshot or
 * starts its own, then prepares, binds and executes. Each prossima overwrites a single fetch
 * buffer, from which the column readers convert values on demand, so a value must be taken before
 * the next row is fetched. Stato owns the statement, the descriptors and the buffers they point
 * into, and releases them also when the constructor throws halfway.
 */
#include "engine/LetturaMotore.h"
#include "engine/LetturaComune.h"
#include "engine/StatoMotore.h"
#include "engine/Errori.h"
#include <QSqlDriver>
#include <cmath>
#include <cstring>
#include <ibase.h>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace {

// The engine's day 0 (17/11/1858) as a Julian day.
constexpr qint64 giornoZero = 2400001;
// The engine's identifier of the UTF-8 character set: the bytes of a bound text are UTF-8.
constexpr short caratteriUtf8 = 4;

// Together with equal_to<>, lets the name cache be searched by a string_view without building a
// std::string for each row; both kinds of string hash alike for the same bytes.
struct HashTesto {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

[[noreturn]] void errore(const ISC_STATUS *stato)
{
    throw StatoMotore::errore(stato);
}

// The descriptor ends in an array of column slots, so its size depends on the count; at least one
// slot is allotted even for a query without parameters. sqln is the room available, while the
// engine writes the number actually needed in sqld. Stato frees it with std::free, to match
// calloc.
XSQLDA *nuovoDescrittore(int colonne)
{
    const int n = std::max(colonne, 1);
    auto *da = static_cast<XSQLDA *>(std::calloc(1, XSQLDA_LENGTH(n)));
    if (!da)
        throw std::bad_alloc();
    da->version = SQLDA_VERSION1;
    da->sqln = short(n);
    return da;
}

// The lowest bit of sqltype only says that NULL is allowed; it is masked off so the result
// compares equal to the SQL_ constants.
int tipo(const XSQLVAR &v) { return v.sqltype & ~1; }

// Bytes a value of the column takes in the fetch buffer.
int spazio(const XSQLVAR &v)
{
    switch (tipo(v)) {
    case SQL_VARYING: return v.sqllen + 2;
    case SQL_TEXT: return v.sqllen;
    default: return std::max<int>(v.sqllen, 8);
    }
}

// A value of type T at the start of a column's buffer (the buffer need not be aligned for T).
template <typename T>
T inBuffer(const XSQLVAR &v)
{
    T n;
    std::memcpy(&n, v.sqldata, sizeof n);
    return n;
}

// A whole-number column's stored value, before its decimal scale.
qint64 interoGrezzo(const XSQLVAR &v)
{
    // Only for the three whole-number types: whatever is not SHORT or LONG is read as eight bytes.
    // The caller applies the scale, so 12.30 stored with scale -2 comes out as 1230.
    switch (tipo(v)) {
    case SQL_SHORT: return inBuffer<short>(v);
    case SQL_LONG: return inBuffer<ISC_LONG>(v);
    default: return inBuffer<ISC_INT64>(v);
    }
}

// The bytes of a VARCHAR value: a two-byte length, then the text.
std::string_view byteVariabili(const XSQLVAR &v)
{
    // The view points into the fetch buffer and lasts until the next fetch. A negative length
    // counts as empty, since as a size_t it would become enormous.
    return std::string_view(v.sqldata + 2, size_t(std::max<short>(inBuffer<short>(v), 0)));
}

// A CHAR value: the engine pads it with spaces to the bytes its longest characters would take, the
// value itself is as many characters as the column declares.
QString testoFisso(const XSQLVAR &v)
{
    QString t = QString::fromUtf8(v.sqldata, v.sqllen);
    // The low byte of the subtype is the character set, and gives the bytes reserved for each
    // character. A CHAR(2) in UTF-8 has sqllen 8: "IT" arrives with six spaces, 8 / 4 = 2
    // characters are kept, and the result is "IT". Spaces within the declared length stay.
    const int perCarattere = (v.sqlsubtype & 0xFF) == caratteriUtf8 ? 4 : (v.sqlsubtype & 0xFF) == 3 ? 3 : 1;
    qsizetype caratteri = v.sqllen / perCarattere, fine = 0;
    while (fine < t.size() && caratteri > 0) {
        // A character outside the basic plane takes two QChar units but counts as one, so the cut
        // never splits a surrogate pair.
        fine += t.at(fine).isHighSurrogate() && fine + 1 < t.size() ? 2 : 1;
        --caratteri;
    }
    t.truncate(fine);
    return t;
}

} // namespace

struct LetturaMotore::Stato {
    isc_db_handle db = 0; // the connection's own, borrowed
    // The reading's snapshot: its own, or the one shared by a LetturaComune (held until the
    // statement is freed).
    std::shared_ptr<LetturaComune::Transazione> comune;
    isc_tr_handle propria = 0;
    // Points to propria or to the handle inside comune. With a shared snapshot propria stays 0, so
    // the destructor leaves that transaction to its holders.
    isc_tr_handle *tr = &propria;
    isc_stmt_handle st = 0;
    XSQLDA *uscita = nullptr;
    XSQLDA *entrata = nullptr;
    std::vector<char> valori;       // the fetch buffer, every column at its offset
    std::vector<short> indicatori;  // NULL flags of the columns
    std::vector<QByteArray> testi;  // bound texts
    std::vector<qint64> numeri;     // bound numbers, dates and reals (8 bytes each)
    std::vector<short> nulliEntrata;
    std::unordered_map<std::string, QString, HashTesto, std::equal_to<>> nomi;

    // The statement is dropped before its transaction ends. The shared snapshot follows the same
    // order, because the member comune is released only after this body has run.
    ~Stato()
    {
        ISC_STATUS_ARRAY s;
        if (st)
            isc_dsql_free_statement(s, &st, DSQL_drop);
        // Nothing was written: ending the snapshot either way is the same.
        if (propria && isc_commit_transaction(s, &propria))
            isc_rollback_transaction(s, &propria);
        std::free(uscita);
        std::free(entrata);
    }

    // The column readers all pass through here, so an index outside 0 to sqld - 1 throws instead
    // of reading past the descriptor.
    const XSQLVAR &colonna(int c) const
    {
        if (c < 0 || c >= uscita->sqld)
            throw ErroreDatabase(QStringLiteral("Colonna %1 non presente nella lettura").arg(c));
        return uscita->sqlvar[c];
    }

    // Fills the input descriptor with pointers into testi, numeri and nulliEntrata. The three
    // vectors get their final size before the loop and must not be resized before the execute, or
    // the engine would read freed memory. Types are set from the values given, leaving the
    // conversion to the column's type to the engine.
    void lega(const QVariantList &parametri)
    {
        ISC_STATUS_ARRAY s;
        entrata = nuovoDescrittore(int(parametri.size()));
        if (isc_dsql_describe_bind(s, &st, SQLDA_VERSION1, entrata))
            errore(s);
        // Checked before the slots are touched: with more parameters expected than given, the
        // descriptor would have too few of them.
        if (entrata->sqld != parametri.size())
            throw ErroreDatabase(QStringLiteral("La lettura attende %1 parametri, ne ha %2")
                                     .arg(entrata->sqld)
                                     .arg(parametri.size()));
        testi.resize(parametri.size());
        numeri.assign(parametri.size(), 0);
        nulliEntrata.assign(parametri.size(), 0);
        for (int i = 0; i < parametri.size(); ++i) {
            XSQLVAR &v = entrata->sqlvar[i];
            const QVariant &p = parametri[i];
            v.sqlind = &nulliEntrata[i];
            // The engine may have described a scaled parameter: with scale -2 left in place, a
            // bound 12 would be taken as 0.12.
            v.sqlscale = 0;
            v.sqldata = reinterpret_cast<char *>(&numeri[i]);
            // A NULL is told by the indicator -1, with the type's lowest bit set so that the
            // indicator is looked at. Texts are also given length 0, so no bytes are expected
            // behind sqldata.
            if (p.isNull()) {
                nulliEntrata[i] = -1;
                v.sqltype = short(tipo(v) | 1);
                if (tipo(v) == SQL_VARYING || tipo(v) == SQL_TEXT) {
                    v.sqltype = SQL_TEXT | 1;
                    v.sqllen = 0;
                }
                continue;
            }
            switch (p.typeId()) {
            case QMetaType::QString:
            case QMetaType::QByteArray:
                testi[i] = p.typeId() == QMetaType::QString ? p.toString().toUtf8() : p.toByteArray();
                // The engine takes at most 32,765 bytes of text in a parameter: a longer one is
                // refused, never cut (a cut search text would find other rows).
                if (testi[i].size() > 32765)
                    throw ErroreDatabase(QStringLiteral("Testo troppo lungo per la ricerca (%1 byte)").arg(testi[i].size()));
                // SQL_TEXT takes its length from sqllen, without the two-byte prefix of a VARCHAR.
                // The limit above also keeps the size within a short.
                v.sqltype = SQL_TEXT | 1;
                v.sqlsubtype = caratteriUtf8;
                v.sqllen = short(testi[i].size());
                v.sqldata = testi[i].data();
                break;
            case QMetaType::QDate: {
                // Days are counted from the engine's day 0: 1 January 2000 is Julian day 2451545,
                // so 51544 is sent.
                const ISC_DATE giorno = ISC_DATE(p.toDate().toJulianDay() - giornoZero);
                std::memcpy(&numeri[i], &giorno, sizeof giorno);
                v.sqltype = SQL_TYPE_DATE | 1;
                v.sqllen = sizeof(ISC_DATE);
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float: {
                const double reale = p.toDouble();
                std::memcpy(&numeri[i], &reale, sizeof reale);
                v.sqltype = SQL_DOUBLE | 1;
                v.sqllen = sizeof(double);
                break;
            }
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::Short:
            case QMetaType::Bool:
                numeri[i] = p.toLongLong();
                v.sqltype = SQL_INT64 | 1;
                v.sqllen = sizeof(ISC_INT64);
                break;
            default:
                throw ErroreDatabase(QStringLiteral("Parametro di tipo %1 non gestito dalla lettura")
                                         .arg(QString::fromLatin1(p.typeName())));
            }
        }
    }

    // Works in two passes, because the pointers can be taken only once the buffer has its final
    // size. Each column starts at a multiple of 8: a VARCHAR of 80 bytes needs 82 with its length,
    // which rounds up to 88.
    void preparaUscita()
    {
        std::vector<int> posizioni;
        int totale = 0;
        for (int c = 0; c < uscita->sqld; ++c) {
            posizioni.push_back(totale);
            totale += (spazio(uscita->sqlvar[c]) + 7) / 8 * 8;
        }
        valori.assign(size_t(std::max(totale, 8)), 0);
        indicatori.assign(size_t(std::max<int>(uscita->sqld, 1)), 0);
        for (int c = 0; c < uscita->sqld; ++c) {
            XSQLVAR &v = uscita->sqlvar[c];
            v.sqldata = valori.data() + posizioni[size_t(c)];
            v.sqlind = &indicatori[size_t(c)];
            v.sqltype = short(v.sqltype | 1); // NULL flags always set, whatever the column says
        }
    }
};

LetturaMotore::LetturaMotore(const QSqlDatabase &db, const QString &sql, const QVariantList &parametri)
    : d(std::make_unique<Stato>())
{
    d->db = isc_db_handle(maniglia(db));
    if (!d->db)
        throw ErroreDatabase(QStringLiteral("Nessun archivio aperto per la lettura"));

    ISC_STATUS_ARRAY s;
    // Holding comune for the reading's whole life keeps the handle behind tr valid even if the
    // LetturaComune ends first.
    if ((d->comune = LetturaComune::attiva(d->db))) {
        d->tr = d->comune->avviata();
    } else {
        static const char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_concurrency, isc_tpb_wait};
        if (isc_start_transaction(s, &d->propria, 1, &d->db, short(sizeof tpb), tpb))
            errore(s);
    }
    if (isc_dsql_allocate_statement(s, &d->db, &d->st))
        errore(s);
    d->uscita = nuovoDescrittore(20);
    const QByteArray testo = sql.toUtf8();
    if (isc_dsql_prepare(s, d->tr, &d->st, 0, testo.constData(), SQL_DIALECT_V6, d->uscita))
        errore(s);
    // Twenty slots are a first guess. A query with 26 columns reports sqld 26 against sqln 20, and
    // is described again into a descriptor of the right size.
    if (d->uscita->sqld > d->uscita->sqln) {
        const int n = d->uscita->sqld;
        std::free(d->uscita);
        // Cleared because the next allocation may throw, and ~Stato would then free the old block
        // a second time.
        d->uscita = nullptr;
        d->uscita = nuovoDescrittore(n);
        if (isc_dsql_describe(s, &d->st, SQLDA_VERSION1, d->uscita))
            errore(s);
    }
    d->preparaUscita();
    d->lega(parametri);
    // Only opens the cursor; the rows are fetched by prossima.
    if (isc_dsql_execute(s, d->tr, &d->st, SQLDA_VERSION1, d->entrata))
        errore(s);
}

LetturaMotore::~LetturaMotore() = default;

// The engine's driver hands out the connection's handle as a plain unsigned number.
quint32 LetturaMotore::maniglia(const QSqlDatabase &db)
{
    static_assert(sizeof(isc_db_handle) == sizeof(quint32));
    const QVariant h = db.driver() ? db.driver()->handle() : QVariant();
    // Returns 0, which callers take as "not reachable", for a closed connection, another driver or
    // a handle of an unexpected type.
    if (!db.isOpen() || db.driverName() != QLatin1String("QIBASE") || h.typeId() != QMetaType::UInt)
        return 0;
    return h.toUInt();
}

// Acts on the connection, not on one reading: the call under way there fails, and a reading
// waiting in prossima gets it as an exception.
void LetturaMotore::interrompi(quint32 maniglia)
{
    if (!maniglia)
        return;
    ISC_STATUS_ARRAY s;
    isc_db_handle h = maniglia;
    fb_cancel_operation(s, &h, fb_cancel_raise); // an idle connection answers "nothing to stop"
}

int LetturaMotore::colonne() const { return d->uscita->sqld; }

bool LetturaMotore::prossima()
{
    ISC_STATUS_ARRAY s;
    const ISC_STATUS esito = isc_dsql_fetch(s, &d->st, SQLDA_VERSION1, d->uscita);
    // 100 is the fetch's code for "no more rows", not an error.
    if (esito == 100)
        return false;
    if (esito)
        errore(s);
    return true;
}

bool LetturaMotore::nullo(int colonna) const { return *d->colonna(colonna).sqlind < 0; }

QString LetturaMotore::testo(int colonna) const
{
    const XSQLVAR &v = d->colonna(colonna);
    if (*v.sqlind < 0)
        return QString();
    switch (tipo(v)) {
    case SQL_VARYING: {
        const std::string_view byte = byteVariabili(v);
        return QString::fromUtf8(byte.data(), qsizetype(byte.size()));
    }
    case SQL_TEXT: return testoFisso(v);
    case SQL_TYPE_DATE: return data(colonna).toString(Qt::ISODate);
    // Seventeen significant digits are enough to get the same double back from the text: 0.1 gives
    // "0.10000000000000001".
    default: return QString::number(reale(colonna), 'g', 17);
    }
}

// Gives the same text as testo, but decodes each distinct VARCHAR value once per reading, and
// repeats share the cached QString. The cache grows with the distinct values until the reading
// ends, so it pays off on columns that repeat a few names.
QString LetturaMotore::nome(int colonna)
{
    const XSQLVAR &v = d->colonna(colonna);
    if (*v.sqlind < 0 || tipo(v) != SQL_VARYING)
        return testo(colonna);
    const std::string_view byte = byteVariabili(v);
    const auto visto = d->nomi.find(byte);
    if (visto != d->nomi.end())
        return visto->second;
    // The key is a copy of the bytes, since the next fetch overwrites the buffer they lie in.
    return d->nomi.emplace(std::string(byte), QString::fromUtf8(byte.data(), qsizetype(byte.size()))).first->second;
}

double LetturaMotore::reale(int colonna) const
{
    const XSQLVAR &v = d->colonna(colonna);
    if (*v.sqlind < 0)
        return 0;
    switch (tipo(v)) {
    case SQL_DOUBLE:
    case SQL_D_FLOAT: return inBuffer<double>(v);
    case SQL_FLOAT: return inBuffer<float>(v);
    case SQL_SHORT:
    case SQL_LONG:
    // The scale is a power of ten, negative for decimals: 1230 with scale -2 gives 12.3. NULL and
    // non-numeric columns give 0, so nullo is needed to tell a NULL from a true zero.
    case SQL_INT64: return double(interoGrezzo(v)) * std::pow(10.0, v.sqlscale);
    default: return 0;
    }
}

qint64 LetturaMotore::intero(int colonna) const
{
    const XSQLVAR &v = d->colonna(colonna);
    if (*v.sqlind < 0)
        return 0;
    switch (tipo(v)) {
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        // Unscaled values skip the double, which is exact only up to 2^53. Scaled ones are
        // rounded, halves away from zero: 1275 with scale -2 is 12.75 and gives 13.
        return v.sqlscale == 0 ? interoGrezzo(v) : std::llround(reale(colonna));
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_FLOAT: return std::llround(reale(colonna));
    default: return 0;
    }
}

// The column's type chooses the variant's: QString for text, QDate for dates, qint64 for whole
// numbers, double for scaled or real ones. NULL gives an invalid QVariant.
QVariant LetturaMotore::valore(int colonna) const
{
    const XSQLVAR &v = d->colonna(colonna);
    if (*v.sqlind < 0)
        return QVariant();
    switch (tipo(v)) {
    case SQL_VARYING:
    case SQL_TEXT: return testo(colonna);
    case SQL_TYPE_DATE:
    case SQL_TIMESTAMP: return data(colonna);
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
        if (v.sqlscale == 0)
            return interoGrezzo(v);
        return reale(colonna);
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
    case SQL_FLOAT: return reale(colonna);
    default: return QVariant();
    }
}

QDate LetturaMotore::data(int colonna) const
{
    const XSQLVAR &v = d->colonna(colonna);
    if (*v.sqlind < 0)
        return QDate();
    switch (tipo(v)) {
    case SQL_TYPE_DATE: return QDate::fromJulianDay(qint64(inBuffer<ISC_DATE>(v)) + giornoZero);
    // Only the day of a timestamp is kept; its time of day is dropped.
    case SQL_TIMESTAMP: return QDate::fromJulianDay(qint64(inBuffer<ISC_TIMESTAMP>(v).timestamp_date) + giornoZero);
    default: return QDate();
    }
}
