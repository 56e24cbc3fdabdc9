#pragma once
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVector>

// The registry's names found in a statement's text: the other party's name as the file gives it,
// else a name that appears, as whole words in any case, in the name or the text. Indexed by each
// name's first word, so that ten thousand rows are matched against the registry at once.
class BancaControparti {
public:
    explicit BancaControparti(const QStringList &nomi);
    // The registry's name for the other party, or the longest name found in the texts; empty when none.
    QString trova(const QString &nome, const QString &testo) const;

private:
    // Words in capitals, each between single blanks: " ROSSI SRL ".
    static QString parole(const QString &testo, QStringList *elenco = nullptr);
    struct Nome {
        QString nome, parole;
    };
    QVector<Nome> m_nomi;
    QHash<QString, int> m_esatti;             // words of a name -> its place
    QHash<QString, QVector<int>> m_perParola; // first word -> names that begin with it
};
