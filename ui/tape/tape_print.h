#pragma once

// The tape on paper (or in a PDF file): printed rows in a fixed-width font, each page headed by
// the program's title and the date and time of printing, and numbered at its foot. A tape line
// wider than the page goes on over the next rows, each of them marked at its start with "» "
// so the rows read as one tape line.
//
// A print runs in steps on the window's thread: a few pages at a time, with a progress box
// "Печать…" (pages done of all, and "Отмена") while it takes longer than a moment. A PDF file
// is written under a temporary name beside it and takes its name only when it is whole, so a
// cancelled or failed print (or the program ending meanwhile) leaves no part of one behind.

#include "tape/model/tape.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <memory>

class QFileDevice;
class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QProgressDialog;
class QTimer;
class QWidget;

namespace ui {

class TapePrintJob : public QObject {
    Q_OBJECT
public:
    // The printer as the print dialog left it; the lines as they stand now (later lines do
    // not join the print).
    TapePrintJob(std::unique_ptr<QPrinter> printer, calc::TapeLines lines, QString title,
                 QString printedAt, QWidget* owner);
    // A print not yet done is cancelled: its file goes, a printer's job is aborted.
    ~TapePrintJob() override;

    // Prints: the first pages at once, the rest in steps under the progress box, owned by the
    // owner window. finished() follows once, when it is done, failed or cancelled (after the
    // output is removed), possibly before this returns.
    void start();
    void cancel();

    // All pages, once they are counted (0 before).
    std::size_t pageCount() const { return pagesKnown ? pages : 0; }
    std::size_t pagesDone() const { return page; }
    bool isFinished() const { return over; }
    QProgressDialog* progressBox() const { return box; }

    // The rows a line of `length` characters takes with `perRow` characters to a row.
    static std::size_t rowsOf(std::size_t length, std::size_t perRow);

    static constexpr std::chrono::milliseconds StepTime{30};
    // Lines of up to this many bytes are printed in one go.
    static constexpr std::size_t PrintedAtOnce = 64 * 1024;

Q_SIGNALS:
    // ok: the print is whole; otherwise `error` says what failed (empty when cancelled).
    void finished(bool ok, const QString& error);

private:
    bool begin();
    // Counts the rows of the lines until `stop`; true once all are counted.
    bool countRows(std::chrono::steady_clock::time_point stop);
    // Counts, then prints pages, for about `time`; false when the output failed.
    bool printPages(std::chrono::milliseconds time);
    void step();
    bool finishOutput();
    void end(bool ok, const QString& error);
    void dropOutput();
    QString failure(const QString& reason) const;
    void showProgress();
    void showPagesDone();

    std::unique_ptr<QPrinter> printer;
    calc::TapeLines lines;
    QString title, printedAt;
    QWidget* owner = nullptr;

    // A PDF file: written to `file` (a temporary one beside the target, or a character device
    // as it is) through `pdf`.
    QString target;
    std::unique_ptr<QFileDevice> file;
    std::unique_ptr<QPagedPaintDevice> pdf;
    std::unique_ptr<QPainter> painter;

    int rowHeight = 0, ascent = 0, width = 0, height = 0;
    std::size_t perPage = 1, perRow = 1, pages = 1;
    std::size_t counted = 0, rows = 0; // lines counted so far, and their rows
    bool pagesKnown = false;
    std::size_t page = 0;     // pages done
    std::size_t line = 0;     // the next line to print
    std::size_t lineChar = 0; // and its next character
    bool over = false;

    QProgressDialog* box = nullptr;
    QTimer* stepper = nullptr;
};

} // namespace ui
