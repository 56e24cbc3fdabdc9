#pragma once
#include "storage/Filtro.h"
#include <QDate>

// The due dates the main window's panel lists: pending ones due on or before tomorrow, overdue
// ones included.
namespace ScadenzeImminenti {

Filtro filtro(const QDate &oggi);

} // namespace ScadenzeImminenti
