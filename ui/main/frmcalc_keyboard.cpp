// The main window's keyboard: key preview through an application event filter, the three
// handlers (key-down, character, key-up) over the one key table of key_map.h, the pairing of
// a key-up with its own press, the simulated press with its flash, the hint about the main
// keyboard's operators, and the description box switching the character keys off while it has
// the focus.

#include "ui/main/frmcalc.h"

#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/main/key_map.h"
#include "ui/main/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QToolTip>

#include <algorithm>

namespace ui {

namespace {

// How long the hint about the main keyboard's operators stays, unless a click ends it.
constexpr int OperatorHintMs = 10000;

} // namespace

void frmCalc::simulatedPress(calc::Key key)
{
    // The flash ends by a timer: the next key is taken at once, never inside this one.
    keyDown(key);
    looks.hold(100);
    keyUp(key, true);
}

void frmCalc::Form_KeyDown(const QKeyEvent& key)
{
    if (const std::optional<calc::Key> pressed = mappedKey(key, KeyStroke::Down, false))
        simulatedPress(*pressed);
}

void frmCalc::Form_KeyPress(const QKeyEvent& key)
{
    if (TypingDescription)
        return;
    const std::optional<calc::Key> pressed = mappedKey(key, KeyStroke::Typed, false);
    if (!pressed)
        return;
    // Backspace releases itself; a display of more than 15 characters is cleared by the digit
    // key itself.
    if (*pressed == calc::Key::Backspace)
        keyDown(*pressed);
    else
        simulatedPress(*pressed);
}

bool frmCalc::Form_KeyUp(const QKeyEvent& key)
{
    // The press's key: a release of Shift+"=" may come as "=" once Shift is up.
    const std::optional<calc::Key> pressed =
        takePressForKeyUp(mappedKey(key, KeyStroke::Up, mainKeysHere()), key);
    if (!pressed)
        return false;
    simulatedPress(*pressed);
    return true;
}

bool frmCalc::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Text1)
        descriptionEvent(event->type());
    // Key preview: the window sees every key of its own widgets first and lets it go on.
    if (!watched->isWidgetType() || unloading)
        return false;
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease)
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    if (!inCalculator(widget))
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (alreadySeen(key, widget))
        return false;
    return takeKey(*key);
}

void frmCalc::descriptionEvent(QEvent::Type type)
{
    // However the box is reached (a click, Tab, Shift+Tab, the window activated with the focus
    // in it), the characters typed there are its own until the focus leaves it.
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        Text1_MouseDown();
        break;
    case QEvent::FocusIn:
        TypingDescription = true;
        break;
    case QEvent::FocusOut:
        TypingDescription = false;
        break;
    default:
        break;
    }
}

bool frmCalc::takeKey(const QKeyEvent& key)
{
    if (key.type() == QEvent::KeyPress) {
        if (commandKey(&key))
            return true;
        if (const std::optional<calc::Key> up = mappedKey(key, KeyStroke::Up, mainKeysHere()))
            notePressForKeyUp(*up, key);
        Form_KeyDown(key);
        Form_KeyPress(key);
    } else if (!Form_KeyUp(key)) {
        operatorHint(key);
    }
    return false;
}

bool frmCalc::mainKeysAct() const
{
    return MainKeyOperators;
}

bool frmCalc::mainKeysHere() const
{
    // In the description box they are text ("Аренда - март"), as the keypad's are not.
    return mainKeysAct() && !TypingDescription;
}

void frmCalc::operatorHint(const QKeyEvent& key)
{
    // Shown once the key is done with (its release); typed into the description box the sign
    // is text. The hint stays its time, or until a click, while the user types on.
    if (operatorHintShown || mainKeysAct() || !isMainKeyboardOperator(key) || key.isAutoRepeat() ||
        TypingDescription || !isActiveWindow())
        return;
    operatorHintShown = true;
    QTimer::singleShot(0, this, [this] {
        QToolTip::showText(lblDisplay->mapToGlobal(QPoint(0, lblDisplay->height())),
                           QString::fromUtf8(MainKeysHintText), lblDisplay, QRect(),
                           OperatorHintMs);
        announce(QString::fromUtf8(ScreenReaderKeysText));
    });
}

void frmCalc::comeForward()
{
    show();
    raise();
    activateWindow();
    // The tape taken in keeps the keys until they are given back.
    if (QWidget* focused = QApplication::focusWidget();
        tapeJoined() && focused && !inCalculator(focused))
        giveKeysToCalculator();
}

void frmCalc::notePressForKeyUp(calc::Key pressed, const QKeyEvent& key)
{
    // A key that closed a message box or a dialog, or was typed in the tape window, had its
    // press there; its release alone must not press "=" or an operator here.
    const bool ours = isActiveWindow() && QApplication::activeModalWidget() == nullptr &&
                      PickDialog::openDialog() == nullptr;
    const quint32 scanCode = key.nativeScanCode();
    std::erase_if(keyUpPresses,
                  [&](const KeyUpPress& p) { return samePhysicalKey(p, pressed, scanCode); });
    if (ours)
        keyUpPresses.push_back({pressed, scanCode, key.timestamp()});
}

bool frmCalc::samePhysicalKey(const KeyUpPress& press, std::optional<calc::Key> key,
                              quint32 scanCode)
{
    // A press and its release share the physical key's scan code; the Qt key may differ
    // (NumLock changed meanwhile). Synthetic keys carry no scan code: then the keypad key they
    // press pairs them.
    return press.scanCode != 0 && scanCode != 0 ? press.scanCode == scanCode : press.key == key;
}

std::optional<calc::Key> frmCalc::takePressForKeyUp(std::optional<calc::Key> key,
                                                    const QKeyEvent& release)
{
    const quint32 scanCode = release.nativeScanCode();
    const auto found =
        std::find_if(keyUpPresses.begin(), keyUpPresses.end(),
                     [&](const KeyUpPress& p) { return samePhysicalKey(p, key, scanCode); });
    if (found == keyUpPresses.end())
        return std::nullopt;
    // A held key repeats as releases and presses marked auto-repeated, after the keyboard's
    // repeat delay; it acts once, at its last release. X11 marks a release the same way when
    // the key's next press comes in the same millisecond, as a typing tool or a barcode reader
    // sends a key twice: a release that soon after its press ends a press of its own.
    const bool held = release.isAutoRepeat() &&
                      (release.timestamp() == 0 || release.timestamp() - found->timestamp >= 10);
    if (held)
        return std::nullopt;
    const calc::Key pressed = found->key;
    keyUpPresses.erase(found);
    return pressed;
}

bool frmCalc::alreadySeen(const QKeyEvent* key, QWidget* receiver)
{
    // The window sees a key once: a key the focused widget ignores goes on to its parents, the
    // same event each time. Distinct keys may share their event's address and timestamp (keys
    // typed by a tool come within the same millisecond), but never go to a parent of the widget
    // the one before went to unless they are that key on its way up.
    const bool seen = key == lastKey.event && key->type() == lastKey.type &&
                      key->key() == lastKey.key && key->timestamp() == lastKey.timestamp &&
                      lastKey.receiver && lastKey.receiver != receiver &&
                      receiver->isAncestorOf(lastKey.receiver);
    if (!seen)
        lastKey = {key->type(), key->key(), key->timestamp(), key, receiver};
    return seen;
}

} // namespace ui
