/*
 * Prints a copy of the tape's lines in steps on the window thread. begin sets up a painter on the
 * printer or, for a PDF file, on a QPdfWriter over a temporary file or a character device;
 * printPages first counts the wrapped rows, then paints pages until a time limit. start prints a
 * small tape at once, otherwise a zero-interval timer calls step under a progress box.
 * finishOutput renames the temporary file over the target; failures and cancel go through
 * dropOutput and end, which emits finished.
 */
#include "ui/tape/tape_print.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace ui {

namespace {

const char* const ProgressTitle = "Печать…";
const char* const CancelText = "Отмена";
// The mark that starts each continuation row of a wrapped line; its two characters are why a
// continuation row takes perRow - 2.
const char* const Continued = "» ";

// A folder of the kernel's own (process and device state), where no file can be kept: writing
// a document there at best fails and at worst changes a setting.
bool systemFolder(const QString& folder)
{
    // canonicalFilePath resolves links, so a link into /proc or /sys is caught; a folder that does
    // not exist gives an empty path and passes.
    const QString real = QFileInfo(folder).canonicalFilePath();
    for (const QString& root : {QStringLiteral("/proc"), QStringLiteral("/sys")})
        if (real == root || real.startsWith(root + '/'))
            return true;
    return false;
}

} // namespace

TapePrintJob::TapePrintJob(std::unique_ptr<QPrinter> printer, calc::TapeLines lines, QString title,
                           QString printedAt, QWidget* owner)
    : QObject(owner), printer(std::move(printer)), lines(std::move(lines)), title(std::move(title)),
      printedAt(std::move(printedAt)), owner(owner)
{
}

TapePrintJob::~TapePrintJob()
{
    // A job destroyed before end leaves no partial temporary file and aborts a printer job under
    // way.
    if (!over)
        dropOutput();
}

std::size_t TapePrintJob::rowsOf(std::size_t length, std::size_t perRow)
{
    // Rows a line takes: perRow on the first, perRow - 2 on each further row after the mark; an
    // empty line still takes one. Example: length 25, perRow 10: more is 8, so 1 + (15 + 7) / 8 =
    // 3 rows (10, 8, 7).
    if (length <= perRow)
        return 1;
    const std::size_t more = perRow - 2; // after the mark
    return 1 + (length - perRow + more - 1) / more;
}

QString TapePrintJob::failure(const QString& reason) const
{
    if (target.isEmpty())
        return QString("Не удалось напечатать расчет на принтере\n%1.").arg(printer->printerName());
    return QString("Не удалось напечатать расчет в файл\n%1\n(%2).").arg(target, reason);
}

bool TapePrintJob::begin()
{
    QPagedPaintDevice* device = printer.get();
    int resolution = printer->resolution();
    // Only PDF output to a file is written by this code; printer output goes straight through
    // QPrinter.
    if (printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty()) {
        target = printer->outputFileName();
        const QFileInfo info(target);
        if (systemFolder(info.absolutePath())) {
            end(false, failure("в системной папке нельзя хранить файлы"));
            return false;
        }
        struct stat st {};
        // stat follows links, so the kind checked is that of the file the path finally names.
        const bool exists = ::stat(QFile::encodeName(target).constData(), &st) == 0;
        if (exists && S_ISCHR(st.st_mode)) {
            // A device the user chose (a printer port, /dev/null): written as it is.
            auto direct = std::make_unique<QFile>(target);
            if (!direct->open(QIODevice::WriteOnly)) {
                end(false, failure(direct->errorString()));
                return false;
            }
            file = std::move(direct);
        } else if (exists && !S_ISREG(st.st_mode)) {
            // Anything but a regular file or a character device (a folder, a pipe, a block device)
            // is refused before anything is written.
            end(false, failure("это не обычный файл"));
            return false;
        } else {
            // The PDF goes to a hidden temporary file beside the target and is renamed over it in
            // finishOutput, so a failed print leaves the old file as it was.
            auto temp = std::make_unique<QTemporaryFile>(info.absolutePath() + "/." +
                                                         info.fileName() + ".XXXXXX");
            if (!temp->open()) {
                end(false, failure(temp->errorString()));
                return false;
            }
            // The file gets the mode a new file gets, or keeps the one it had.
            mode_t mode = 0;
            // QTemporaryFile opens its file for the owner alone, so the mode is set explicitly
            // below.
            if (exists) {
                mode = st.st_mode & 07777;
            } else {
                // umask is read only by setting it, so it is set to 0 and restored on the next
                // line; a mask of 022 gives mode 0644.
                const mode_t mask = ::umask(0);
                ::umask(mask);
                mode = 0666 & ~mask;
            }
            ::fchmod(temp->handle(), mode);
            file = std::move(temp);
        }
        auto writer = std::make_unique<QPdfWriter>(file.get());
        writer->setPageLayout(printer->pageLayout());
        writer->setResolution(resolution);
        writer->setTitle(printer->docName());
        writer->setCreator(title);
        device = writer.get();
        pdf = std::move(writer);
    }

    painter = std::make_unique<QPainter>();
    if (!painter->begin(device)) {
        end(false, failure(file ? file->errorString() : QString()));
        return false;
    }
    QFont font(QStringLiteral("Liberation Mono"));
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPointSizeF(10);
    painter->setFont(font);
    // Metrics come from the device, so rowHeight and character widths are in its pixels at the
    // print resolution.
    const QFontMetrics metrics(font, device);
    rowHeight = metrics.lineSpacing();
    ascent = metrics.ascent();
    const QSize area = device->pageLayout().paintRectPixels(resolution).size();
    width = area.width();
    height = area.height();

    // Two rows of header (the title and the time, and a rule), two of footer.
    perPage = static_cast<std::size_t>(std::max(1, (height - 4 * rowHeight) / rowHeight));
    // Characters per row from the width of '0' in the fixed-pitch font, never fewer than 8, so
    // perRow - 2 stays positive for continuation rows.
    perRow = static_cast<std::size_t>(
        std::max(8, width / std::max(1, metrics.horizontalAdvance(QLatin1Char('0')))));
    return true;
}

