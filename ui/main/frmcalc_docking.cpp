// The main window's chrome: the tape window docked at the right edge (Timer1), the docking
// switch Image3, re-opening the tape with Image5, and always on top with Image6.
//
// The tape belongs to this window for the window manager too: this window is its transient
// parent, so minimising, restoring and moving to another workspace take both. Where the
// program may not place its windows (a native Wayland window, or sway's and weston's window
// managers through X), the tape cannot stand beside this window as a window of its own: it is
// taken in as a part of it, at its right edge, so the pair shows as one window that looks as
// the docked pair does on X.

#include "ui/main/frmcalc.h"

#include "platform/platform.h"
#include "ui/common/twips.h"
#include "ui/main/display_label.h"
#include "ui/tape/spisok.h"

#include <QApplication>
#include <QPointer>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <functional>

namespace ui {

namespace {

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

// Each time the tape window is about to show, the main window becomes its transient parent:
// the tie is told to the window system as the window maps, and a window made anew (a flag
// changed) has lost it. The tape shows first at the start, before the window manager knows the
// main window: once the main window shows, the tie is told again. Taken in, the tape stays
// where the main window lays it out, whatever the window system still says of the window it
// was.
class TapeTie : public QObject {
public:
    TapeTie(QWidget* main, QWidget* tape, std::function<void()> layOut)
        : QObject(main), main(main), tape(tape), layOut(std::move(layOut))
    {
        tape->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == mainHandle) {
            if (event->type() == QEvent::Expose && mainHandle->isExposed() && tape &&
                tape->isWindow() && tape->isVisible())
                platform::makeTransientFor(tape, main);
            return false;
        }
        if (event->type() == QEvent::Show && tape->isWindow()) {
            platform::makeTransientFor(tape, main);
            if (main->windowHandle() != mainHandle) {
                mainHandle = main->windowHandle();
                mainHandle->installEventFilter(this);
            }
        }
        if (event->type() == QEvent::Move && !tape->isWindow())
            layOut();
        return false;
    }

private:
    QWidget* main;
    QPointer<QWidget> tape;
    QPointer<QWindow> mainHandle;
    std::function<void()> layOut;
};

} // namespace

void frmCalc::setUpPair()
{
    CalculatorArea = size();
    TapeWindowFlags = Tape->windowFlags();
    new TapeTie(this, Tape.get(), [this] { layOutJoined(); });
    // The calculator's focus is where it was when the tape, taken in, gives the keys back. Tied
    // to the tape, which goes before this window's controls do, so that their going (which
    // moves the focus) asks nothing of a window being destroyed.
    connect(qApp, &QApplication::focusChanged, Tape.get(), [this](QWidget* old, QWidget* now) {
        if (old && inCalculator(old) && now && !inCalculator(now) && now->window() == this)
            CalculatorFocus = old;
    });
    // A tape taken in that closes leaves the calculator alone, at its own size.
    connect(Tape.get(), &spisok::closedByUser, this, [this] {
        if (tapeJoined())
            splitTape();
    });
    const platform::Placement placement = platform::current().placement();
    if (placement != platform::Placement::Program)
        joinTape();
    // The switches that do nothing here stay in sight, greyed, and say why.
    if (placement == platform::Placement::WindowManager) {
        for (PictureButton* s : Image3) {
            s->setEnabled(false);
            s->setToolTip(QString::fromUtf8(DockingUnavailableTip));
        }
    }
    if (placement != platform::Placement::Program) {
        for (PictureButton* s : Image6) {
            s->setEnabled(false);
            s->setToolTip(QString::fromUtf8(OnTopUnavailableTip));
        }
    }
}

bool frmCalc::tapeJoined() const
{
    return Tape->parentWidget() == this;
}

bool frmCalc::inCalculator(const QWidget* widget) const
{
    return widget->window() == this && widget != Tape.get() && !Tape->isAncestorOf(widget);
}

