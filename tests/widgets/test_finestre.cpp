#include "widgets/Finestre.h"
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

class TestFinestre : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Enter presses the button that has the focus, and only that one; in a field it stays the field's.
    void invioPremeIlPulsanteConIlFuoco()
    {
        QDialog d;
        auto *campo = new QLineEdit(&d);
        auto *primo = Finestre::pulsante("&Nuovo", "BNuovo", &d);
        auto *secondo = Finestre::pulsante("&Elimina", "BElimina", &d);
        auto *l = new QVBoxLayout(&d);
        l->addWidget(campo);
        l->addWidget(primo);
        l->addWidget(secondo);
        d.show();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QSignalSpy uno(primo, &QPushButton::clicked), due(secondo, &QPushButton::clicked);

        secondo->setFocus();
        QTest::keyClick(secondo, Qt::Key_Return);
        QCOMPARE(due.count(), 1);
        QCOMPARE(uno.count(), 0);

        campo->setFocus();
        QTest::keyClick(campo, Qt::Key_Return);
        QCOMPARE(uno.count() + due.count(), 1); // no default button takes the field's Enter
        QVERIFY(d.isVisible());

        secondo->setEnabled(false);
        QTest::keyClick(secondo, Qt::Key_Enter);
        QCOMPARE(due.count(), 1);
    }
};

QTEST_MAIN(TestFinestre)
#include "test_finestre.moc"
