/*
 * Maps lower-cased field names to their positions; of names differing only in case, the last wins.
 */
#include "reports/Valori.h"

SorgenteDati::SorgenteDati(const QString &nome, const QStringList &campi) : m_nome(nome), m_campi(campi)
{
    for (int i = 0; i < campi.size(); ++i)
        m_indici.insert(campi.at(i).toLower(), i);
}

int SorgenteDati::indiceCampo(const QString &campo) const { return m_indici.value(campo.toLower(), -1); }
