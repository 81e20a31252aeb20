// Qt's own windows speak Russian in a run, whatever the locale: its translations are loaded at
// start (tests/support/ui_main.cpp does the same as main()).

#include "platform/qt_platform.h"

#include "window_helpers.h"
#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLabel>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Every text a window of Qt's own shows: its buttons' and its labels'.
QStringList shownTexts(const QWidget* window)
{
    QStringList texts;
    for (const QAbstractButton* b : window->findChildren<QAbstractButton*>())
        if (b->isVisible())
            texts << b->text().remove('&');
    for (const QLabel* l : window->findChildren<QLabel*>())
        if (l->isVisible())
            texts << l->text().remove('&');
    return texts;
}

// Reads the texts of the file dialog that the desktop platform brings up, then closes it;
// fails instead of hanging when none comes.
class FileDialogReader {
public:
    FileDialogReader()
    {
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [this] {
            auto* window = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            // The dialog may still be on its way to the screen: it is read once it shows.
            if (window && window->isVisible() && !shownTexts(window).isEmpty()) {
                texts = shownTexts(window);
                window->close();
            } else if (++tries < 250) {
                return;
            } else {
                ADD_FAILURE() << "no file dialog came up";
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (qobject_cast<QFileDialog*>(top))
                        top->close();
            }
            poll.stop();
        });
        poll.start();
    }
    QStringList texts;

private:
    QTimer poll;
    int tries = 0;
};

// State: a run, whatever the locale. Action: the desktop's save dialog comes up. Expected:
// Qt's own buttons and labels in it read in Russian.
TEST(QtInRussian, SaveDialogButtonsAndLabels)
{
    platform::QtPlatform desktop;
    QTemporaryDir dir;
    {
        FileDialogReader reader;
        // Inside the application's own loop: once an earlier test's main window has ended its
        // run, a dialog's nested loop would return at once outside it.
        QString chosen = "not asked";
        QTimer::singleShot(0, [&] {
            chosen = desktop
                         .saveFileName(nullptr, u("Сохранить расчет"), dir.path(), u("Счет.txt"),
                                       {u("Текст (*.txt)")}, "txt")
                         .path;
            QCoreApplication::exit(0);
        });
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(1); });
        watchdog.start(10000);
        ASSERT_EQ(QCoreApplication::exec(), 0) << "the dialog did not close";
        EXPECT_TRUE(chosen.isEmpty());
        const QStringList& texts = reader.texts;
        for (const char* expected : {"Сохранить", "Отмена", "Имя файла:", "Типы файлов:"})
            EXPECT_TRUE(texts.contains(u(expected)))
                << expected << " in " << texts.join('|').toStdString();
        EXPECT_FALSE(texts.contains("Save") || texts.contains("Cancel"));
    }
}

} // namespace
