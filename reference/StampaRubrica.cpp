/*
 * Feeds the printed counterpart list straight from the registry data set. The source passes the
 * data set's own fields through and computes one more, the address line, when the report asks for
 * it. Nothing is copied, so the data set must stay alive, and on the rows to be printed, as long
 * as the report reads it.
 */
#include "reference/StampaRubrica.h"
#include "storage/DataSet.h"

namespace {

// The data set's rows as the report reads them, and the address line built from them; the data
// set outlives the modal preview.
class SorgenteRubrica : public SorgenteDati {
public:
    // RECAPITO is appended after the data set's fields, so its index equals their count: with 12
    // fields, numbered 0 to 11, it is 12.
    explicit SorgenteRubrica(const DataSet &ds)
        : SorgenteDati(QStringLiteral("DSRubrica"), nomi(ds)), m_ds(ds), m_recapito(int(ds.campi().size())),
          m_indirizzo(ds.indiceCampo(QStringLiteral("INDIRIZZO"))), m_cap(ds.indiceCampo(QStringLiteral("CAP"))),
          m_citta(ds.indiceCampo(QStringLiteral("CITTA"))), m_provincia(ds.indiceCampo(QStringLiteral("PROVINCIA")))
    {
    }
    int righe() const override { return m_ds.conteggio(); }
    QVariant valore(int riga, int campo) const override
    {
        if (campo != m_recapito)
            return m_ds.valore(riga, campo);
        // A column the data set lacks has a negative index and reads as empty text, which recapito
        // then leaves out.
        auto testo = [&](int c) { return c < 0 ? QString() : m_ds.valore(riga, c).toString(); };
        return StampaRubrica::recapito(testo(m_indirizzo), testo(m_cap), testo(m_citta), testo(m_provincia));
    }

private:
    // Static because it runs while the base class is still being constructed.
    static QStringList nomi(const DataSet &ds)
    {
        QStringList n;
        for (const Campo &c : ds.campi())
            n << c.nome;
        return n << QStringLiteral("RECAPITO");
    }
    const DataSet &m_ds;
    int m_recapito, m_indirizzo, m_cap, m_citta, m_provincia;
};

} // namespace

QString StampaRubrica::recapito(const QString &indirizzo, const QString &cap, const QString &citta, const QString &provincia)
{
    QStringList luogo;
    for (const QString &parte : {cap.trimmed(), citta.trimmed()})
        if (!parte.isEmpty())
            luogo << parte;
    if (!provincia.trimmed().isEmpty())
        luogo << QStringLiteral("(") + provincia.trimmed() + QStringLiteral(")");
    QStringList righe;
    if (!indirizzo.trimmed().isEmpty())
        righe << indirizzo.trimmed();
    if (!luogo.isEmpty())
        righe << luogo.join(QLatin1Char(' '));
    // With only "20100" and "Milano" filled in, the line is "20100 Milano": the dash appears only
    // when both the street and the place exist.
    return righe.join(QStringLiteral(" - "));
}

std::shared_ptr<SorgenteDati> StampaRubrica::sorgente(const DataSet &rubrica)
{
    return std::make_shared<SorgenteRubrica>(rubrica);
}

Report StampaRubrica::report(const DataSet &rubrica, const QString &des, const QString &tipo, const QString &cartellaProgramma)
{
    Report r = Report::delProgramma(cartellaProgramma, QStringLiteral("RepRubrica"));
    r.variabili().imposta(QStringLiteral("Des"), des);
    r.variabili().imposta(QStringLiteral("Tipo"), tipo);
    r.aggiungiSorgente(sorgente(rubrica));
    return r;
}
