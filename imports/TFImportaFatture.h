#pragma once
#include "imports/FattureArchivio.h"
#include <QDialog>

class FattureModello;
class GrigliaDati;
class QPushButton;
class QStandardItemModel;

// "Importazione Fatture Elettroniche": the invoices of the files chosen (.xml, signed .p7m, zips
// of them), each with its direction, counterpart, number, date, total, due dates and state; the
// due dates of the current one below. "&Importa" writes the ticked new invoices in one
// transaction: counterparts found or created, due dates in the diary.
class TFImportaFatture : public QDialog {
    Q_OBJECT
public:
    // Reads the files at once; the files that do not read are listed with what is wrong.
    explicit TFImportaFatture(const QStringList &file, QWidget *parent = nullptr);

    // The standard open dialog (several files at once), then this window modally on the files
    // chosen. True when invoices were imported.
    static bool importa(QWidget *parent);

    FattureModello *modello() const { return m_modello; }
    const FattureArchivio::Esito &esito() const { return m_esito; }

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *oggetto, QEvent *evento) override;

private:
    void mostraScadenze(int riga);
    void BImportaClick();

    FattureModello *m_modello;
    QStandardItemModel *m_scadenze;
    GrigliaDati *DBGFatture, *DBGScadenzeFattura;
    QPushButton *BImporta, *BAnnulla;
    FattureArchivio::Esito m_esito;
    bool m_erroriMostrati = false;
};
