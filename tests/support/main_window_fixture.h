#pragma once

// A run of the calculator for window tests: a fresh folder whose "Log.txt" holds what the test
// puts there first, the fake platform, the main window made and started over that file (its
// tape window beside it), and at the end the run closed as the user closes it.

#include "fake_platform.h"
#include "tape/model/cp1251.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"

#include "test_seam.h"
#include "window_controls.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        logPath = dir.filePath("Log.txt");
    }
    void TearDown() override { closeRun(); }

    // "Log.txt" holding exactly these bytes.
    void seedLog(const QByteArray& bytes) const
    {
        QFile file(logPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    // "Log.txt" holding these lines as the program writes them: Windows-1251, each ended by
    // CR LF.
    void seedLog(const std::vector<std::string>& lines) const
    {
        std::string text;
        for (const std::string& line : lines)
            text += line + "\r\n";
        seedLog(QByteArray::fromStdString(calc::Utf8ToCp1251(text)));
    }

    // A main window started over "Log.txt" (or another file), as the program starts it.
    std::unique_ptr<ui::frmCalc> startWindow(const QString& path) const
    {
        auto window = std::make_unique<ui::frmCalc>(path);
        window->start();
        return window;
    }
    std::unique_ptr<ui::frmCalc> startWindow() const { return startWindow(logPath); }

    // The run of this test: w and its tape window.
    void startRun()
    {
        w = startWindow();
        tape = tapeWindow(w);
    }

    // Makes a window the active one, as a click on it does, and the platform report it active.
    // Windows shown just before (the tape after a dialog) take their activation first.
    void activate(QWidget* window)
    {
        QCoreApplication::processEvents();
        window->activateWindow();
        // The application's own active window: QTest's wait counts the tape window, a transient
        // child of the main window, as active whenever the main window is.
        ASSERT_TRUE(
            QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000));
        fake.active = window;
    }

    // Closes the main window, which ends the run and writes "Log.txt", and deletes it.
    void closeRun()
    {
        if (w)
            w->close();
        w.reset();
        tape = nullptr;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    FakePlatform fake;
    QTemporaryDir dir;
    QString logPath;
    std::unique_ptr<ui::frmCalc> w;
    ui::spisok* tape = nullptr;
};
