#pragma once
#include "values/Importo.h"
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVector>
#include <optional>

// One electronic invoice (FatturaPA) as the file holds it: the two parties, the document's type,
// number and date, its total and its payment schedule. Texts are kept as written, trimmed.
namespace Fatture {

// CedentePrestatore or CessionarioCommittente.
struct Soggetto {
    QString idPaese, idCodice; // IdFiscaleIVA
    QString codiceFiscale;
    QString denominazione, nome, cognome;
    QString indirizzo, numeroCivico, cap, comune, provincia, nazione; // Sede

    // The VAT number with its country code ("IT01234567890"); empty without IdFiscaleIVA.
    QString partitaIva() const { return idCodice.isEmpty() ? QString() : idPaese + idCodice; }
    // Denominazione, else "Nome Cognome".
    QString nomeCompleto() const;
    // The street with its house number.
    QString indirizzoCompleto() const;
};

// One DettaglioPagamento.
struct Pagamento {
    QString modalita;          // ModalitaPagamento, MP01 ... MP23
    QDate dataRiferimento;     // DataRiferimentoTerminiPagamento
    std::optional<int> giorni; // GiorniTerminiPagamento
    QDate dataScadenza;        // DataScadenzaPagamento
    Importo importo;           // ImportoPagamento
};

// One FatturaElettronicaBody with the header of its file.
struct Fattura {
    Soggetto cedente, cessionario;
    QString tipoDocumento; // TD01 invoice, TD04 credit note, ...
    QString numero;
    QDate data;
    std::optional<Importo> totaleDocumento; // ImportoTotaleDocumento
    Importo riepilogo;        // taxable amounts plus taxes of DatiRiepilogo
    bool conRiepilogo = false;
    QVector<Pagamento> pagamenti;
    QString errore; // what does not read in this body; empty when it reads

    // ImportoTotaleDocumento, else the summary's taxable amounts plus taxes.
    std::optional<Importo> totale() const;
    bool notaDiCredito() const { return tipoDocumento == QLatin1String("TD04"); }
};

// What one file (or one entry of a zip) gave: its invoices, or the reason it gave none.
struct FileLetto {
    QString nome;  // as shown: "fattura.xml", "lotto.zip: IT01_001.xml.p7m"
    QString percorso; // the file on disk (the zip for an entry)
    QVector<Fattura> fatture;
    QString errore;
};

} // namespace Fatture
