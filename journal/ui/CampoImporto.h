#pragma once
#include "values/Importo.h"
#include "values/RegolaImporto.h"
#include <QLineEdit>
#include <QVariant>
#include <optional>

class QColor;

// An amount field of the editors: bold, on the right, in its colour, wide enough for the largest
// amount. What is typed or pasted stays as written and is read by the amount entry rule
// (RegolaImporto): a text that is no amount turns the field red with the message naming the field
// and the form expected, and the editor refuses to save it. A click selects the amount, so that
// typing replaces it. The amount the archive holds is shown with all its decimals, and written
// back unchanged while the user does not change the text.
class CampoImporto : public QLineEdit {
public:
    CampoImporto(const QString &nome, const QString &titolo, const QColor &colore, bool negativo, QWidget *parent);

    const RegolaImporto &regola() const { return m_regola; }
    // Shows a stored column value: an amount in its editable form ("1234,50", "0,005" where the
    // archive holds three decimals), a value that is no amount as it is stored ("1e+300"), so that
    // the user sees what to correct.
    void mostra(const QVariant &valore);
    // True while the text is the one mostra() showed.
    bool invariato() const { return text() == m_mostrato; }
    // The text read by the rule; an unchanged amount of the archive is valid as it is.
    RegolaImporto::Esito esito() const;
    // What the record's column gets: the stored value while the text is unchanged, else the amount
    // typed; nothing while the text is refused.
    std::optional<QVariant> valoreColonna() const;

protected:
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    void segnala();

    RegolaImporto m_regola;
    QString m_mostrato;
    QVariant m_originale;
    std::optional<Importo> m_importoOriginale;
    QPalette m_tavolozza;
};
