/*
 * Shows the program's questions, messages and file choices as modal Qt dialogs over the active
 * window, each call waiting for the user's answer. The boxes with the program's own look pass
 * through preparaFinestra() first, then get their buttons, and then go to preparaPulsanti(). The
 * file dialogs translate the program's filters with filtroQt(), and fileDaSalvareConTipo() also
 * translates the chosen one back.
 */
#include "widgets/DialoghiQt.h"
#include <QDialog>
#include <QFormLayout>
#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStyle>
#include <QVBoxLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// Room beside a caption for the window's icon and the close, minimise and maximise buttons.
constexpr int larghezzaCornice = 160;

// The look shared by the program's own dialogs: bold text, hand cursor on the buttons, centred.
void preparaFinestra(QMessageBox &box, const QString &titolo, const QString &testo)
{
    box.setWindowTitle(titolo);
    box.setText(testo);
    box.setIcon(QMessageBox::Warning);
    QFont f = box.font();
    f.setBold(true);
    box.setFont(f);
}

// Call it after the title and all the buttons are set: it measures the caption and reaches only
// the buttons already in the box.
void preparaPulsanti(QMessageBox &box)
{
    for (QAbstractButton *b : box.buttons())
        b->setCursor(Qt::PointingHandCursor);
    // Wide enough for the caption, which a window manager would cut above a short text: the caption's
    // width in the title bar's bold font plus room for the icon and the title bar's buttons.
    QFont titolo = box.font();
    titolo.setBold(true);
    const int larghezza = QFontMetrics(titolo).horizontalAdvance(box.windowTitle()) + larghezzaCornice;
    // QMessageBox works out its own size from its layout, so a minimum width set on the box would
    // not hold. A spacer of no height, in a new last row across all the columns, widens the grid
    // instead. The layout takes ownership of it.
    if (auto *griglia = qobject_cast<QGridLayout *>(box.layout()))
        griglia->addItem(new QSpacerItem(larghezza, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), griglia->rowCount(),
                         0, 1, griglia->columnCount());
}

// Qt's file filters are written "Name (*.ext)"; the program's are "Name|*.ext".
QString filtroQt(const QString &filtro)
{
    // "Testo|*.txt" becomes "Testo (*.txt)". A name that already has a parenthesis, as in "Testo
    // (*.txt)|*.txt", is used alone, or the pattern would show twice. Text without a bar is
    // returned as it is. Only the first bar counts, so this takes one filter at a time.
    const int bar = filtro.indexOf(QLatin1Char('|'));
    if (bar < 0)
        return filtro;
    const QString nome = filtro.left(bar), motivo = filtro.mid(bar + 1);
    return nome.contains(QLatin1Char('(')) ? nome : QStringLiteral("%1 (%2)").arg(nome, motivo);
}

} // namespace

void DialoghiQt::notifica(const QString &testo)
{
    QMessageBox box(QApplication::activeWindow());
    preparaFinestra(box, QStringLiteral("Messaggio di notifica"), testo);
    box.addButton(QStringLiteral("Ok"), QMessageBox::AcceptRole);
    preparaPulsanti(box);
    box.exec();
}

bool DialoghiQt::conferma(const QString &testo)
{
    QMessageBox box(QApplication::activeWindow());
    preparaFinestra(box, QStringLiteral("Messaggio di conferma"), testo);
    QPushButton *no = box.addButton(QStringLiteral("No"), QMessageBox::RejectRole);
    QPushButton *si = box.addButton(QStringLiteral("Si"), QMessageBox::AcceptRole);
    // The harmless answer is the default and has the focus: Enter or Space on a question that has
    // just appeared never deletes.
    box.setDefaultButton(no);
    // Esc and the window's close button count as "No", so conferma() returns true only for a real
    // press of "Si".
    box.setEscapeButton(no);
    preparaPulsanti(box);
    box.exec();
    return box.clickedButton() == si;
}

