// The desktop platform's save and print dialogs never read the files they list (reading
// /proc/kmsg or a device to know its type can hang the window for good): their icons and
// types come from names alone, the print dialog's file field has no file-system completion,
// and its browse button opens our save dialog.

#include "platform/qt_platform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCompleter>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

// Runs `look` on the modal dialog of type T once it is up (bounded), then closes it. The polling
// timer goes with `owner` at the latest.
template <typename T> void whenUp(QObject* owner, const std::function<void(T*)>& look, bool* seen)
{
    auto* poll = new QTimer(owner);
    int tries = 0;
    QObject::connect(poll, &QTimer::timeout, [=]() mutable {
        if (auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->stop();
            poll->deleteLater();
            *seen = true;
            look(dialog);
            dialog->reject();
        } else if (++tries > 500) {
            poll->stop();
            poll->deleteLater();
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                    d->reject();
        }
    });
    poll->start(10);
}

TEST(FileDialogs, IconsAndTypesComeFromTheNameAlone)
{
    // A file whose content says PDF but whose name says nothing: a type read from the content
    // would be "PDF document".
    QTemporaryDir dir;
    QFile file(dir.filePath("tape"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    file.close();
    QFileIconProvider peeking;
    ASSERT_TRUE(peeking.type(QFileInfo(file.fileName())).contains("PDF"))
        << "this Qt reads the content to tell the type";
    platform::NoPeekFileIcons icons;
    EXPECT_FALSE(icons.type(QFileInfo(file.fileName())).contains("PDF"));
    EXPECT_TRUE(icons.type(QFileInfo(dir.filePath("x.pdf"))).contains("PDF"))
        << "the name's extension still tells it";
    EXPECT_FALSE(icons.icon(QFileInfo(file.fileName())).isNull());
}

TEST(FileDialogs, TheSaveAndPrintDialogsDoNotReadWhatTheyList)
{
    platform::QtPlatform desktop;
    QWidget owner;
    owner.show();
    // A main window's shut-down earlier in this process (QCoreApplication::exit) makes every
    // later event loop, a dialog's too, return at once; ctest runs each test on its own.
    QEventLoop probe;
    QTimer::singleShot(0, &probe, [&] { probe.exit(7); });
    if (probe.exec() != 7)
        GTEST_SKIP() << "an earlier test in this process ended the event loops";

    bool saveSeen = false;
    whenUp<QFileDialog>(
        &owner,
        [](QFileDialog* d) {
            EXPECT_NE(dynamic_cast<const platform::NoPeekFileIcons*>(d->iconProvider()), nullptr);
        },
        &saveSeen);
    EXPECT_TRUE(
        desktop.saveFileName(&owner, "t", "/proc", "x.txt", {"*.txt"}, "txt").path.isEmpty());
    EXPECT_TRUE(saveSeen);

    bool printSeen = false;
    bool browseSeen = false;
    whenUp<QPrintDialog>(
        &owner,
        [&](QPrintDialog* d) {
            auto* field = d->findChild<QLineEdit*>("filename");
            ASSERT_NE(field, nullptr);
            EXPECT_EQ(field->completer(), nullptr);
            auto* browse = d->findChild<QAbstractButton*>("fileBrowser");
            ASSERT_NE(browse, nullptr);
            whenUp<QFileDialog>(
                &owner,
                [](QFileDialog* f) {
                    EXPECT_NE(dynamic_cast<const platform::NoPeekFileIcons*>(f->iconProvider()),
                              nullptr);
                },
                &browseSeen);
            browse->setEnabled(true);
            browse->click();
        },
        &printSeen);
    QPrinter printer;
    printer.setOutputFileName("/tmp/tape.pdf");
    EXPECT_FALSE(desktop.printDialog(&owner, printer));
    EXPECT_TRUE(printSeen);
    EXPECT_TRUE(browseSeen) << "the browse button opens our save dialog";
}

} // namespace
