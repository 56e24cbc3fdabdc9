/*
 * Turns the journal list's current rows, totals and filter into a printable report, and that
 * report into a PDF. The full report() loads the layout, sets its variables and attaches a data
 * source over the rows; the short one supplies the company profile and program folder, and
 * scriviPdf() builds on it. No balance is computed or checked here: totals are printed as the list
 * holds them, so callers must refresh it and make sure its balances are known first.
 */
#include "journal/StampaPNota.h"
#include "journal/ElencoPNota.h"
#include "files/ArchivioAzienda.h"
#include "storage/TDM.h"

namespace {

// The list's rows as the report reads them, without copying them (the rows are shared).
class SorgentePNota : public SorgenteDati {
public:
    // The position of each name is the `campo` number that valore() switches on: DareC is the
    // fifth name, so case 4 returns CassaDare. Adding or moving a name means renumbering the
    // cases.
    explicit SorgentePNota(const RigheTotali &righe)
        : SorgenteDati(QStringLiteral("DSPNota"),
                       {QStringLiteral("Id"), QStringLiteral("SaldoCassa"), QStringLiteral("SaldoBanca"),
                        QStringLiteral("Operazione"), QStringLiteral("DareC"), QStringLiteral("AvereC"),
                        QStringLiteral("DareB"), QStringLiteral("AvereB"), QStringLiteral("Data"),
                        QStringLiteral("Controparte"), QStringLiteral("Banca"), QStringLiteral("FuoriCassa"),
                        QStringLiteral("Gruppo"), QStringLiteral("OperazioneControparte")}),
          m_righe(righe)
    {
    }
    int righe() const override { return int(m_righe.size()); }
    // The rows are the list's, read only while the report is prepared.
    bool leggibileInParallelo() const override { return true; }
    QVariant valore(int riga, int campo) const override
    {
        const RigaTotali &r = m_righe.at(riga);
        switch (campo) {
        case 0: return r.Id;
        case 1: return QVariant::fromValue(r.SaldoCassa);
        case 2: return QVariant::fromValue(r.SaldoBanca);
        case 3: return r.operazione();
        case 4: return QVariant::fromValue(r.CassaDare);
        case 5: return QVariant::fromValue(r.CassaAvere);
        case 6: return QVariant::fromValue(r.BancaDare);
        case 7: return QVariant::fromValue(r.BancaAvere);
        case 8: return r.Data;
        case 9: return r.Controparte;
        case 10: return r.Banca;
        case 11: return QVariant::fromValue(r.FuoriCassa);
        case 12: return r.gruppo();
        case 13: return r.operazioneControparte();
        // A field number outside the list gives an invalid QVariant, whereas `riga` must already
        // lie between 0 and righe() - 1.
        default: return {};
        }
    }

private:
    // A member of its own rather than a reference, because the source is handed out in a
    // shared_ptr and can outlive the call that built it.
    RigheTotali m_righe;
};

QVariant importo(Importo i) { return QVariant::fromValue(i); }

} // namespace

QString StampaPNota::intestazione(const TDatiAzienda &a)
{
    QString t = QStringLiteral("C.F.: ") + a.CodiceFiscale + QStringLiteral(" - P.Iva: ") + a.PartitaIva;
    // Without an address the heading ends here, even when city, telephone, mail or web are filled
    // in.
    if (a.Indirizzo.isEmpty())
        return t;
    // Address "Via Roma 1", city "Roma", province "RM" and CAP "00100" give "$Via Roma 1 Roma (RM)
    // - 00100 ", one heading line.
    t += QStringLiteral("$") + a.Indirizzo;
    if (!a.Citta.isEmpty())
        t += QStringLiteral(" ") + a.Citta + QStringLiteral(" (") + a.Provincia + QStringLiteral(") - ") + a.Cap + QStringLiteral(" ");
    // The fax is printed only together with the telephone.
    if (!a.Telefono.isEmpty())
        t += QStringLiteral("$Tel.: ") + a.Telefono + QStringLiteral(" Fax:") + a.Fax;
    if (!a.EMail.isEmpty())
        t += QStringLiteral("$Mail: ") + a.EMail;
    // Web adds no "$", so it continues the line before it.
    if (!a.Web.isEmpty())
        t += QStringLiteral(" Web: ") + a.Web;
    return t;
}

std::shared_ptr<SorgenteDati> StampaPNota::sorgente(const ElencoPNota &elenco)
{
    return std::make_shared<SorgentePNota>(elenco.tabella()->righe());
}

Report StampaPNota::report(const ElencoPNota &elenco, const TDatiAzienda &azienda, const QString &cartellaProgramma)
{
    Report r = Report::delProgramma(cartellaProgramma, QStringLiteral("RepPNota"));
    const TotaliPNota &t = elenco.totali();
    const FiltroPNota &f = elenco.filtro();
    // A reference into `r`: whatever is set through it travels with the returned report.
    Variabili &v = r.variabili();
    v.imposta(QStringLiteral("IntestazioneAzi"), azienda.Denominazione);
    v.imposta(QStringLiteral("ints"), intestazione(azienda));
    v.imposta(QStringLiteral("DareC"), importo(t.somme.DareC));
    v.imposta(QStringLiteral("AvereC"), importo(t.somme.AvereC));
    // The period's fuori cassa alone, without what is carried forward.
    v.imposta(QStringLiteral("FCassa"), importo(t.somme.FuoriCassa));
    v.imposta(QStringLiteral("DareB"), importo(t.somme.DareB));
    v.imposta(QStringLiteral("AvereB"), importo(t.somme.AvereB));
    v.imposta(QStringLiteral("SaldoC"), importo(t.saldoCassa));
    v.imposta(QStringLiteral("SaldoB"), importo(t.saldoBanca));
    v.imposta(QStringLiteral("TotMov"), t.somme.conteggio);
    v.imposta(QStringLiteral("SaldoTot"), importo(t.saldoTotale));
    // Capital MM is the month in Qt formats; January 2024 prints as "01/01/2024 - 31/01/2024".
    v.imposta(QStringLiteral("Period"), f.inizio.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ")
                                            + f.fine.toString(QStringLiteral("dd/MM/yyyy")));
    v.imposta(QStringLiteral("RipFCassa"), importo(t.riporti.RiportoFuoriCassa));
    v.imposta(QStringLiteral("SaldoMCassa"), importo(t.riporti.RiportoCassa));
    v.imposta(QStringLiteral("SaldoMBanca"), importo(t.riporti.RiportoBanca));
    // An empty bank text means the filter does not restrict by bank.
    v.imposta(QStringLiteral("Banca"), f.banca.isEmpty() ? QStringLiteral("Tutte") : f.banca);
    r.aggiungiSorgente(sorgente(elenco));
    return r;
}

Report StampaPNota::report(const ElencoPNota &elenco)
{
    const QString cartella = TDM::dm().cartellaProgramma();
    return report(elenco, ArchivioAzienda::carica(cartella), cartella);
}

void StampaPNota::scriviPdf(const ElencoPNota &elenco, const QString &percorso, const QString &creatore)
{
    // The temporary report lives until the end of this statement, so it still exists while the PDF
    // is written.
    report(elenco).prepara()->scriviPdf(percorso, creatore, QStringLiteral("Prima Nota"));
}