Dialoghi::Uscita DialoghiQt::confermaUscita()
{
    QMessageBox box(QApplication::activeWindow());
    preparaFinestra(box, QStringLiteral("Messaggio di conferma"), QStringLiteral("Salvare prima di uscire?"));
    // Replaces the warning icon that preparaFinestra() has set.
    box.setIcon(QMessageBox::Question);
    QPushButton *si = box.addButton(QStringLiteral("SI"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("NO"), QMessageBox::NoRole);
    QPushButton *annulla = box.addButton(QStringLiteral("Annulla"), QMessageBox::RejectRole);
    // Closing the window or pressing Esc must not choose between saving and losing the changes:
    // both end as Uscita::Annulla.
    box.setEscapeButton(annulla);
    preparaPulsanti(box);
    box.exec();
    if (box.clickedButton() == si)
        return Uscita::Salva;
    if (box.clickedButton() == no)
        return Uscita::NonSalvare;
    return Uscita::Annulla;
}

void DialoghiQt::messaggio(const QString &testo)
{
    QMessageBox::information(QApplication::activeWindow(), QApplication::applicationDisplayName(), testo);
}

void DialoghiQt::errore(const QString &testo)
{
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationDisplayName(), testo);
}

void DialoghiQt::erroreConDettagli(const QString &testo, const QString &dettagli)
{
    // With nothing to unfold, the "Dettagli" button would open an empty box, so the plain error is
    // shown.
    if (dettagli.trimmed().isEmpty()) {
        errore(testo);
        return;
    }
    QDialog box(QApplication::activeWindow());
    box.setObjectName(QStringLiteral("MDErroreDettagli"));
    box.setWindowTitle(QApplication::applicationDisplayName());
    auto *icona = new QLabel(&box);
    icona->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(32, 32));
    auto *frase = new QLabel(testo, &box);
    frase->setWordWrap(true);
    // Word wrap lets a label shrink to a narrow column; this keeps the sentence readable.
    frase->setMinimumWidth(360);
    auto *dettaglio = new QPlainTextEdit(dettagli, &box);
    dettaglio->setObjectName(QStringLiteral("MDettagli"));
    dettaglio->setReadOnly(true);
    dettaglio->setVisible(false);
    auto *pulsanti = new QDialogButtonBox(&box);
    // ActionRole keeps the dialog open on a press: the button box emits accepted() only for
    // buttons with an accepting role, such as "Ok" below.
    QPushButton *mostra = pulsanti->addButton(QStringLiteral("Dettagli"), QDialogButtonBox::ActionRole);
    mostra->setObjectName(QStringLiteral("BDettagli"));
    // Needed for the toggled() signal that shows and hides the details; an ordinary button would
    // not emit it.
    mostra->setCheckable(true);
    QPushButton *ok = pulsanti->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QObject::connect(mostra, &QPushButton::toggled, dettaglio, &QWidget::setVisible);
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, &box, &QDialog::accept);
    auto *riga = new QHBoxLayout;
    riga->addWidget(icona, 0, Qt::AlignTop);
    riga->addWidget(frase, 1);
    auto *l = new QVBoxLayout(&box);
    l->addLayout(riga);
    l->addWidget(dettaglio);
    l->addWidget(pulsanti);
    // Ties the dialog to its size hint, so it grows when the details appear and shrinks back when
    // they are hidden. The user cannot resize it.
    l->setSizeConstraint(QLayout::SetFixedSize);
    box.exec();
}

std::optional<QString> DialoghiQt::chiediPassword(const QString &testo)
{
    bool ok = false;
    const QString p = QInputDialog::getText(QApplication::activeWindow(), QApplication::applicationDisplayName(), testo,
                                            QLineEdit::Password, QString(), &ok);
    // Cancelling gives nullopt, while an empty field confirmed with OK gives an empty string:
    // callers can tell the two apart.
    if (!ok)
        return std::nullopt;
    return p;
}

