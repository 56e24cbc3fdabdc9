#pragma once
#include "online/ServizioOnline.h"

class DataSet;
class TDM;

// The online steps of the login: the service is asked for the latest version, the update's
// download address and the sponsor of this installation; a new sponsor goes into the
// installation record. Every failure ends the steps silently: the start goes on as before.
namespace PassiOnline {

// The steps with the data module's installation settings, installation record and Temp folder.
ServizioOnline::Risposte esegui(TDM &dm);
// The same with each part given. The talk with the service runs on a thread of its own while
// this thread keeps drawing its windows (user input is held back until it ends); the archive and
// the Temp folder are touched here, once it has ended.
ServizioOnline::Risposte esegui(const ServizioOnline::Richiesta &richiesta, const ServizioOnline::Limiti &limiti,
                                DataSet &cliente);

// The request the installation record and the settings make: code and last picture address of
// the record's first row; without a row the sponsor requests are left out.
ServizioOnline::Richiesta richiesta(const QString &host, const QString &versione, const QString &licenza,
                                    const DataSet &cliente, const QString &cartellaTemp);

// A new sponsor into the installation record: picture, picture address, web and mail in one post,
// written to the archive at once. False, and the record as it was, when it cannot be stored.
bool registraSponsor(DataSet &cliente, const ServizioOnline::Risposte &risposte);

// Deletes the files of the folder, links included (the link, never what it points to);
// subfolders stay. Failures are ignored file by file.
void svuotaTemp(const QString &cartellaTemp);

} // namespace PassiOnline
