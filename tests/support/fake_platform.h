#pragma once

// A platform for window tests: message boxes, dialogs and the clipboard are recorded and
// answered at once, waits only deliver pending events, and the active window is whatever the
// test says. No test blocks on a modal window.

#include "platform/platform.h"

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <vector>

struct RecordedMessage {
    QString text;
    QString title;
    platform::Icon icon;
    QWidget* parent = nullptr; // the window the box belongs to
    bool waits = true;         // modal; false for a notice
};

class FakePlatform : public platform::Platform {
public:
    FakePlatform() { platform::install(this); }
    ~FakePlatform() override { platform::install(nullptr); }

    void pause(int milliseconds) override;
    void messageBox(QWidget* parent, const QString& text, const QString& title,
                    platform::Icon icon) override;
    void notice(QWidget* parent, const QString& text, const QString& title,
                platform::Icon icon) override
    {
        messages.push_back({text, title, icon, parent, false});
        if (onMessage)
            onMessage(messages.back());
    }
    bool retryBox(QWidget* parent, const QString& text, const QString& title,
                  platform::Icon icon) override
    {
        messageBox(parent, text, title, icon);
        if (retryAnswers.empty())
            return false;
        const bool again = retryAnswers.front();
        retryAnswers.erase(retryAnswers.begin());
        if (onRetry)
            onRetry();
        return again;
    }
    platform::SaveChoice saveFileName(QWidget* parent, const QString& title, const QString& folder,
                                      const QString& fileName, const QStringList& types,
                                      const QString& defaultSuffix) override;
    bool printDialog(QWidget*, QPrinter& printer) override
    {
        ++printDialogs;
        if (onPrintDialog)
            onPrintDialog(printer);
        return printAnswer;
    }
    QString desktopFolder() override { return desktop; }
    void setClipboardText(const QString& text) override { clipboard = text; }
    std::optional<QString> clipboardPlainText(qsizetype maxBytes) override
    {
        if (!clipboardHoldsText || clipboard.size() > maxBytes ||
            clipboard.toUtf8().size() > maxBytes)
            return std::nullopt;
        return clipboard;
    }
    void openUrl(const QUrl& url) override { openedUrls.push_back(url); }
    bool startProgram(const QString& program) override
    {
        startedPrograms << program;
        return true;
    }
    void beep() override { ++beeps; }
    void setTopmost(QWidget* window, bool topmost) override;
    QWidget* activeWindow() override { return active; }
    platform::Placement placement() override { return placing; }
    bool assistiveTechnologyActive() override { return screenReader; }
    void tellAssistiveTechnology(QAccessibleEvent* event) override
    {
        if (onAccessibleEvent)
            onAccessibleEvent(event);
    }

    std::vector<RecordedMessage> messages;
    // The answers of the retry boxes, first asked first: each true entry is one "Повторить";
    // when none is left, "Отмена".
    std::vector<bool> retryAnswers;
    // Called inside retryBox before it answers, e.g. to free the disk meanwhile.
    std::function<void()> onRetry;
    std::vector<int> pauses;
    bool realPauses = false; // true: wait for real (event loop), as the desktop does

    // The save dialog: what it was asked, and what it answers (empty = cancel) with which of
    // its file types.
    struct SaveRequest {
        QString title, folder, fileName;
        QStringList types;
        QString defaultSuffix;
    };
    std::vector<SaveRequest> saveRequests;
    QString saveAnswer;
    int saveTypeAnswer = 0;

    // The print dialog: how often it was asked for, what it sets on the printer (a PDF file)
    // and whether it answers "print".
    int printDialogs = 0;
    std::function<void(QPrinter&)> onPrintDialog;
    bool printAnswer = true;

    QString desktop = "/tmp";
    QString clipboard;
    bool clipboardHoldsText = true; // false: the clipboard holds no plain text (a file, a picture)
    std::vector<QUrl> openedUrls;
    QStringList startedPrograms;
    int beeps = 0;
    std::vector<std::pair<QWidget*, bool>> topmostCalls;
    QWidget* active = nullptr;
    // Who places the windows: Compositor as on a native Wayland session, WindowManager as
    // under sway or weston through X.
    platform::Placement placing = platform::Placement::Program;
    bool screenReader = false; // true: as while a screen reader listens

    // Called inside pause with its milliseconds, e.g. to see a button held down meanwhile.
    std::function<void(int)> onPause;

    // What the windows tell a screen reader (while screenReader is true).
    std::function<void(QAccessibleEvent*)> onAccessibleEvent;

    // Called inside messageBox, e.g. to check what the windows show while a box is up.
    std::function<void(const RecordedMessage&)> onMessage;
    // Called inside saveFileName, while the save dialog would be up.
    std::function<void()> onSaveDialog;
};
