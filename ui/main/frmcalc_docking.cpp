// The main window's chrome: the tape window docked at the right edge (Timer1), the docking
// switch Image3, re-opening the tape with Image5, and always on top with Image6.

#include "ui/main/frmcalc.h"

#include "platform/platform.h"
#include "ui/common/twips.h"
#include "ui/tape/spisok.h"

#include <QApplication>
#include <QPointer>
#include <QTimer>

namespace ui {

namespace {

constexpr int DockedWidthTwips = 4330;
constexpr int UndockGapTwips = 300;

const char* const DockingUnavailableTip =
    "Склеить окна здесь нельзя: в сеансе Wayland окна расставляет оконная система";
const char* const OnTopUnavailableTip =
    "Поверх всех окон здесь недоступно: в сеансе Wayland порядок окон задает оконная система";

// Tries a few times, a little apart, until the window is active with the focus where it was.
constexpr int FocusBackTries = 8;
constexpr int FocusBackMs = 150;

void takeFocusBack(QWidget* window, QPointer<QWidget> focused, int tries)
{
    QTimer::singleShot(FocusBackMs, window, [window, focused, tries] {
        if (!window->isActiveWindow())
            window->activateWindow();
        if (focused && focused->window() == window)
            focused->setFocus();
        const bool back =
            window->isActiveWindow() && (!focused || QApplication::focusWidget() == focused);
        if (!back && tries > 1)
            takeFocusBack(window, focused, tries - 1);
    });
}

} // namespace

void frmCalc::showPlacingUnavailable()
{
    // The switches stay in sight, greyed, and say why they do nothing.
    if (platform::current().placesWindows())
        return;
    for (PictureButton* s : Image3) {
        s->setEnabled(false);
        s->setToolTip(QString::fromUtf8(DockingUnavailableTip));
    }
    for (PictureButton* s : Image6) {
        s->setEnabled(false);
        s->setToolTip(QString::fromUtf8(OnTopUnavailableTip));
    }
}

void frmCalc::Timer1_Timer()
{
    // A window that may not place itself cannot follow another.
    if (!platform::current().placesWindows())
        return;
    QWidget* active = platform::current().activeWindow();
    LastActiveWindow = active;
    if (active == this) {
        dockTape();
    } else if (Tape->isTapeVisible()) {
        const QRect tape = Tape->frameGeometry();
        move(tape.left() - frameGeometry().width(), tape.top());
    }
}

void frmCalc::dockTape()
{
    // Window frames touch: tape left = main left + main width, tops aligned, and the tape's
    // outer width 4330 twips.
    const QRect main = frameGeometry();
    Tape->move(main.left() + main.width(), main.top());
    const int frameExtra = Tape->frameGeometry().width() - Tape->width();
    Tape->resize(px(DockedWidthTwips) - frameExtra, Tape->height());
}

void frmCalc::Image3_Click(int Index)
{
    if (Index == 1) {
        Timer1->stop();
        Image3[0]->raise();
        Tape->move(Tape->pos() + QPoint(px(UndockGapTwips), 0));
    } else {
        Timer1->start();
        Image3[0]->lower();
    }
}

void frmCalc::Image5_Click()
{
    platform::current().pause(1000);
    reopenTape();
}

void frmCalc::reopenTape()
{
    Tape->showTape();
    Image3[0]->lower();
    dockTape();
    if (OnTopState == 1)
        platform::current().setTopmost(Tape.get(), true);
    Image5->hide();
    Timer1->start();
}

void frmCalc::Image6_Click(int Index)
{
    // The flag recreates the native window, which loses the keyboard focus: it goes back.
    const QPointer<QWidget> focused = focusWidget();
    const bool wasActive = isActiveWindow();
    if (Index == 0) {
        platform::current().setTopmost(this, true);
        platform::current().setTopmost(Tape.get(), true);
        Image6[0]->lower();
        OnTopState = 1;
    } else {
        platform::current().setTopmost(this, false);
        Image6[1]->lower();
        OnTopState = 2;
    }
    if (wasActive)
        activateWindow();
    if (focused)
        focused->setFocus();
    // A window manager maps the recreated windows only later, and may then activate the tape's:
    // once they are mapped, the main window takes the activation and the focus back.
    if (wasActive)
        takeFocusBack(this, focused, FocusBackTries);
}

} // namespace ui
