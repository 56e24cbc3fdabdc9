#include "reference/StampaRubrica.h"
#include "storage/DataSet.h"

namespace {

// The data set's rows as the report reads them; the data set outlives the modal preview.
class SorgenteRubrica : public SorgenteDati {
public:
    explicit SorgenteRubrica(const DataSet &ds) : SorgenteDati(QStringLiteral("DSRubrica"), nomi(ds)), m_ds(ds) {}
    int righe() const override { return m_ds.conteggio(); }
    QVariant valore(int riga, int campo) const override { return m_ds.valore(riga, campo); }

private:
    static QStringList nomi(const DataSet &ds)
    {
        QStringList n;
        for (const Campo &c : ds.campi())
            n << c.nome;
        return n;
    }
    const DataSet &m_ds;
};

} // namespace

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
