// bench_mail [MOVIMENTI...]: the steps of mailing the journal to the accountant, on journals of
// growing length. For each size an archive gets that many movements in one year, the journal list
// reads the whole year, and it prints the time of each step: the report written as a PDF, the PDF
// completed without and with an opening password (qpdf), and the message handed to an SMTP server
// on 127.0.0.1 (aiosmtpd, which also stores it), with the PDF's size. Last, how long a stop takes
// to end a message that a relay left waiting after its text (the "Interrompi" of the mail window),
// and a "Prova" of a relay that wants STARTTLS and a login.
#include "bench/Prova.h"
#include "bench/Riempimento.h"
#include "journal/ElencoPNota.h"
#include "journal/InvioPNota.h"
#include "journal/StampaPNota.h"
#include "platform/DocumentoPdf.h"
#include "storage/TDM.h"
#include "tests/support/ServerPosta.h"
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <cstdio>
#include <thread>

#ifndef CONTABRIO_PROGRAMMA
#error "CONTABRIO_PROGRAMMA must name the built program folder"
#endif

namespace {

template <typename F> double ms(F &&f)
{
    QElapsedTimer t;
    t.start();
    f();
    return double(t.nsecsElapsed()) / 1e6;
}

void prova(int movimenti, const ServerPosta &server)
{
    const Prova::Cartella dir(QStringLiteral(CONTABRIO_PROGRAMMA));
    const QString archivio = dir.archivio();
    QFile ini(dir.file(Installazione::nomeFile()));
    if (ini.open(QIODevice::WriteOnly))
        ini.write(QStringLiteral("[Posta]\nHost=127.0.0.1\nPorta=%1\nIndirizzo=relay@contabrio.it\n")
                      .arg(server.porta()).toUtf8());
    ini.close();

    TDM dm(dir.percorso());
    dm.apriArchivio(archivio);
    Riempimento::Opzioni o;
    o.movimenti = movimenti;
    o.anni = 1;
    o.fine = QDate(2024, 12, 31);
    Riempimento::riempi(dm.database(), o);
    dm.apriDataSet();
    ElencoPNota elenco(dm);
    elenco.filtro().inizio = QDate(2024, 1, 1);
    elenco.filtro().fine = o.fine;
    elenco.aggiorna();

    const QString pdf = QDir(dm.cartellaTemp()).filePath(QStringLiteral("Prima Nota 2024.pdf"));
    const DocumentoPdf::Informazioni info{"Contabrio Pro", "Contabrio Pro", "Contabrio Pro"};
    const double scrittura = ms([&] { StampaPNota::scriviPdf(elenco, pdf, QStringLiteral("Contabrio Pro")); });
    const QByteArray originale = [&] { QFile f(pdf); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const double semplice = ms([&] { DocumentoPdf::completa(pdf, info, QString()); });
    QFile::remove(pdf);
    { QFile f(pdf); f.open(QIODevice::WriteOnly); f.write(originale); }
    const double protetto = ms([&] { DocumentoPdf::completa(pdf, info, QStringLiteral("segreta")); });
    InvioPNota::Richiesta r{QStringLiteral("studio@rossi.it"), QStringLiteral("Bench"), QString(), QFileInfo(pdf).fileName()};
    const double invio = ms([&] {
        PostaSmtp::invia(InvioPNota::relay(dm.installazione()),
                         InvioPNota::messaggio(dm.installazione().postaIndirizzo(), dm.installazione().sitoProdotto(), r, pdf));
    });
    std::printf("%9d %7d %9.1f %9.0f %11.0f %11.0f %9.0f\n", movimenti,
                int(elenco.totali().somme.conteggio), QFileInfo(pdf).size() / 1024.0, scrittura, semplice, protetto, invio);
}

// Five stops of a message the relay leaves waiting after its text, from the stop to the end of
// the transfer; then five "Prova" of a relay with STARTTLS and a login.
void fermate()
{
    ServerPosta fermo(ServerPosta::Modo::BloccaDopoDati), conAccesso(ServerPosta::Modo::Autenticazione);
    if (!fermo.errore().isEmpty() || !conAccesso.errore().isEmpty())
        return;
    MessaggioPosta m;
    m.indirizzoMittente = QStringLiteral("relay@contabrio.it");
    m.destinatari = {QStringLiteral("studio@rossi.it")};
    m.oggetto = QStringLiteral("Bench");
    m.corpo = QStringLiteral("Bench");
    RelayPosta r;
    r.host = QStringLiteral("127.0.0.1");
    r.porta = fermo.porta();
    std::printf("\n%12s %12s\n", "stop ms", "Prova ms");
    for (int i = 0; i < 5; ++i) {
        InterruzionePosta interruzione;
        std::thread invio([&] {
            try {
                PostaSmtp::invia(r, m, {}, &interruzione);
            } catch (const ErrorePosta &) {
            }
        });
        QElapsedTimer attesa;
        attesa.start();
        while (!fermo.datiRicevuti() && attesa.elapsed() < 20000)
            QThread::msleep(5);
        const double stop = ms([&] {
            interruzione.interrompi();
            invio.join();
        });
        RelayPosta p;
        p.host = QStringLiteral("127.0.0.1");
        p.porta = conAccesso.porta();
        p.sicurezza = SicurezzaPosta::Starttls;
        p.certificati = conAccesso.certificato();
        p.utente = ServerPosta::utente();
        p.password = ServerPosta::password();
        const double accesso = ms([&] { PostaSmtp::prova(p); });
        fermo.azzeraDatiRicevuti();
        std::printf("%12.1f %12.1f\n", stop, accesso);
    }
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QList<int> misure;
    for (int i = 1; i < argc; ++i)
        misure << QString::fromLocal8Bit(argv[i]).toInt();
    if (misure.isEmpty())
        misure = {100, 1000, 5000};
    ServerPosta server;
    if (!server.errore().isEmpty()) {
        std::fprintf(stderr, "server SMTP di prova non disponibile: %s\n", qPrintable(server.errore()));
        return 1;
    }
    std::printf("%9s %7s %9s %9s %11s %11s %9s\n", "movimenti", "righe", "PDF KiB", "PDF ms", "qpdf ms", "qpdf+pw ms",
                "SMTP ms");
    for (int n : misure)
        prova(n, server);
    fermate();
    return 0;
}