// The focus starts on the first field still to fill: the user name when none is proposed,
// otherwise the password. Cancelling gives nullopt.
std::optional<Dialoghi::Credenziali> DialoghiQt::chiediAccesso(const QString &testo, const QString &utenteProposto)
{
    QDialog d(QApplication::activeWindow());
    d.setObjectName(QStringLiteral("TFAccessoServer"));
    d.setWindowTitle(QStringLiteral("Accesso al server"));
    auto *spiegazione = new QLabel(testo, &d);
    spiegazione->setWordWrap(true);
    auto *utente = new QLineEdit(utenteProposto, &d);
    utente->setObjectName(QStringLiteral("EUtente"));
    auto *password = new QLineEdit(&d);
    password->setObjectName(QStringLiteral("EPassword"));
    password->setEchoMode(QLineEdit::Password);
    auto *pulsanti = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &d);
    QObject::connect(pulsanti, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(pulsanti, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    auto *campi = new QFormLayout;
    campi->addRow(QStringLiteral("&Utente:"), utente);
    campi->addRow(QStringLiteral("&Password:"), password);
    auto *tutto = new QVBoxLayout(&d);
    tutto->addWidget(spiegazione);
    tutto->addLayout(campi);
    tutto->addWidget(pulsanti);
    (utenteProposto.isEmpty() ? utente : password)->setFocus();
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    // Both texts are returned as typed, neither trimmed nor checked for being empty.
    return Credenziali{utente->text(), password->text()};
}

QString DialoghiQt::fileDaSalvare(const QString &titolo, const QString &cartella, const QString &nomeSuggerito,
                                  const QString &filtro)
{
    // Qt does not ask before an existing file is chosen, so a caller that wants that question must
    // put it itself. The path is empty when the user cancels.
    return QFileDialog::getSaveFileName(QApplication::activeWindow(), titolo,
                                        QDir(cartella).filePath(nomeSuggerito), filtroQt(filtro), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

// filtroScelto goes both ways, in the program's "Name|*.ext" form: on entry the filter to
// preselect, on return the one to write with.
QString DialoghiQt::fileDaSalvareConTipo(const QString &titolo, const QString &cartella, const QString &nomeSuggerito,
                                         const QString &filtri, QString &filtroScelto)
{
    // programma and qt stay parallel, the same index being the same filter in the two forms; the
    // way back from Qt's answer relies on it.
    const QStringList programma = filtri.split(QStringLiteral(";;"));
    QStringList qt;
    for (const QString &f : programma)
        qt << filtroQt(f);
    // Converted with the same function as the list, since Qt preselects a filter only when its
    // text matches an entry.
    QString sceltoQt = filtroQt(filtroScelto);
    const QString percorso = QFileDialog::getSaveFileName(QApplication::activeWindow(), titolo,
                                                          QDir(cartella).filePath(nomeSuggerito),
                                                          qt.join(QStringLiteral(";;")), &sceltoQt,
                                                          QFileDialog::DontConfirmOverwrite);
    // An answer that is not in the list leaves filtroScelto as the caller passed it.
    if (const qsizetype i = qt.indexOf(sceltoQt); i >= 0)
        filtroScelto = programma[i];
    // A name typed with the extension of another filter: that filter.
    if (const QString perEstensione = filtroDellEstensione(percorso, filtri); !perEstensione.isEmpty())
        filtroScelto = perEstensione;
    return percorso;
}

QString DialoghiQt::fileDaAprire(const QString &titolo, const QString &cartella, const QString &filtro)
{
    return QFileDialog::getOpenFileName(QApplication::activeWindow(), titolo, cartella, filtroQt(filtro));
}

QStringList DialoghiQt::fileDaAprireMolti(const QString &titolo, const QString &cartella, const QString &filtro)
{
    return QFileDialog::getOpenFileNames(QApplication::activeWindow(), titolo, cartella, filtroQt(filtro));
}

bool DialoghiQt::indirizzoApribile(const QUrl &indirizzo)
{
    // An address without a scheme, or with another one such as "file", is refused.
    const QString s = indirizzo.scheme().toLower();
    return indirizzo.isValid() && (s == QLatin1String("http") || s == QLatin1String("https") || s == QLatin1String("mailto"));
}

void DialoghiQt::apriIndirizzo(const QUrl &indirizzo)
{
    // A refused address is dropped without a message; callers that want to tell the user can ask
    // indirizzoApribile() first.
    if (indirizzoApribile(indirizzo))
        QDesktopServices::openUrl(indirizzo);
}
