#include "platform/DocumentoPdf.h"
#include <QByteArray>
#include <QFile>
#include <QRandomGenerator>
// The program uses no PointerHolder of the qpdf library, only its standard pointers.
#define POINTERHOLDER_TRANSITION 4
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>
#include <cstdio>
#include <stdexcept>

namespace {

// A long random owner password: it guards nothing (every right is granted) but an empty one would
// let anyone open the file without the opening password.
std::string passwordProprietario()
{
    QByteArray casuale(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(casuale.data()), casuale.size() / 4);
    return casuale.toHex().toStdString();
}

void scriviVoce(QPDFObjectHandle &info, const char *chiave, const QString &valore)
{
    if (!valore.isEmpty())
        info.replaceKey(chiave, QPDFObjectHandle::newUnicodeString(valore.toStdString()));
}

} // namespace

namespace DocumentoPdf {

void completa(const QString &percorso, const Informazioni &informazioni, const QString &password)
{
    const QByteArray origine = QFile::encodeName(percorso);
    const QByteArray nuovo = QFile::encodeName(percorso + QStringLiteral(".nuovo"));
    try {
        QPDF pdf;
        pdf.setSuppressWarnings(true);
        pdf.processFile(origine.constData());
        QPDFObjectHandle trailer = pdf.getTrailer();
        QPDFObjectHandle info = trailer.getKey("/Info");
        if (!info.isDictionary()) {
            info = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
            trailer.replaceKey("/Info", info);
        }
        scriviVoce(info, "/Author", informazioni.autore);
        scriviVoce(info, "/Subject", informazioni.oggetto);
        scriviVoce(info, "/Creator", informazioni.creatore);

        QPDFWriter w(pdf, nuovo.constData());
        if (!password.isEmpty()) {
            const std::string utente = password.toStdString(), proprietario = passwordProprietario();
            w.setR6EncryptionParameters(utente.c_str(), proprietario.c_str(),
                                        true,  // accessibility
                                        true,  // copying text and pictures
                                        true,  // assembling pages
                                        true,  // annotations and forms
                                        true,  // filling forms
                                        true,  // other changes
                                        qpdf_r3p_full, true);
        }
        w.write();
    } catch (const std::exception &e) {
        std::remove(nuovo.constData());
        throw std::runtime_error(QStringLiteral("Impossibile preparare il file PDF %1: %2")
                                     .arg(percorso, QString::fromUtf8(e.what()))
                                     .toStdString());
    }
    // rename() replaces the old file in one step.
    if (std::rename(nuovo.constData(), origine.constData()) != 0) {
        std::remove(nuovo.constData());
        throw std::runtime_error(QStringLiteral("Impossibile sostituire il file PDF %1.").arg(percorso).toStdString());
    }
}

} // namespace DocumentoPdf