void frmCalc::joinTape()
{
    if (tapeJoined())
        return;
    const int tapeHeight = Tape->height();
    const bool shown = Tape->isVisible();
    // A part drawn in this window, without a native window of its own, which the tie to this
    // window gave it as a window.
    Tape->setAttribute(Qt::WA_NativeWindow, false);
    Tape->setParent(this, Qt::Widget);
    // Clicks on the tape's background are the tape's, not this window's bare area.
    Tape->setAttribute(Qt::WA_NoMousePropagation);
    Tape->holdWidth();
    const int pairWidth = CalculatorArea.width() + Tape->width();
    setMinimumSize(pairWidth, CalculatorArea.height());
    setMaximumSize(pairWidth, QWIDGETSIZE_MAX);
    resize(pairWidth, std::max(CalculatorArea.height(), tapeHeight));
    layOutJoined();
    if (shown)
        Tape->show();
}

void frmCalc::splitTape()
{
    if (!tapeJoined())
        return;
    const bool shown = Tape->isVisible();
    const int tapeHeight = Tape->height();
    if (Tape->isAncestorOf(QApplication::focusWidget()))
        giveKeysToCalculator();
    Tape->setParent(nullptr, TapeWindowFlags);
    Tape->setAttribute(Qt::WA_NoMousePropagation, false);
    Tape->resize(Tape->width(), tapeHeight);
    Tape->holdWidth();
    setFixedSize(CalculatorArea);
    if (shown)
        Tape->showTape();
}

void frmCalc::giveKeysToCalculator()
{
    if (CalculatorFocus && inCalculator(CalculatorFocus))
        CalculatorFocus->setFocus(Qt::ShortcutFocusReason);
    else
        lblDisplay->setFocus(Qt::ShortcutFocusReason);
}

void frmCalc::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutJoined();
}

void frmCalc::layOutJoined()
{
    // The tape taken in stands at the calculator's right edge, as high as the window, whose
    // height is the user's.
    const QRect place(CalculatorArea.width(), 0, Tape->width(), height());
    if (tapeJoined() && Tape->geometry() != place)
        Tape->setGeometry(place);
}

void frmCalc::Timer1_Timer()
{
    // A window that may not place itself cannot follow another.
    if (!platform::current().placesWindows())
        return;
    QWidget* active = platform::current().activeWindow();
    if (active == this) {
        dockTape();
    } else if (Tape->isTapeVisible()) {
        const QRect tape = Tape->frameGeometry();
        move(tape.left() - frameGeometry().width(), tape.top());
    }
}

void frmCalc::dockTape()
{
    // Window frames touch: tape left = main left + main width, tops aligned. The tape holds its
    // outer width of 4330 twips itself; asked here too, since a window manager may frame it
    // without moving its inside, which tells the tape nothing.
    if (!platform::current().placesWindows())
        return;
    Tape->holdWidth();
    const QRect main = frameGeometry();
    Tape->move(main.left() + main.width(), main.top());
}

void frmCalc::Image3_Click(int Index)
{
    if (Index == 1) {
        Timer1->stop();
        Image3[0]->raise();
        if (tapeJoined())
            splitTape();
        else
            Tape->move(Tape->pos() + QPoint(px(UndockGapTwips), 0));
    } else {
        Timer1->start();
        Image3[0]->lower();
        // Where the windows are placed for the program, the tape shown is taken in again.
        if (!platform::current().placesWindows() && Tape->isTapeVisible())
            joinTape();
    }
}

void frmCalc::Image5_Click()
{
    // The tape has always come back a second after this button's click, once the button is seen
    // let go; the pause keeps handling events, so keys typed and docking ticks go on meanwhile.
    // F6 brings the tape back at once.
    platform::current().pause(1000);
    reopenTape();
}

void frmCalc::reopenTape()
{
    // The tape shows docked, which here means taken in.
    if (!platform::current().placesWindows())
        joinTape();
    Tape->showTape();
    Image3[0]->lower();
    dockTape();
    if (OnTopState == OnTop::On)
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
        OnTopState = OnTop::On;
    } else {
        platform::current().setTopmost(this, false);
        Image6[1]->lower();
        OnTopState = OnTop::Off;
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