bool TapePrintJob::countRows(std::chrono::steady_clock::time_point stop)
{
    // The pages are counted in steps too: a hundred million lines take seconds.
    const std::size_t count = lines.size();
    // Counting resumes at counted across calls and checks the clock only after each block of 65536
    // lines, so a large tape spreads its count over several steps.
    while (counted < count) {
        const std::size_t until = std::min(count, counted + 65536);
        for (; counted < until; ++counted)
            rows += rowsOf(lines.length(counted), perRow);
        if (counted < count && std::chrono::steady_clock::now() >= stop)
            return false;
    }
    // Ceiling division: 100 rows at 36 a page give 3 pages; an empty tape still prints one page
    // with its header and footer.
    pages = std::max<std::size_t>(1, (rows + perPage - 1) / perPage);
    pagesKnown = true;
    return true;
}

bool TapePrintJob::printPages(std::chrono::milliseconds time)
{
    const auto stop = std::chrono::steady_clock::now() + time;
    // A count cut short by the time limit is progress, not failure: the next step carries on from
    // counted.
    if (!pagesKnown && !countRows(stop))
        return true;
    QPagedPaintDevice* device = pdf ? pdf.get() : static_cast<QPagedPaintDevice*>(printer.get());
    const std::size_t count = lines.size();
    while (page < pages) {
        // The first page is open once painter->begin succeeds; each later page is started here,
        // and a refusal fails the print.
        if (page > 0 && !device->newPage())
            return false;
        painter->drawText(QRect(0, 0, width, rowHeight), Qt::AlignLeft | Qt::AlignVCenter, title);
        painter->drawText(QRect(0, 0, width, rowHeight), Qt::AlignRight | Qt::AlignVCenter,
                          printedAt);
        painter->drawLine(0, rowHeight + rowHeight / 2, width, rowHeight + rowHeight / 2);
        const int top = 2 * rowHeight;
        for (std::size_t row = 0; row < perPage && line < count; ++row) {
            const std::size_t length = lines.length(line);
            QString text;
            std::size_t taken = 0;
            // lineChar is the position within the current line, kept across pages and steps so a
            // wrapped line continues where it stopped.
            if (lineChar == 0) {
                taken = std::min(length, perRow);
                text = QString::fromStdString(lines.part(line, 0, taken));
            } else {
                taken = perRow - 2;
                text = QString::fromUtf8(Continued) +
                       QString::fromStdString(lines.part(line, lineChar, taken));
            }
            // Line breaks inside a line (a dropped text) would break the row layout, so they print
            // as spaces.
            text.replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
            painter->drawText(0, top + static_cast<int>(row) * rowHeight + ascent, text);
            lineChar += taken;
            if (lineChar >= length) {
                ++line;
                lineChar = 0;
            }
        }
        painter->drawText(QRect(0, height - rowHeight, width, rowHeight), Qt::AlignCenter,
                          QString("Страница %1 из %2").arg(page + 1).arg(pages));
        ++page;
        // A file that stopped taking bytes (a full disk, a refusing device) ends the print.
        if (file && file->error() != QFileDevice::NoError)
            return false;
        // The clock is checked only after a whole page, so each step prints at least one page once
        // the count is done.
        if (std::chrono::steady_clock::now() >= stop)
            break;
    }
    return true;
}

