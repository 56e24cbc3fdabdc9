#pragma once
#include "storage/TDM.h"
#include "tests/support/Banco.h"
#include "tests/support/Modale.h"
#include <QApplication>
#include <QDialog>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>
#include <functional>
#include <memory>

// The reference tests' archive: the shared fixture, under the name they use.
using Ambiente = ArchivioAperto;

template <typename T>
T *figlio(QObject *w, const char *nome)
{
    return controllo<T>(w, nome);
}
