/*
 * Finds a registry name in a movement by comparing texts that parole has brought to one form. The
 * constructor indexes the names by all their words and by their first word; trova tries the other
 * party's name as a whole, then each word of both texts as the start of a name.
 */
#include "imports/BancaControparti.h"

namespace {

// A name shorter than this is too likely to turn up in any text.
constexpr int lunghezzaMinima = 3;

} // namespace

QString BancaControparti::parole(const QString &testo, QStringList *elenco)
{
    QString out(1, u' ');
    QString parola;
    auto chiudi = [&] {
        if (parola.isEmpty())
            return;
        out += parola + u' ';
        if (elenco)
            *elenco << parola;
        parola.clear();
    };
    for (QChar c : testo) {
        if (c.isLetterOrNumber())
            parola += c.toUpper();
        else
            chiudi();
    }
    chiudi();
    return out;
}

BancaControparti::BancaControparti(const QStringList &nomi)
{
    for (const QString &n : nomi) {
        QStringList elenco;
        const QString p = parole(n, &elenco);
        // The outer blanks do not count: " AB " is 4 long, so 2, and is left out.
        if (elenco.isEmpty() || p.size() - 2 < lunghezzaMinima)
            continue;
        const int i = int(m_nomi.size());
        m_nomi.append({n, p});
        m_esatti.insert(p, i);
        m_perParola[elenco.first()] << i;
    }
}

QString BancaControparti::trova(const QString &nome, const QString &testo) const
{
    const QString pn = parole(nome);
    if (const auto it = m_esatti.constFind(pn); it != m_esatti.cend())
        return m_nomi[*it].nome;
    QStringList elenco;
    const QString pt = parole(nome + QLatin1Char(' ') + testo, &elenco);
    int migliore = -1;
    for (const QString &w : elenco) {
        const auto it = m_perParola.constFind(w);
        if (it == m_perParola.cend())
            continue;
        // The blanks around each word keep " ROSSI " from matching inside " ROSSINI ".
        for (int i : *it)
            if ((migliore < 0 || m_nomi[i].parole.size() > m_nomi[migliore].parole.size()) && pt.contains(m_nomi[i].parole))
                migliore = i;
    }
    return migliore < 0 ? QString() : m_nomi[migliore].nome;
}
