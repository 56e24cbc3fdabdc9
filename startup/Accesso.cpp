/*
 * Judges the typed passwords by the verifiers computed from them; controlla only decides, and
 * cambia does the writing.
 */
#include "startup/Accesso.h"
#include "platform/Verificatore.h"
#include "storage/TDM.h"

namespace Accesso {

Esito controlla(TDM &dm, const QString &password, const QString &nuovaPassword)
{
    if (!dm.verificatoreValido(Verificatore::calcola(password)))
        return Esito::PasswordErrata;
    if (nuovaPassword.isEmpty())
        return Esito::Entra;
    // The length is untrimmed: "abc" gives NuovaTroppoCorta, "abcd" gives Cambia.
    return nuovaPassword.size() < 4 ? Esito::NuovaTroppoCorta : Esito::Cambia;
}

void cambia(TDM &dm, const QString &nuovaPassword) { dm.cambiaVerificatore(Verificatore::calcola(nuovaPassword)); }

bool passwordPredefinita(TDM &dm) { return dm.verificatoreArchivio() == Verificatore::verificatorePredefinito; }

} // namespace Accesso
