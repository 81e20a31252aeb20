// What a screen reader costs on a long tape: the tape window on "Log.txt" of 10k and 1M lines,
// with a screen reader listening, asked for the list, its row count, the newest line and a
// page of lines around it, then told 300 new lines. The rows are made only when asked for,
// so the figures stay flat from 10k to 1M lines, and reading a page adds little memory.

#include "bench_tape_data.h"
#include "fake_platform.h"
#include "tape/logfile/read_write.h"
#include "ui/tape/accessible_tape_list.h"
#include "ui/tape/spisok.h"
#include "window_controls.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <fstream>

namespace {

double msOf(const auto& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

long residentKb()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * 4;
}

void figures(const QString& folder, std::size_t count, FakePlatform& fake)
{
    const QString path = QDir(folder).filePath(QString("Log-%1.txt").arg(count));
    calc::WriteLogFile(QFile::encodeName(path).toStdString(), bench::RealisticTape(count));
    ui::spisok tape(path);
    ui::exposeTapeList(controls(tape).List1, [] {});
    tape.Form_Load();
    tape.showTape();
    QCoreApplication::processEvents();

    QAccessibleInterface* list = nullptr;
    int rows = 0;
    const double askList = msOf([&] {
        list = QAccessible::queryAccessibleInterface(controls(tape).List1);
        rows = list->childCount();
    });
    QString newest;
    const double readNewest =
        msOf([&] { newest = list->child(rows - 1)->text(QAccessible::Name); });
    const long before = residentKb();
    constexpr int Page = 40;
    const double readPage = msOf([&] {
        for (int row = rows - Page; row < rows; ++row)
            list->child(row)->text(QAccessible::Name);
    });
    const long pageKb = residentKb() - before;

    int told = 0;
    fake.onAccessibleEvent = [&](QAccessibleEvent* event) {
        told += event->type() == QAccessible::TableModelChanged;
    };
    constexpr int Appends = 300;
    const double append = msOf([&] {
        for (int i = 0; i < Appends; ++i)
            tape.appendLine(std::string("   ") + std::to_string(i) + ",5");
    });
    fake.onAccessibleEvent = nullptr;

    std::printf("screen reader tape lines=%d list_and_count_ms=%.3f newest_row_ms=%.3f "
                "page_of_%d_rows_ms=%.3f page_memory_kb=%ld append_and_tell_ms=%.3f "
                "rows_inserted_told=%d/%d newest=\"%s\"\n",
                rows, askList, readNewest, Page, readPage, pageKb, append / Appends, told, Appends,
                qPrintable(newest));
    std::fflush(stdout);
    tape.endRun();
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    FakePlatform fake;
    fake.screenReader = true;
    QTemporaryDir dir;
    for (std::size_t count : {10000u, 1000000u})
        figures(dir.path(), count, fake);
    return 0;
}
