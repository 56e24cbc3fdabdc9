/*
 * Answers the reference-data windows from the archive reached through TDM. The name lists are
 * queried again at each call, while the filter and the counterpart check are computed from their
 * arguments alone. The default category is a small edit session on TPred: modificaPredefinita
 * opens it, scegliPredefinita changes the name, and registraPredefinita ends it by writing or
 * dropping the row.
 */
#include "reference/Riferimenti.h"
#include "storage/Istruzioni.h"
#include "storage/TDM.h"

namespace Riferimenti {

namespace {

QStringList nomi(const char *sql) { return Istruzioni::nomi(TDM::dm().database(), QLatin1String(sql)); }

// Here this is a field of TPred, not the table of the same name queried below.
const QString campoPredefinita = QStringLiteral("TDESCRIZIONI");

} // namespace

const QStringList &tipiControparte()
{
    static const QStringList tipi{QStringLiteral("Amici"),     QStringLiteral("Clienti"),
                                  QStringLiteral("Colleghi"),  QStringLiteral("Familiari"),
                                  QStringLiteral("Fornitori"), QStringLiteral("Generico")};
    return tipi;
}

std::optional<MancanzaControparte> controllaControparte(const QString &tipo, const QString &denominazione)
{
    using C = MancanzaControparte::Campo;
    if (tipo.isEmpty())
        return MancanzaControparte{C::Tipo, QStringLiteral("Attenzione, non è stata specificata la tipologia")};
    if (denominazione.isEmpty())
        return MancanzaControparte{C::Denominazione,
                                   QStringLiteral("Attenzione, non è stata specificata la denominazione")};
    return std::nullopt;
}

QString tutti() { return QStringLiteral("Tutti"); }

Filtro filtroRubrica(const QString &prefisso, bool soloCifre, const QString &tipo)
{
    Filtro f;
    // The record with ID 0 stays out of the list even when nothing else restricts it.
    f.diverso(QStringLiteral("ID"), 0);
    if (!prefisso.isEmpty())
        f.iniziaCon(QStringLiteral("DENOMINAZIONE"), prefisso);
    if (soloCifre)
        f.iniziaConCifra(QStringLiteral("DENOMINAZIONE"));
    if (!tipo.isEmpty() && tipo != tutti())
        f.uguale(QStringLiteral("TIPO"), tipo);
    // Prefix "B" with type "Clienti" gives three clauses: ID, name and type. With "Tutti" only the
    // first two remain.
    return f;
}

QStringList nomiCategorie()
{
    return nomi("SELECT DESCRIZIONE FROM TDESCRIZIONI WHERE DESCRIZIONE IS NOT NULL ORDER BY DESCRIZIONE");
}

QStringList nomiOperazioni()
{
    return nomi("SELECT OPERAZIONE FROM TOPERAZIONI WHERE OPERAZIONE IS NOT NULL ORDER BY OPERAZIONE");
}

QStringList nomiControparti()
{
    return nomi("SELECT DENOMINAZIONE FROM TRUBRICA WHERE DENOMINAZIONE IS NOT NULL ORDER BY DENOMINAZIONE");
}

QStringList nomiBanche() { return nomi("SELECT BANCA FROM TBANCHE WHERE BANCA IS NOT NULL"); }

void modificaPredefinita()
{
    DataSet *pred = TDM::dm().TPred;
    if (!pred->aperto())
        pred->apri();
    // A second call during an edit keeps the name chosen so far.
    if (pred->inModifica())
        return;
    // An empty data set has no row to modify, so one is inserted.
    if (pred->vuoto())
        pred->inserisci();
    else
        pred->modifica();
}

void registraPredefinita()
{
    DataSet *pred = TDM::dm().TPred;
    if (!pred->inModifica())
        return;
    // An archive opened read-only keeps its default category (its selector takes no choice).
    if (TDM::dm().solaLettura())
        pred->annulla();
    else
        pred->registra();
}

QString categoriaPredefinita()
{
    DataSet *pred = TDM::dm().TPred;
    return pred->aperto() ? pred->testo(campoPredefinita) : QString();
}

void scegliPredefinita(const QString &nome)
{
    DataSet *pred = TDM::dm().TPred;
    // Outside an edit the choice is ignored, so modificaPredefinita has to come first.
    if (pred->inModifica())
        pred->imposta(campoPredefinita, nome);
}

} // namespace Riferimenti
