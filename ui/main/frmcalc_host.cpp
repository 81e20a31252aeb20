// The main window as the engine's host: the keypad's presses go to the engine, and the
// engine's changes come back here to the display and its grouped copy, the memory label, the
// tape, the message boxes and the keys' looks. A screen reader is told the display once a
// step is done.

#include "ui/main/frmcalc.h"

#include "engine/grouping.h"
#include "platform/platform.h"
#include "ui/common/accessible.h"
#include "ui/main/display_label.h"
#include "ui/main/messages.h"
#include "ui/tape/spisok.h"

#include <QTimer>

#include <utility>

namespace ui {

void frmCalc::keyDown(calc::Key key)
{
    engine.press(key);
    // A digit, the separator or the minus sign of a number begun is typing.
    const bool typing = (key >= calc::Key::Digit0 && key <= calc::Key::Decimal) ||
                        engine.state().EntryMode == calc::MinusPending;
    displayTyped = displayTellPending && typing;
}

void frmCalc::keyUp(calc::Key key, bool clicked)
{
    engine.release(key, clicked);
}

void frmCalc::displayChanged(const std::string& text)
{
    if (!displayTellPending)
        displayFrom = lblDisplay->text();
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
    accessible::showResult(lblDisplay, lblDisplay->displayText(),
                           lblDisplay->text() == displayFrom);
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
