// The main window as the engine's host: the keypad's presses go to the engine, and the
// engine's changes come back here to the display and its grouped copy, the memory label, the
// tape, the message boxes and the keys' looks.
//
// A screen reader hears each result once, when its step is done, wherever the window's focus
// is: on the display, as the display's text inserted and selected (Orca speaks an insert only
// where its focus is); elsewhere in the window, said by the announcer; while another window is
// active (a message box, the tape window passing a key on), when this one is active again,
// unless the display then takes the focus, whose reading says the result. The screen reader
// reads the window's focus anew when it is activated, so a result on the display that comes
// before the user's next key or click here (a message box closed, a line taken from the tape)
// is left to that reading.

#include "ui/main/frmcalc.h"

#include "engine/grouping.h"
#include "platform/platform.h"
#include "ui/common/accessible.h"
#include "ui/common/accessible_announcer.h"
#include "ui/main/display_label.h"
#include "ui/main/messages.h"
#include "ui/tape/spisok.h"

#include <QApplication>
#include <QTimer>

#include <utility>

namespace ui {

namespace {

// Ends the window's activation reading at the user's first key, click or drop in the window.
class InputWatch : public QObject {
public:
    InputWatch(QWidget* window, bool& activationRead)
        : QObject(window), window(window), activationRead(activationRead)
    {
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (activationRead && watched->isWidgetType() &&
            (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress ||
             event->type() == QEvent::Drop) &&
            static_cast<QWidget*>(watched)->window() == window)
            activationRead = false;
        return false;
    }

private:
    QWidget* window;
    bool& activationRead;
};

} // namespace

void frmCalc::watchInput()
{
    qApp->installEventFilter(new InputWatch(this, activationRead));
}

void frmCalc::keyDown(calc::Key key)
{
    const bool recallsNothing = key == calc::Key::MemoryRecall && engine.memory().empty();
    engine.press(key);
    // A digit, the separator or the minus sign of a number begun is typing.
    const bool typing = (key >= calc::Key::Digit0 && key <= calc::Key::Decimal) ||
                        engine.state().EntryMode == calc::MinusPending;
    displayTyped = displayTellPending && typing;
    // The memory changes nothing on the display: what was stored is said.
    if (key == calc::Key::MemoryStore)
        announce(QString::fromUtf8(MemoryStoredSpeech) + QString::fromStdString(engine.memory()));
    else if (recallsNothing)
        announce(QString::fromUtf8(MemoryEmptySpeech));
}

void frmCalc::keyUp(calc::Key key, bool clicked)
{
    engine.release(key, clicked);
}

void frmCalc::displayChanged(const std::string& text)
{
    lblDisplay->setDisplayText(QString::fromStdString(text));
    accessible::showTyped(lblDisplay, lblDisplay->displayText());
    showGrouped();
    if (displayTellPending)
        return;
    // Told when the step is done: a step may change the display more than once, and only the
    // key that made it says whether it is typing.
    displayTellPending = true;
    QTimer::singleShot(0, this, &frmCalc::tellDisplay);
}

void frmCalc::tellDisplay()
{
    displayTellPending = false;
    if (std::exchange(displayTyped, false))
        return;
    const QString result = lblDisplay->displayText();
    const bool onDisplay = lblDisplay->hasFocus();
    // Read with the display's focus: a dialog's result as the display takes the focus back,
    // and a result that came as the window was activated again.
    const bool readByFocus = std::exchange(resultOnFocus, false) || (onDisplay && activationRead);
    accessible::showResult(lblDisplay, result, onDisplay && !readByFocus);
    resultOnActivation.reset();
    if (onDisplay || readByFocus)
        return;
    if (isActiveWindow())
        announce(result);
    else
        resultOnActivation = result;
}

void frmCalc::announce(const QString& text)
{
    announcer->say(text);
}

void frmCalc::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    activationRead = true;
    if (!resultOnActivation)
        return;
    // Once the focus is back, and told: a result on the display is read with it.
    QTimer::singleShot(0, this, [this] {
        const std::optional<QString> result = std::exchange(resultOnActivation, std::nullopt);
        if (result && isActiveWindow() && !lblDisplay->hasFocus())
            announce(*result);
    });
}

void frmCalc::memoryChanged(const std::string& text)
{
    Label1->setFittedText(QString::fromStdString(text));
    accessible::setReadOutText(Label1, QString::fromStdString(text));
}

void frmCalc::appendTapeLine(const std::string& line)
{
    Tape->appendLine(line);
}

void frmCalc::scrollToNewest()
{
    Tape->ScrollToNewest();
}

void frmCalc::showMessage(calc::Message which)
{
    const MessageText m = messageText(which);
    platform::current().messageBox(this, m.text, m.title, m.icon);
}

void frmCalc::setKeyLook(calc::Key key, bool pressed)
{
    looks.set(key, pressed);
}

void frmCalc::holdLooks(int milliseconds)
{
    looks.hold(milliseconds);
}

void frmCalc::showGrouped()
{
    // An unchanged display (which may be a dropped text of megabytes) is not grouped again.
    if (groupedFrom && *groupedFrom == engine.display())
        return;
    groupedFrom = engine.display();
    const std::optional<std::string> grouped = calc::GroupedDisplay(engine.display());
    if (grouped) {
        lblDisplay->stackUnder(lblDubl);
        lblDubl->setDisplayText(QString::fromStdString(*grouped));
    } else {
        lblDubl->stackUnder(lblDisplay);
    }
}

} // namespace ui
