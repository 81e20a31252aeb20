#pragma once

// Small helpers shared by the window tests.

#include "ui/about/oproge.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"

#include "test_seam.h"
#include "window_controls.h"

#include <QApplication>
#include <QByteArray>
#include <QDropEvent>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include <functional>

// A text of the program, written in the test as UTF-8.
inline QString u(const char* text)
{
    return QString::fromUtf8(text);
}

inline QByteArray readBytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// The tape's lines as the tape window holds them, shown or not.
inline QStringList tapeLines(ui::frmCalc& w)
{
    QStringList out;
    for (const std::string& line : tapeWindow(w)->tape().texts())
        out << QString::fromStdString(line);
    return out;
}

// The about window that is shown now, if any.
inline ui::oProge* shownAboutWindow()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* about = qobject_cast<ui::oProge*>(top); about && about->isVisible())
            return about;
    return nullptr;
}

// Closes every about window a test left open, so none outlives its main window.
inline void closeAboutWindows()
{
    for (QWidget* top : QApplication::topLevelWidgets())
        if (qobject_cast<ui::oProge*>(top))
            top->close();
}

// Waits (at most two seconds) until every keypad button has its resting look again: a key's
// flash ends by a timer, after the key has been taken. Returns whether they all did.
inline bool flashesEnded(const ui::frmCalc& w)
{
    return QTest::qWaitFor(
        [&w] {
            for (const ui::PictureButton* b : controls(w).keypad())
                if (b->pressed())
                    return false;
            return true;
        },
        2000);
}

// Waits (at most five seconds) until the windows stop moving, as once a window manager has
// placed them: their frames the same at ten checks in a row while events are delivered, and
// where the test expects them if it says so. Returns whether they did.
inline bool windowsSettled(const QList<QWidget*>& windows,
                           const std::function<bool()>& inPlace = {})
{
    QList<QRect> last;
    int still = 0;
    return QTest::qWaitFor(
        [&] {
            QList<QRect> now;
            for (const QWidget* window : windows)
                now << window->frameGeometry();
            still = now == last && (!inPlace || inPlace()) ? still + 1 : 0;
            last = now;
            return still >= 10;
        },
        5000);
}

// Waits (at most five seconds) until the window is the application's active one. QTest's own
// wait counts a transient child (the tape window is one of the main window) as active whenever
// its parent is.
inline bool waitForActive(QWidget* window)
{
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

// The answer of a window's part to a drag entering it: the cursor it shows.
inline Qt::DropAction dragCursor(QWidget* target, const QMimeData* data)
{
    QDragEnterEvent enter(QRectF(target->rect()).center().toPoint(),
                          Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    return enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
}

// A drag carrying this data entering a control and dropped on its middle, as a real drag ends
// there (offscreen a drag from the tape's list ends at once, before it reaches anything).
inline void dropOn(QWidget* target, const QMimeData* data)
{
    const QPointF p = QRectF(target->rect()).center();
    QDragEnterEvent enter(p.toPoint(), Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &enter);
    QDropEvent drop(p, Qt::CopyAction, data, Qt::LeftButton, {});
    QApplication::sendEvent(target, &drop);
}

// A left click in a control's top left corner, as a user clicks a key.
inline void click(QWidget* w)
{
    QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(5, 5));
}

// Closes the main window inside the application's event loop; returns the code the program
// ended with, or -1 when it did not end. (The application's own loop, not a QEventLoop: once
// any earlier test has called QCoreApplication::exit, a nested QEventLoop returns at once.)
inline int closeAndRun(ui::frmCalc& w)
{
    QTimer closer;
    QTimer watchdog;
    closer.setSingleShot(true);
    watchdog.setSingleShot(true);
    QObject::connect(&closer, &QTimer::timeout, &w, [&w] { w.close(); });
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(-1); });
    closer.start(0);
    watchdog.start(5000);
    return QCoreApplication::exec();
}
