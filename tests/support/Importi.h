#pragma once
#include "values/Importo.h"
#include <QTest>

// How a failing comparison of amounts prints them.
inline char *toString(const Importo &i)
{
    return QTest::toString(QStringLiteral("%1 (%2)").arg(i.valuta()).arg(i.decimillesimi()));
}

// An amount written in a test's table of cases as a double.
inline Importo euro(double v) { return Importo::daDouble(v); }

inline QList<Importo> euri(const QList<double> &valori)
{
    QList<Importo> l;
    for (double v : valori)
        l << euro(v);
    return l;
}
