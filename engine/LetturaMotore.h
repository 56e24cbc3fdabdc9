#pragma once
#include <QByteArray>
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <memory>

// A reading statement run straight through the engine's client interface on an open connection,
// for the lists that read tens of thousands of rows: each row's values are taken from the engine's
// own buffers into the caller's typed record, with no generic value made for every cell. The
// statement runs in a read-only snapshot transaction of its own, committed when the reading ends,
// so that every row comes from the same state of the archive; while a LetturaComune of the
// connection is open in this thread, in the snapshot it shares instead. Parameters are bound by position
// (texts, dates, whole numbers, reals; an invalid QVariant is NULL). Errors throw ErroreDatabase,
// with `connessionePersa` set when the engine reports the connection gone.
class LetturaMotore {
public:
    LetturaMotore(const QSqlDatabase &db, const QString &sql, const QVariantList &parametri = {});
    ~LetturaMotore();
    LetturaMotore(const LetturaMotore &) = delete;
    LetturaMotore &operator=(const LetturaMotore &) = delete;

    int colonne() const;
    // The next row; false at the end.
    bool prossima();

    // Values of the current row by column position. A NULL is the empty text, 0 or the invalid
    // date. A CHAR value comes with the length its column declares, padding included.
    bool nullo(int colonna) const;
    QString testo(int colonna) const;
    // The same text for a value that recurs over many rows (a counterpart, a bank, a category):
    // equal values share one string for the whole reading.
    QString nome(int colonna);
    double reale(int colonna) const;
    qint64 intero(int colonna) const;
    QDate data(int colonna) const;
    // The value as a generic one, for the few readers of single rows: NULL is the null QVariant,
    // a whole number a qint64, a scaled one or a real a double, a date a QDate, a text a QString.
    QVariant valore(int colonna) const;

    // The engine's handle of an open connection, taken in the thread that uses the connection, so
    // that another thread can stop its statement with interrompi(); 0 when it has none.
    static quint32 maniglia(const QSqlDatabase &db);
    // Stops the statement running on the connection with that handle, from any thread: the
    // statement ends with an error. Nothing happens when none is running.
    static void interrompi(quint32 maniglia);

private:
    struct Stato;
    std::unique_ptr<Stato> d;
};
