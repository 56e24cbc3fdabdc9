#pragma once
#include <QString>

// A PDF file rewritten in place through the qpdf library: its document information and,
// when a password is given, encryption with that opening password.
namespace DocumentoPdf {

struct Informazioni {
    QString autore, oggetto, creatore;
};

// Sets author, subject and creator of the file; with a non-empty password the file opens only with
// it (AES-256), and printing, changing, copying and annotating stay allowed. The file is replaced
// only once the new one is complete. Throws std::runtime_error with the reason.
void completa(const QString &percorso, const Informazioni &informazioni, const QString &password);

} // namespace DocumentoPdf
