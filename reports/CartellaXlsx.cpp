#include "reports/CartellaXlsx.h"
#include "platform/ScritturaFile.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <xlsxwriter.h>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <stdexcept>
#include <sys/stat.h>

namespace {

constexpr double puntiPerMm = 72.0 / 25.4;
constexpr double pixelPerMm = 96.0 / 25.4;

QString motivo(int errore, int numeroErrore)
{
    QString m = QString::fromUtf8(lxw_strerror(lxw_error(errore)));
    if (numeroErrore != 0)
        m += QStringLiteral(" (%1)").arg(QString::fromLocal8Bit(std::strerror(numeroErrore)));
    return m;
}

} // namespace

const QString CartellaXlsx::formatoValuta = QStringLiteral("#,##0.00 \"\u20AC\"");

CartellaXlsx::CartellaXlsx(const QString &percorso)
{
    lxw_workbook_options opzioni{};
    opzioni.constant_memory = LXW_TRUE;
    // The rows wait in unnamed temporary files on the disk of the workbook itself: a disk that
    // fills up fails the workbook's own writing too, instead of leaving it short of rows.
    QByteArray cartella = QFile::encodeName(QFileInfo(percorso).absolutePath());
    opzioni.tmpdir = cartella.data();
    const QByteArray nome = QFile::encodeName(percorso);
    m_cartella = workbook_new_opt(nome.constData(), &opzioni);
    if (!m_cartella)
        throw std::runtime_error("memoria insufficiente");
}

CartellaXlsx::~CartellaXlsx()
{
    // A workbook never closed (an exception or a stop) is dropped; its file is the caller's to remove.
    if (m_cartella)
        lxw_workbook_free(m_cartella);
}

void CartellaXlsx::controlla(int errore)
{
    if (errore != LXW_NO_ERROR && m_errore == LXW_NO_ERROR) {
        m_errore = errore;
        m_errno = errno;
    }
}

CartellaXlsx::Formato CartellaXlsx::stile(const Stile &s)
{
    lxw_format *f = workbook_add_format(m_cartella);
    format_set_font_name(f, s.font);
    format_set_font_size(f, s.corpo);
    if (s.grassetto)
        format_set_bold(f);
    if (s.colore)
        format_set_font_color(f, s.colore);
    switch (s.allineamento) {
    case Stile::Normale: break;
    case Stile::Sinistra: format_set_align(f, LXW_ALIGN_LEFT); break;
    case Stile::Centro: format_set_align(f, LXW_ALIGN_CENTER); break;
    case Stile::Destra: format_set_align(f, LXW_ALIGN_RIGHT); break;
    case Stile::CentroSopraColonne: format_set_align(f, LXW_ALIGN_CENTER_ACROSS); break;
    case Stile::Giustificato:
        format_set_align(f, LXW_ALIGN_JUSTIFY);
        format_set_text_wrap(f);
        break;
    }
    format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
    if (s.cornice)
        format_set_border(f, LXW_BORDER_THIN);
    if (s.lineaSotto)
        format_set_bottom(f, LXW_BORDER_THIN);
    if (!s.formato.isEmpty())
        format_set_num_format(f, s.formato.toUtf8().constData());
    return f;
}

void CartellaXlsx::foglio(const QString &nome)
{
    m_foglio = workbook_add_worksheet(m_cartella, nome.toUtf8().constData());
    if (!m_foglio)
        controlla(LXW_ERROR_MEMORY_MALLOC_FAILED);
    else
        m_fogli.push_back(m_foglio);
}

void CartellaXlsx::larghezze(const std::vector<double> &millimetri)
{
    for (size_t c = 0; c < millimetri.size(); ++c)
        controlla(worksheet_set_column_pixels(m_foglio, lxw_col_t(c), lxw_col_t(c),
                                              uint32_t(std::lround(millimetri[c] * pixelPerMm)), nullptr));
}

void CartellaXlsx::altezza(int riga, double millimetri)
{
    controlla(worksheet_set_row(m_foglio, lxw_row_t(riga), millimetri * puntiPerMm, nullptr));
}

void CartellaXlsx::testo(int riga, int colonna, const QString &t, Formato f)
{
    if (t.isEmpty()) {
        vuota(riga, colonna, f);
        return;
    }
    // Always a text cell: a text that looks like a formula or a number stays the text it is.
    controlla(worksheet_write_string(m_foglio, lxw_row_t(riga), lxw_col_t(colonna), t.toUtf8().constData(), f));
}

void CartellaXlsx::importo(int riga, int colonna, Importo v, Formato f)
{
    numero(riga, colonna, v.inDouble(), f);
}

void CartellaXlsx::numero(int riga, int colonna, double v, Formato f)
{
    controlla(worksheet_write_number(m_foglio, lxw_row_t(riga), lxw_col_t(colonna), v, f));
}

