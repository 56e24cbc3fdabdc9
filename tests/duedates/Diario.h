#pragma once
#include "widgets/GrigliaDati.h"
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>

// The due-date tests' archive: due dates written straight into it, then read by TScadenze.
struct Diario : ArchivioAperto {
    struct Riga {
        QString descrizione;
        int giorni = 0; // from today
        int completato = 0;
        double importo = 0;
        QString controparte;
    };
    void scadenze(const QList<Riga> &righe, const QDate &base = QDate::currentDate()) const
    {
        for (const Riga &r : righe)
            esegui(QStringLiteral("INSERT INTO TSCADENZE (DESCRIZIONE, CONTROPARTE, DATA, COMPLETATO, IMPORTO) "
                                  "VALUES ('%1', %2, '%3', %4, %5)")
                       .arg(QString(r.descrizione).replace('\'', "''"),
                            r.controparte.isEmpty() ? QStringLiteral("NULL")
                                                    : '\'' + QString(r.controparte).replace('\'', "''") + '\'',
                            base.addDays(r.giorni).toString(Qt::ISODate))
                       .arg(r.completato)
                       .arg(QString::number(r.importo, 'f', 4)));
        dm->TScadenze->riapri();
    }
    void controparti(const QStringList &nomi) const
    {
        int id = 1;
        for (const QString &n : nomi)
            esegui(QStringLiteral("INSERT INTO TRUBRICA (ID, DENOMINAZIONE) VALUES (%1, '%2')")
                       .arg(id++)
                       .arg(QString(n).replace('\'', "''")));
    }
    QVariant colonna(const QString &colonna, const QString &descrizione) const
    {
        return valore(QStringLiteral("SELECT %1 FROM TSCADENZE WHERE DESCRIZIONE = '%2'")
                          .arg(colonna, QString(descrizione).replace('\'', "''")));
    }
};

// Stands in for the user in front of the modal windows the next action opens, nested ones
// included: each step gets the next modal window that appears, as soon as it shows. A step
// must close its window; one left open is closed after a warning so that no test hangs.
class Regista : public QObject {
public:
    using Passo = std::function<void(QWidget *)>;
    Regista() { programma(); }
    Regista &poi(Passo passo)
    {
        m_passi.push_back(std::move(passo));
        return *this;
    }
    QStringList aperte; // class names of the windows met, in order
    bool finito() const { return m_passi.empty(); }

private:
    void programma()
    {
        QTimer::singleShot(5, this, [this] {
            programma();
            guarda();
        });
    }
    void guarda()
    {
        QWidget *w = QApplication::activeModalWidget();
        if (!w || m_visti.contains(w) || m_passi.empty())
            return;
        m_visti << w;
        aperte << QString::fromLatin1(w->metaObject()->className());
        Passo passo = std::move(m_passi.front());
        m_passi.pop_front();
        QPointer<QWidget> guardia(w);
        passo(w);
        if (guardia && guardia->isVisible() && QApplication::activeModalWidget() == guardia) {
            qWarning("la finestra %s è rimasta aperta", w->metaObject()->className());
            if (auto *d = qobject_cast<QDialog *>(guardia.data()))
                d->QDialog::done(QDialog::Rejected);
        }
    }
    std::deque<Passo> m_passi;
    QList<QPointer<QWidget>> m_visti;
};

// A click on a grid's cell, as the user makes it.
inline void clicCella(GrigliaDati *g, int riga, int colonna, bool doppio = false)
{
    const QModelIndex i = g->model()->index(riga, colonna);
    g->scrollTo(i);
    const QPoint p = g->visualRect(i).center();
    if (doppio)
        QTest::mouseDClick(g->viewport(), Qt::LeftButton, {}, p);
    else
        QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, p);
}

// The texts of a grid's column, top to bottom.
inline QStringList colonnaGriglia(GrigliaDati *g, int colonna)
{
    QStringList t;
    for (int r = 0; r < g->righe(); ++r)
        t << g->model()->index(r, colonna).data().toString();
    return t;
}
