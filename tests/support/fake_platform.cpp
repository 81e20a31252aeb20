/*
 * Records each platform call the windows make and lets a test answer it or react to it through
 * optional callbacks, so that no real box, dialog or wait is needed.
 */
#include "fake_platform.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QWidget>

void FakePlatform::pause(int milliseconds)
{
    pauses.push_back(milliseconds);
    if (onPause)
        onPause(milliseconds);
    // With realPauses a local event loop waits the full time on a precise timer; otherwise pending
    // events run once and the pause returns at once.
    if (realPauses) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
        loop.exec();
    } else {
        QCoreApplication::processEvents();
    }
}

void FakePlatform::messageBox(QWidget* parent, const QString& text, const QString& title,
                              platform::Icon icon)
{
    messages.push_back({text, title, icon, parent});
    if (onMessage)
        onMessage(messages.back());
}

platform::SaveChoice FakePlatform::saveFileName(QWidget*, const QString& title,
                                                const QString& folder, const QString& fileName,
                                                const QStringList& types,
                                                const QString& defaultSuffix)
{
    saveRequests.push_back({title, folder, fileName, types, defaultSuffix});
    if (onSaveDialog)
        onSaveDialog();
    // The dialog returns whatever answer and type the test set beforehand.
    return {saveAnswer, saveTypeAnswer};
}

void FakePlatform::setTopmost(QWidget* window, bool topmost)
{
    topmostCalls.emplace_back(window, topmost);
    // The real flag is still applied after recording, so the window's state matches what was
    // asked.
    platform::applyTopmostFlag(window, topmost);
}