void CartellaXlsx::data(int riga, int colonna, const QDate &d, Formato f)
{
    if (!d.isValid()) {
        vuota(riga, colonna, f);
        return;
    }
    lxw_datetime giorno{d.year(), d.month(), d.day(), 0, 0, 0};
    controlla(worksheet_write_datetime(m_foglio, lxw_row_t(riga), lxw_col_t(colonna), &giorno, f));
}

void CartellaXlsx::vuota(int riga, int colonna, Formato f)
{
    controlla(worksheet_write_blank(m_foglio, lxw_row_t(riga), lxw_col_t(colonna), f));
}

void CartellaXlsx::blocca(int riga, int colonna)
{
    worksheet_freeze_panes(m_foglio, lxw_row_t(riga), lxw_col_t(colonna));
}

void CartellaXlsx::filtro(int primaRiga, int primaColonna, int ultimaRiga, int ultimaColonna)
{
    controlla(worksheet_autofilter(m_foglio, lxw_row_t(primaRiga), lxw_col_t(primaColonna), lxw_row_t(ultimaRiga),
                                   lxw_col_t(ultimaColonna)));
}

void CartellaXlsx::paginaA4Orizzontale(double margineMillimetri)
{
    constexpr uint8_t a4 = 9;
    worksheet_set_landscape(m_foglio);
    worksheet_set_paper(m_foglio, a4);
    const double pollici = margineMillimetri / 25.4;
    worksheet_set_margins(m_foglio, pollici, pollici, pollici, pollici);
    worksheet_fit_to_pages(m_foglio, 1, 0); // one page wide, as many pages high as the rows need
}

void CartellaXlsx::ripetiRighe(int prima, int ultima)
{
    controlla(worksheet_repeat_rows(m_foglio, lxw_row_t(prima), lxw_row_t(ultima)));
}

void CartellaXlsx::chiudi()
{
    // The library does not check its writes of the rows to their temporary file: a full disk
    // there would give a workbook short of rows and no error. The file's own state tells.
    for (lxw_worksheet *f : m_fogli) {
        errno = 0;
        if (m_errore == LXW_NO_ERROR && f->optimize_tmpfile
            && (std::fflush(f->optimize_tmpfile) != 0 || std::ferror(f->optimize_tmpfile)))
            m_motivo = QStringLiteral("scrittura delle righe non riuscita (%1)")
                           .arg(QString::fromLocal8Bit(std::strerror(errno ? errno : EIO)));
    }
    errno = 0;
    lxw_workbook *c = m_cartella;
    m_cartella = nullptr;
    const int chiusura = workbook_close(c); // frees the workbook in every case
    if (m_errore == LXW_NO_ERROR && chiusura != LXW_NO_ERROR) {
        m_errore = chiusura;
        m_errno = errno;
    }
    if (!m_motivo.isEmpty())
        throw std::runtime_error(m_motivo.toStdString());
    if (m_errore != LXW_NO_ERROR)
        throw std::runtime_error(motivo(m_errore, m_errno).toStdString());
}

namespace ScritturaXlsx {

bool scrivi(const QString &percorso, const std::function<bool(CartellaXlsx &)> &riempi)
{
    const QFileInfo destinazione(percorso);
    const auto fallito = [&](const QString &perche) { return ScritturaFile::errore(percorso, perche); };
    // The temporary file beside the chosen one: the folder is checked before anything is written,
    // and the final rename never crosses file systems.
    QTemporaryFile provvisorio(destinazione.absoluteDir().filePath(QStringLiteral(".%1.XXXXXX").arg(destinazione.fileName())));
    if (!provvisorio.open())
        throw fallito(provvisorio.errorString());
    provvisorio.close();
    try {
        CartellaXlsx cartella(provvisorio.fileName());
        if (!riempi(cartella))
            return false; // the temporary file goes with `provvisorio`
        cartella.chiudi();
    } catch (const std::runtime_error &e) {
        throw fallito(QString::fromStdString(e.what()));
    }
    // A new file gets the permissions any file the user makes gets (the temporary one is private);
    // a file replaced keeps its own.
    if (destinazione.isFile()) {
        provvisorio.setPermissions(QFile(percorso).permissions());
    } else {
        const mode_t maschera = ::umask(0);
        ::umask(maschera);
        ::chmod(QFile::encodeName(provvisorio.fileName()).constData(), 0666 & ~maschera);
    }
    if (std::rename(QFile::encodeName(provvisorio.fileName()).constData(), QFile::encodeName(percorso).constData()) != 0)
        throw fallito(QString::fromLocal8Bit(std::strerror(errno)));
    provvisorio.setAutoRemove(false);
    return true;
}

QString percorsoFile(const QString &scelto)
{
    if (scelto.endsWith(QLatin1String(".xlsx"), Qt::CaseInsensitive))
        return scelto;
    return scelto + QLatin1String(".xlsx");
}

QString filtro() { return QStringLiteral("Excel 2007-365 (*.xlsx)|*.xlsx *.XLSX"); }

} // namespace ScritturaXlsx
