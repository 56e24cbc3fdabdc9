#pragma once
#include "journal/TFElencoPNota.h"
#include "tests/support/Banco.h"
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The journal list of a fresh archive, for the tests of its exports: movements written straight
// into the archive, the list window on screen for a month, the answers of the save dialog queued
// before the export's button is pressed, and an empty folder for the files written.
struct ElencoDaEsportare {
    ArchivioAperto a;
    std::unique_ptr<TFElencoPNota> f; // goes before the archive
    QTemporaryDir uscita;

    DialoghiRegistrati &dialoghi() { return a.dialoghi; }
    QSqlDatabase db() const { return a.dm->database(); }
    QString file(const QString &nome) const { return uscita.filePath(nome); }
    // What the folder holds, hidden files included (a temporary file left behind shows).
    QStringList fileInUscita() const
    {
        return QDir(uscita.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // A statement with bound values; a failure fails the test.
    void esegui(const QString &sql, const QVariantList &valori = {}) const
    {
        QSqlQuery q(db());
        q.prepare(sql);
        for (const QVariant &v : valori)
            q.addBindValue(v);
        QVERIFY2(q.exec(), qPrintable(sql));
    }
    // A movement without bank payments; an invalid `banca` leaves it without a bank.
    void movimento(int id, const QDate &data, const QString &descrizione, const QString &controparte, double cassaAvere,
                   double cassaDare, double bancaAvere, double fuoriCassa, const QString &gruppo = QStringLiteral("Varie"),
                   const QVariant &banca = {}) const
    {
        esegui(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CONTROPARTE, CASSAAVERE, CASSADARE, BANCAAVERE, "
                              "BANCADARE, FUORICASSA, GRUPPO, BANCA) VALUES (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
               {id, data, descrizione, controparte, cassaAvere, cassaDare, bancaAvere, fuoriCassa, gruppo,
                banca.isValid() ? banca : QVariant(QMetaType(QMetaType::QString))});
    }
    // `quanti` cash receipts of 1 spread over March 2010, from id 1, in one transaction.
    void incassiDiMarzo(int quanti) const
    {
        QSqlDatabase d = db();
        QVERIFY(d.transaction());
        QSqlQuery q(d);
        q.prepare(QStringLiteral("INSERT INTO TPNOTA (ID, DATA, DESCRIZIONE, CASSAAVERE, CASSADARE, BANCAAVERE, "
                                 "BANCADARE, FUORICASSA) VALUES (?, ?, 'Incasso', 1, 0, 0, 0, 0)"));
        for (int id = 1; id <= quanti; ++id) {
            q.addBindValue(id);
            q.addBindValue(QDate(2010, 3, 1 + id % 31));
            QVERIFY(q.exec());
        }
        QVERIFY(d.commit());
    }

    // The list window, active, showing a month (1 to 12) of a year.
    void apri(int mese = 3, int anno = 2010)
    {
        f = std::make_unique<TFElencoPNota>();
        f->show();
        QApplication::setActiveWindow(f.get());
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        controllo<QSpinBox>(f.get(), "SEAnno")->setValue(anno);
        controllo<QComboBox>(f.get(), "CBMese")->setCurrentIndex(mese);
    }
    // Presses an export's button ("LbButton2" the spreadsheet, "BCommercialista" the CSV) with the
    // save dialog answered `scelto` (and `filtro`, its chosen filter, when given).
    void esporta(const char *pulsante, const QString &scelto, const QString &filtro = {})
    {
        a.dialoghi.risposteFile.push_back(scelto);
        if (!filtro.isEmpty())
            a.dialoghi.risposteFiltro.push_back(filtro);
        controllo(f.get(), pulsante)->click();
    }
};
