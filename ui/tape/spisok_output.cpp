// The tape leaving the window: the selected line copied, the tape printed or saved to a file.

#include "ui/tape/spisok.h"

#include "platform/platform.h"
#include "tape/logfile/read_write.h"
#include "ui/tape/record_words.h"
#include "ui/tape/spisok_texts.h"
#include "ui/tape/tape_print.h"

#include <QFile>
#include <QPrinter>
#include <QProgressDialog>

#include <memory>

namespace ui {

using namespace spisok_texts;

void spisok::Copy_Click()
{
    if (lines.currentIndex() < 0) {
        platform::current().beep();
        return;
    }
    // A number line goes as its number alone, ready to be pasted anywhere.
    platform::current().setClipboardText(
        QString::fromStdString(lineForOtherPrograms(lines.currentLine())));
}

void spisok::Print_Click()
{
    // One print at a time: asked again, the one under way comes to the front.
    if (auto* running = findChild<TapePrintJob*>(); running && !running->isFinished()) {
        if (QWidget* box = running->progressBox()) {
            box->raise();
            box->activateWindow();
        }
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QString::fromUtf8(Caption));
    if (!platform::current().printDialog(this, *printer))
        return;
    const auto [date, time] = headerDateTime();
    auto* job = new TapePrintJob(std::move(printer), lines.all(), QStringLiteral(CALC_TITLE),
                                 QString::fromStdString(date + " " + time), this);
    job->setObjectName("PrintJob");
    connect(job, &TapePrintJob::finished, this, [this, job](bool, const QString& error) {
        job->deleteLater();
        if (!error.isEmpty())
            tell(error);
    });
    job->start();
}

void spisok::sawe_Click()
{
    // Windows-1251 with CR LF, as "Log.txt", unless the user chooses UTF-8 with LF.
    const platform::SaveChoice chosen = platform::current().saveFileName(
        this, QString::fromUtf8(SaveTitle), platform::current().desktopFolder(),
        QString::fromUtf8(SaveDefaultName),
        {QString::fromUtf8(SaveFilter), QString::fromUtf8(SaveFilterUtf8)}, "txt");
    if (chosen.path.isEmpty())
        return;
    SaveFileName = chosen.path;
    const std::string path = QFile::encodeName(SaveFileName).toStdString();
    const calc::FileResult result = chosen.type == 1 ? calc::WriteUtf8TextFile(path, lines.all())
                                                     : calc::WriteLogFile(path, lines.all());
    if (!result.ok) {
        tell(QString::fromUtf8(SaveFailed).arg(SaveFileName, complaint(result.err)));
    }
}

} // namespace ui
