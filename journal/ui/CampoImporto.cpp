/*
 * Shows an amount, reads what the user types and supplies the value for the record. mostra
 * remembers the stored value and the text shown for it; as long as the text still equals that one,
 * esito and valoreColonna use the stored amount instead of reading the text again. Each text
 * change runs segnala, which colours the field according to esito.
 */
#include "journal/ui/CampoImporto.h"
#include <QColor>
#include <QFontMetrics>
#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cmath>

CampoImporto::CampoImporto(const QString &nome, const QString &titolo, const QColor &colore, bool negativo,
                           QWidget *parent)
    : QLineEdit(parent), m_regola{titolo, negativo}
{
    setObjectName(nome);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = palette();
    p.setColor(QPalette::Text, colore);
    setPalette(p);
    // Kept as the starting point for segnala, so that the red background goes away once the text
    // is accepted.
    m_tavolozza = p;
    QFont f = font();
    f.setBold(true);
    setFont(f);
    // Room for the largest amount, in the form the field shows it.
    QStyleOptionFrame opzioni;
    initStyleOption(&opzioni);
    const QString largo = QLatin1Char('-') + Importo::daDecimillesimi(Importo::massimo).testoModificabile();
    const int testo = QFontMetrics(f).horizontalAdvance(largo + QStringLiteral("00"));
    setMinimumWidth(style()->sizeFromContents(QStyle::CT_LineEdit, &opzioni, QSize(testo, 0), this).width());
    connect(this, &QLineEdit::textChanged, this, [this] { segnala(); });
    // An accepted amount is shown as the field reads it: "12.5" becomes "12,50".
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // An unchanged text is left alone, so merely passing through the field does not rewrite a
        // stored amount.
        const RegolaImporto::Esito e = esito();
        if (!invariato() && e.valido() && e.importo->testoModificabile() != text())
            setText(e.importo->testoModificabile());
    });
}

void CampoImporto::mostra(const QVariant &valore)
{
    // The stored value, its amount and m_mostrato must be set before setText, whose textChanged
    // signal runs segnala and compares against them.
    m_originale = valore;
    m_importoOriginale = Importo::daColonna(valore);
    if (m_importoOriginale) {
        m_mostrato = m_importoOriginale->testoModificabile();
    } else {
        // The stored value as it is, with the decimal comma.
        bool ok = false;
        const double d = valore.toDouble(&ok);
        m_mostrato = ok ? QString::number(d, 'g', QLocale::FloatingPointShortest).replace(QLatin1Char('.'), QLatin1Char(','))
                        : valore.toString();
    }
    setText(m_mostrato);
    // Needed as well as the signal: setText emits no textChanged when the text stays the same,
    // although the stored value may differ.
    segnala();
}

RegolaImporto::Esito CampoImporto::esito() const
{
    // Being unchanged is not enough: a stored value that is no amount, such as "1e+300", still
    // goes through the rule.
    if (invariato() && m_importoOriginale)
        return {m_importoOriginale, {}};
    return m_regola.leggi(text());
}

std::optional<QVariant> CampoImporto::valoreColonna() const
{
    // Returning the original variant avoids a round trip through the text.
    if (invariato() && m_importoOriginale)
        return m_originale;
    const RegolaImporto::Esito e = esito();
    if (!e.valido())
        return std::nullopt;
    return e.importo->inColonna();
}

// A refused text turns the field red, with the message in its tooltip.
void CampoImporto::segnala()
{
    const RegolaImporto::Esito e = esito();
    QPalette p = m_tavolozza;
    if (!e.valido())
        p.setColor(QPalette::Base, QColor(255, 220, 220));
    setPalette(p);
    setToolTip(e.messaggio);
}

void CampoImporto::mouseReleaseEvent(QMouseEvent *evento)
{
    QLineEdit::mouseReleaseEvent(evento);
    // Delayed until the event loop runs again, so the selection is made after the click has been
    // fully handled. It also replaces a part selected by dragging.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}
