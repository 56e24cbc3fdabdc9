#include "journal/TFMail.h"
#include "journal/ElencoPNota.h"
#include "platform/Dialoghi.h"
#include "widgets/Finestre.h"
#include "storage/TDM.h"
#include <QApplication>
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

static void caricaArtePosta() { Q_INIT_RESOURCE(posta); }

namespace {

// The PDF's opening password: lower case only, at most 10 characters, also when pasted.
class PasswordMinuscola : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString &testo, int &) const override
    {
        testo = testo.toLower().left(10);
        return Acceptable;
    }
};

QLineEdit *campo(const char *nome, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(nome));
    return e;
}

} // namespace

TFMail::TFMail(const ElencoPNota &elenco, const QString &nomePdf, InvioPNota::ScriviPdf scriviPdf, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_elenco(elenco), m_nomePdf(nomePdf), m_scriviPdf(std::move(scriviPdf))
{
    caricaArtePosta();
    setObjectName(QStringLiteral("FMail"));
    setWindowTitle(QStringLiteral("Invio E-Mail"));
    setFixedSize(392, 172);
    Finestre::sfondoBianco(this);

    auto *figura = new QLabel(this);
    figura->setObjectName(QStringLiteral("Image1"));
    figura->setPixmap(QIcon(QStringLiteral(":/posta/busta.svg")).pixmap(64, 64));
    figura->setAlignment(Qt::AlignTop | Qt::AlignHCenter);

    emittente = campo("emittente", this);
    EMail = campo("EMail", this);
    EPassword = campo("EPassword", this);
    EPassword->setMaxLength(10);
    EPassword->setValidator(new PasswordMinuscola(EPassword));

    auto *campi = new QGridLayout;
    campi->setVerticalSpacing(4);
    campi->setColumnStretch(1, 1);
    int riga = 0;
    for (auto [testo, e] : {std::pair{"Mittente", emittente}, {"E-Mail del consulente", EMail}, {"Password", EPassword}}) {
        auto *l = new QLabel(QString::fromUtf8(testo), this);
        l->setBuddy(e);
        campi->addWidget(l, riga, 0);
        campi->addWidget(e, riga++, 1);
    }

    Gauge1 = new QProgressBar(this);
    Gauge1->setObjectName(QStringLiteral("Gauge1"));
    Gauge1->setRange(0, 100);
    Gauge1->setValue(0);
    Gauge1->setTextVisible(false);
    Gauge1->setFixedHeight(12);

    suiButton1 = new QPushButton(QStringLiteral("Invia"), this);
    suiButton1->setObjectName(QStringLiteral("suiButton1"));
    suiButton1->setDefault(true);
    suiButton2 = new QPushButton(QStringLiteral("Chiudi"), this);
    suiButton2->setObjectName(QStringLiteral("suiButton2"));
    suiButton2->setAutoDefault(false);
    auto *pulsanti = new QHBoxLayout;
    pulsanti->addStretch();
    pulsanti->addWidget(suiButton1);
    pulsanti->addWidget(suiButton2);

    auto *destra = new QVBoxLayout;
    destra->addLayout(campi);
    destra->addWidget(Gauge1);
    destra->addLayout(pulsanti);
    auto *principale = new QHBoxLayout(this);
    principale->setContentsMargins(8, 8, 8, 8);
    principale->addWidget(figura);
    principale->addLayout(destra, 1);

    connect(suiButton1, &QPushButton::clicked, this, &TFMail::suiButton1Click);
    connect(suiButton2, &QPushButton::clicked, this, &TFMail::suiButton2Click);
    FormCreate();
    Finestre::centra(this);
}

// In the program folder, or in the user's data folder where the program folder cannot be written.
QString TFMail::fileIndirizzi() { return TDM::dm().cartelle().emailConsulente(); }

void TFMail::FormCreate()
{
    const IndirizziConsulente letti = IndirizziConsulente::leggi(fileIndirizzi());
    EMail->setText(letti.email);
    emittente->setText(letti.mittente);
}

void TFMail::suiButton1Click()
{
    if (m_inInvio)
        return;
    m_inInvio = true;
    for (QWidget *w : std::initializer_list<QWidget *>{suiButton1, suiButton2, emittente, EMail, EPassword})
        w->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);

    TDM &dm = TDM::dm();
    const InvioPNota::Richiesta richiesta{EMail->text(), emittente->text(), EPassword->text(), m_nomePdf};
    bool totaleNoto = false;
    InvioPNota::Passi passi;
    passi.scriviPdf = m_scriviPdf;
    passi.pdfPronto = [this](qint64 byte) { Gauge1->setMaximum(int(std::min<qint64>(byte, INT_MAX))); };
    passi.avanzamento = [&](qint64 inviati, qint64 totale) {
        if (totale > 0 && !totaleNoto) {
            totaleNoto = true;
            IdSMTP1WorkBegin(totale);
        }
        IdSMTP1Work(inviati, totale);
    };
    bool inviata = false;
    QString errore;
    try {
        inviata = InvioPNota::invia(m_elenco.totali().somme.conteggio, richiesta, dm.installazione(),
                                    dm.cartellaTemp(), InvioPNota::relay(dm.installazione()), passi);
    } catch (const std::exception &e) {
        errore = QString::fromUtf8(e.what());
    }

    // The relay's connection is closed by now, whatever happened.
    if (inviata)
        dm.notifica(QStringLiteral("E-Mail inviata correttamente!"));
    Gauge1->setValue(0);
    QApplication::restoreOverrideCursor();
    QString erroreIndirizzi;
    try {
        IndirizziConsulente{EMail->text(), emittente->text()}.scrivi(fileIndirizzi());
    } catch (const std::exception &e) {
        erroreIndirizzi = QString::fromUtf8(e.what());
    }
    m_inInvio = false;
    done(inviata ? Accepted : Rejected);
    QStringList avvisi;
    if (!errore.isEmpty())
        avvisi << QStringLiteral("Invio della prima nota non riuscito.\n\n") + errore;
    if (!erroreIndirizzi.isEmpty())
        avvisi << erroreIndirizzi;
    if (!avvisi.isEmpty())
        Dialoghi::attivi().errore(avvisi.join(QStringLiteral("\n\n")));
}

void TFMail::suiButton2Click() { close(); }

void TFMail::IdSMTP1WorkBegin(qint64 totale)
{
    if (totale > 0)
        Gauge1->setMaximum(int(std::min<qint64>(totale, INT_MAX)));
}

void TFMail::IdSMTP1Work(qint64 inviati, qint64)
{
    Gauge1->setValue(int(std::min<qint64>(inviati, Gauge1->maximum())));
    // The window repaints while the message travels; the user's clicks wait until it is done.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFMail::closeEvent(QCloseEvent *evento)
{
    if (m_inInvio)
        evento->ignore();
    else
        QDialog::closeEvent(evento);
}

void TFMail::reject()
{
    if (!m_inInvio)
        QDialog::reject();
}
