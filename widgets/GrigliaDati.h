#pragma once
#include "values/Importo.h"
#include <QColor>
#include <QFont>
#include <QTableView>
#include <QVector>
#include <functional>
#include <optional>

class DataSet;
class QMenu;
class PiedeGriglia;
class TrovaGriglia;

// The program's read-only data grid: whole-row selection, a footer row under the columns
// (row count, column sums, fixed texts), check-box columns, Ctrl+F find, columns fitted to
// the width and rows that grow to fit their text. Bound to a DataSetModel it keeps its
// current row in step with the data set's current row, both ways.
// Nothing here reads every row to size columns: a model of a million rows stays fast.
class GrigliaDati : public QTableView {
    Q_OBJECT
public:
    // One footer cell.
    struct Piede {
        enum class Tipo { Nessuno, Conteggio, Somma, Testo };
        Tipo tipo = Tipo::Nessuno;
        // Display format: the first run of '#', '0', '.' and ',' stands for the number
        // ("N° #0  ", "Numero di scadenze: #0", "#,##0.00"). Empty: plain number.
        QString formato;
        // Takes precedence over the display format (e.g. Importo::valuta).
        std::function<QString(Importo)> formatoValore;
        QString testo; // Tipo::Testo
        std::optional<QFont> carattere;
        QColor colore;
        Qt::Alignment allineamento = Qt::AlignLeft | Qt::AlignVCenter;

        static Piede conteggio(const QString &formato);
        static Piede somma(std::function<QString(Importo)> formatoValore);
    };

    // Where the current row sits, to come back to it after the rows are read again.
    struct Posizione {
        int riga = -1;
        int dallaCima = 0; // rows between the top visible row and the current one
    };

    explicit GrigliaDati(QWidget *parent = nullptr);
    ~GrigliaDati() override;

    void setModel(QAbstractItemModel *model) override;
    // The data set followed by the grid (bound through a DataSetModel), or null.
    DataSet *dataSet() const { return m_ds; }

    int righe() const;
    int rigaCorrente() const;
    void vaiARiga(int riga);
    Posizione posizione() const;
    void ripristinaPosizione(const Posizione &p);

    // Footer.
    void impostaPiede(int colonna, const Piede &piede);
    QString testoPiede(int colonna) const;
    double valorePiede(int colonna) const; // the count or the sum behind the cell
    Importo sommaPiede(int colonna) const;  // the exact sum behind a sum cell
    void ricalcolaPiede();                 // also done by itself when the model changes
    // Applies a display format such as "N° #0  " or "#,##0.00" to a number.
    static QString applicaFormato(const QString &formato, double valore);

    // Column widths: with fitting on, the widths are kept in proportion and fill the grid.
    void impostaLarghezzaColonna(int colonna, int larghezza);
    // The widths of several columns at once (column, width): the cells are drawn again with the
    // grid's next drawing only, not a second time for the columns that moved.
    void impostaLarghezze(const QList<QPair<int, int>> &larghezze);
    void impostaAdattaColonne(bool adatta);
    // Fitting that only widens: a grid narrower than its columns' widths keeps them and scrolls,
    // instead of squeezing amounts until they are cut.
    void impostaAdattaColonneSenzaStringere(bool adatta);
    // Rows grow to show their whole text (word wrap); only the rows on screen are measured.
    void impostaRigheAdattabili(bool adattabili);
    // Column titles: bold, underlined, coloured, aligned, on a background of their own. Every grid's
    // titles are styled through this one call, which holds also under a window's style sheet.
    void impostaStileTitoli(bool grassetto, bool sottolineato, const QColor &colore = {},
                            Qt::Alignment allineamento = Qt::AlignCenter, const QColor &sfondo = {});
    // A right-click menu.
    void impostaMenu(QMenu *menu);

    // Find: the next row, after the current one and wrapping round, whose shown text holds
    // the text (any case) in one of the visible columns; it becomes current. -1 when none.
    int trova(const QString &testo, bool indietro = false);
    void apriTrova(); // the find dialog (also Ctrl+F)
    TrovaGriglia *finestraTrova() const { return m_trova; }

Q_SIGNALS:
    void doppioClic();
    void invio();
    void cellaCliccata(const QModelIndex &indice);
    void rigaCorrenteCambiata(int riga);

protected:
    void updateGeometries() override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class PiedeGriglia;
    void collegaModello();
    void segnaPiedeSporco();
    void calcolaPiede() const;
    int altezzaPiede() const;
    void adattaColonne();
    void adattaRigheVisibili();
    void seguiDataSet(int riga);

    PiedeGriglia *m_piede = nullptr;
    TrovaGriglia *m_trova = nullptr;
    QMenu *m_menu = nullptr;
    DataSet *m_ds = nullptr;
    QVector<Piede> m_piedi;
    mutable QVector<double> m_valori;
    mutable QVector<Importo> m_somme;
    mutable QVector<bool> m_sommeNote;
    mutable bool m_piedeSporco = true;
    bool m_piedeVisibile = false;
    QVector<int> m_larghezze;
    bool m_adattaColonne = false;
    bool m_senzaStringere = false;
    bool m_righeAdattabili = false;
    bool m_inGeometrie = false;
    bool m_inSincronia = false;
    QList<QMetaObject::Connection> m_collegamenti;
};
