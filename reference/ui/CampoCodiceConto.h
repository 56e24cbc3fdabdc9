#pragma once
#include "storage/Commercialista.h"
#include <QLineEdit>

class DataSet;
class GrigliaDati;

// "Codice conto :" under a bank or category list: the account code the accountant's software knows
// the current row's bank or category by. It follows the grid's current row and stores what the
// user typed, for the name it was showing, when the user leaves the field or the page goes out of
// view (the code belongs to the name, as movements store banks and categories by name). An entry
// renamed in its editor takes its code to the new name, and the old name keeps it for the
// movements that still carry that name.
class CampoCodiceConto : public QLineEdit {
    Q_OBJECT
public:
    CampoCodiceConto(GrigliaDati *griglia, DataSet *dataSet, Commercialista::Conto conto, const QString &nomeOggetto,
                     QWidget *parent);

    // The name whose code the field shows; empty on an empty list.
    QString nome() const { return m_nome; }

protected:
    void hideEvent(QHideEvent *evento) override;

private:
    void mostra();
    void registra();

    GrigliaDati *m_griglia;
    DataSet *m_ds;
    Commercialista::Conto m_conto;
    QVariant m_id; // the entry shown
    QString m_nome, m_registrato;
};