void TapePrintJob::start()
{
    if (!begin())
        return;
    // A short tape (a hundred pages at most) is printed before the key returns.
    const bool atOnce = lines.byteSize() <= PrintedAtOnce;
    // A short tape gets a day as its limit, in effect no limit.
    if (!printPages(atOnce ? std::chrono::milliseconds(std::chrono::hours(24)) : StepTime)) {
        const QString why = file ? file->errorString() : QString();
        dropOutput();
        end(false, failure(why));
        return;
    }
    if (pagesKnown && page >= pages) {
        if (finishOutput())
            end(true, {});
        return;
    }
    // What is left goes on in steps: the zero-interval timer runs step whenever the event loop is
    // free, so the window keeps answering meanwhile.
    showProgress();
    stepper = new QTimer(this);
    stepper->setInterval(0);
    connect(stepper, &QTimer::timeout, this, &TapePrintJob::step);
    stepper->start();
}

void TapePrintJob::showProgress()
{
    box = new QProgressDialog(owner);
    box->setObjectName("PrintProgress");
    box->setWindowTitle(QString::fromUtf8(ProgressTitle));
    box->setCancelButtonText(QString::fromUtf8(CancelText));
    // Not modal: a modal box would deliver events inside each step.
    box->setWindowModality(Qt::NonModal);
    // No auto close or reset: the box stays until end hides it, whatever value it reaches.
    box->setAutoClose(false);
    box->setAutoReset(false);
    box->setMinimumDuration(0);
    connect(box, &QProgressDialog::canceled, this, &TapePrintJob::cancel);
    showPagesDone();
    box->show();
}

void TapePrintJob::showPagesDone()
{
    if (!box)
        return;
    if (!pagesKnown) {
        box->setRange(0, 0); // busy while the pages are counted
        box->setLabelText(QString::fromUtf8(ProgressTitle));
        return;
    }
    box->setRange(0, static_cast<int>(std::min<std::size_t>(pages, INT_MAX)));
    box->setLabelText(QString("%1\nСтраница %2 из %3")
                          .arg(QString::fromUtf8(ProgressTitle))
                          .arg(page)
                          .arg(pages));
    box->setValue(static_cast<int>(std::min<std::size_t>(page, INT_MAX)));
}

void TapePrintJob::step()
{
    if (over)
        return;
    if (!printPages(StepTime)) {
        const QString why = file ? file->errorString() : QString();
        dropOutput();
        end(false, failure(why));
        return;
    }
    showPagesDone();
    // finishOutput ends the job itself when it fails, so end(true) follows only its success.
    if (pagesKnown && page >= pages && finishOutput())
        end(true, {});
}

bool TapePrintJob::finishOutput()
{
    const bool painted = painter->end();
    if (!pdf) {
        if (!painted)
            end(false, failure({}));
        return painted;
    }
    pdf.reset();
    bool ok = painted && file->flush() && file->error() == QFileDevice::NoError;
    QString why = file->errorString();
    // What the disk could not take shows at the latest here; a device has nothing to sync.
    if (ok && ::fsync(file->handle()) != 0 && errno != EINVAL && errno != EROFS) {
        ok = false;
        why = QString::fromLocal8Bit(std::strerror(errno));
    }
    if (ok) {
        if (auto* temp = qobject_cast<QTemporaryFile*>(file.get())) {
            temp->close();
            // rename replaces the target in one step, so the target is either the old file or the
            // whole new one.
            if (::rename(QFile::encodeName(temp->fileName()).constData(),
                         QFile::encodeName(target).constData()) != 0) {
                ok = false;
                why = QString::fromLocal8Bit(std::strerror(errno));
            } else {
                temp->setAutoRemove(false);
            }
        }
    }
    if (!ok) {
        dropOutput();
        end(false, failure(why));
        return false;
    }
    file.reset();
    return true;
}

void TapePrintJob::dropOutput()
{
    // Only a printer job still being painted is aborted; the PDF path drops its temporary file
    // instead.
    if (!pdf && printer && painter && painter->isActive())
        printer->abort();
    if (painter && painter->isActive())
        painter->end();
    pdf.reset();
    if (auto* temp = qobject_cast<QTemporaryFile*>(file.get()))
        temp->remove();
    file.reset();
}

void TapePrintJob::cancel()
{
    if (over)
        return;
    dropOutput();
    end(false, {});
}

void TapePrintJob::end(bool ok, const QString& error)
{
    // over makes later step and cancel calls do nothing and keeps the destructor from dropping the
    // output again.
    over = true;
    if (stepper)
        stepper->stop();
    if (box) {
        box->hide();
        box->deleteLater();
        box = nullptr;
    }
    // The window that started the print deletes the job on this signal and shows a non-empty
    // error; ok false with an empty error is a cancel.
    Q_EMIT finished(ok, error);
}

} // namespace ui
