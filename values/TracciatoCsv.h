#pragma once
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// A CSV layout for the accountant's software ("tracciato"): how the journal's movements are
// written for it, chosen once and kept by name in the archive. Each accountant's package reads its
// own layout, so each part of it is the user's choice: the field separator, the decimal mark, the
// date format, the text encoding, the columns in their order and whether a header row comes first.
//
// The amounts are written either as the journal's five amount columns, or as one signed amount
// with the account it moves (the cash, a bank, the fuori-cassa amounts): then a movement gives one
// line per amount it holds, receipts positive and payments negative.
struct TracciatoCsv {
    enum class Colonna {
        Data, Operazione, Controparte, Categoria, CodiceCategoria, Banca, CodiceBanca,
        FuoriCassa, EntrateCassa, UsciteCassa, EntrateBanca, UsciteBanca, Importo, Conto
    };
    enum class Codifica { Utf8, Windows1252 };

    QString nome;
    QChar separatore = QLatin1Char(';');
    QChar decimali = QLatin1Char(',');
    QString formatoData = QStringLiteral("dd/MM/yyyy"); // one of formatiData()
    Codifica codifica = Codifica::Utf8;
    bool intestazione = true;
    QList<Colonna> colonne;

    bool operator==(const TracciatoCsv &) const = default;

    // The layout proposed before the user has made one: ";" between fields, "," before the decimals,
    // dd/mm/yyyy, UTF-8, a header row, and the signed amount with its account.
    static TracciatoCsv predefinito();

    // True when the layout writes one signed amount per line (it has the column Importo).
    bool importoConSegno() const;
    // What makes the layout unusable, as the message that tells the user; empty when it is sound.
    QString difetto() const;

    // Every column, in the order they are offered, with its title (the header row's text too).
    static const QList<Colonna> &tutteLeColonne();
    static QString titolo(Colonna c);
    // The separators, the decimal marks, the date formats and the encodings offered, with their
    // names as the settings window lists them.
    struct Scelta {
        QString nome;
        QString valore;
    };
    static const QList<Scelta> &separatori();
    static const QList<Scelta> &marcheDecimali();
    static const QList<Scelta> &formatiData();
    static const QList<Scelta> &codifiche();

    // The layout as the archive keeps it (a JSON text) and back: false, with `tracciato` untouched,
    // for a text that is not a layout or names a choice this release does not know.
    QString inTesto() const;
    static bool daTesto(const QString &nome, const QString &testo, TracciatoCsv &tracciato);
};

// The account codes the accountant's software knows the journal's accounts by: the cash, the
// fuori-cassa amounts, each bank and each category, by the name movements store.
struct CodiciConto {
    QString cassa, fuoriCassa;
    QHash<QString, QString> banche, categorie;

    static constexpr int larghezza = 50; // the most characters a code takes
};
