#include "journal/ui/CampoImporto.h"
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QTimer>

namespace {

constexpr int lunghezzaImporto = 10;

// The keys and the click of one amount field.
class RegoleImporto : public QObject {
public:
    RegoleImporto(QLineEdit *edit, bool negativo) : QObject(edit), m_edit(edit), m_negativo(negativo) {}

protected:
    bool eventFilter(QObject *oggetto, QEvent *evento) override
    {
        if (evento->type() == QEvent::KeyPress) {
            const QString t = static_cast<QKeyEvent *>(evento)->text();
            if (t == QLatin1String(".")) {
                m_edit->insert(QStringLiteral(","));
                return true;
            }
            if (t == QLatin1String("e") || t == QLatin1String("E"))
                return true;
            if (t == QLatin1String("-") && !m_negativo)
                return true;
        } else if (evento->type() == QEvent::MouseButtonRelease) {
            QLineEdit *edit = m_edit;
            QTimer::singleShot(0, edit, [edit] { edit->setSelection(0, edit->maxLength() - 1); });
        }
        return QObject::eventFilter(oggetto, evento);
    }

private:
    QLineEdit *m_edit;
    bool m_negativo;
};

} // namespace

namespace CampoImporto {

QLineEdit *crea(const QString &nome, const QColor &colore, bool negativo, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(nome);
    e->setMaxLength(lunghezzaImporto);
    e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette p = e->palette();
    p.setColor(QPalette::Text, colore);
    e->setPalette(p);
    QFont f = e->font();
    f.setBold(true);
    e->setFont(f);
    e->installEventFilter(new RegoleImporto(e, negativo));
    const QString forma = negativo ? QStringLiteral("-?\\d*(,\\d*)?") : QStringLiteral("\\d*(,\\d*)?");
    e->setValidator(new QRegularExpressionValidator(QRegularExpression(forma), e));
    return e;
}

QString testo(Importo valore) { return valore.testoModificabile(); }

Importo valore(const QString &testo) { return Importo::leggi(testo).value_or(Importo()); }

} // namespace CampoImporto
