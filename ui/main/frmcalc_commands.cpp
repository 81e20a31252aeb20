// The main window's commands: the popup menu and its items, the command keys beside the key
// table (copy, paste, the menu keys, F1, F6), the bare window's mouse, the description box with
// the focus it holds, and the display's click that copies it.

#include "ui/main/frmcalc.h"

#include "platform/platform.h"
#include "ui/common/accessible.h"
#include "ui/common/menu_keys.h"
#include "ui/main/display_label.h"
#include "ui/main/key_map.h"
#include "ui/main/messages.h"
#include "ui/main/preferences.h"
#include "ui/tape/spisok.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>

namespace ui {

void frmCalc::buildMenu()
{
    Meny = new QMenu(this);
    Meny->setObjectName("Meny");
    help = Meny->addAction(QString::fromUtf8(HelpMenuText), this, &frmCalc::help_Click);
    help->setObjectName("help");
    klavishi = Meny->addAction(QString::fromUtf8(KeysMenuText), this, &frmCalc::klavishi_Click);
    klavishi->setObjectName("klavishi");
    proga = Meny->addAction(QString::fromUtf8(AboutMenuText), this, &frmCalc::proga_Click);
    proga->setObjectName("proga");
    Meny->addSeparator();
    znaki = Meny->addAction(QString::fromUtf8(MainKeysMenuText));
    znaki->setObjectName("znaki");
    znaki->setCheckable(true);
    MainKeyOperators = mainKeyboardOperatorsChosen();
    znaki->setChecked(MainKeyOperators);
    connect(znaki, &QAction::toggled, this, &frmCalc::znaki_Click);
    showMenuKey(help, Qt::Key_F1);
    accessible::exposeMenu(Meny, QString::fromUtf8(MenuName));
}

void frmCalc::Form_MouseDown(int Button, int, int X, int Y)
{
    if (Button & 2)
        Meny->popup(mapToGlobal(QPoint(X, Y)));
    releaseTextFocus();
}

void frmCalc::Form_MouseMove(int, int, int, int)
{
    for (PictureButton* b : allPictureButtons())
        b->setPressed(false);
}

void frmCalc::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Form_MouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()), at.x(), at.y());
}

void frmCalc::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Form_MouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()), at.x(),
                   at.y());
}

void frmCalc::help_Click()
{
    // While a screen reader holds the numeric keypad, the help says where the operators are.
    QString text = QString::fromUtf8(HelpMessageText);
    if (accessible::screenReaderActive())
        text += QLatin1String("\r\n\r\n") + QString::fromUtf8(ScreenReaderKeysText);
    platform::current().messageBox(this, text, QString::fromUtf8(HelpMenuText),
                                   platform::Icon::Information);
}

void frmCalc::klavishi_Click()
{
    platform::current().messageBox(this, QString::fromUtf8(KeysMessageText),
                                   QString::fromUtf8(KeysMenuText), platform::Icon::Information);
}

void frmCalc::toTapeWindow()
{
    // With the tape closed, F6 opens it as "Показать счет >" does, without the click's wait.
    if (Image5->isVisible())
        reopenTape();
    Tape->comeForward();
}

void frmCalc::releaseTextFocus()
{
    const bool typing = Text1->hasFocus();
    Text1->setEnabled(false);
    Text1->setEnabled(true);
    // Back on the display, not on the button after the box, which Space would press.
    if (typing)
        setFocus();
    TypingDescription = false;
}

void frmCalc::Text1_MouseDown()
{
    TypingDescription = true;
}

void frmCalc::Picture5_MouseDown(int, int, int, int)
{
    Picture5->setPressed(true);
    if (!Text1->text().isEmpty())
        Tape->appendLine(Text1->text());
    Tape->ScrollToNewest();
    releaseTextFocus();
}

void frmCalc::lblDisplay_Click()
{
    // The caption as the engine holds it: never the grouped copy, never a shortened one.
    platform::current().setClipboardText(QString::fromStdString(engine.display()));
    releaseTextFocus();
}

bool frmCalc::commandKey(const QKeyEvent* key)
{
    const QKeyCombination combination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    const bool inDescription = TypingDescription;
    if (isCopyKey(*key) || isPasteKey(*key)) {
        // The description box copies and pastes its own text.
        if (inDescription)
            return false;
        if (isCopyKey(*key))
            lblDisplay_Click();
        else
            pasteClipboard();
        return true;
    }
    if (isMenuKey(key)) {
        if (inDescription) {
            // The box's own edit menu, as a right click on it opens.
            const QPoint at =
                keyboardMenuPlace(Text1, Text1->mapToGlobal(Text1->rect().bottomLeft()));
            QContextMenuEvent menu(QContextMenuEvent::Keyboard, Text1->mapFromGlobal(at), at);
            QApplication::sendEvent(Text1, &menu);
        } else {
            Meny->popup(keyboardMenuPlace(this, mapToGlobal(rect().center())));
        }
        return true;
    }
    if (combination == QKeyCombination(Qt::Key_F1)) {
        help_Click();
        return true;
    }
    if (combination == QKeyCombination(Qt::Key_F6)) {
        toTapeWindow();
        return true;
    }
    return false;
}

void frmCalc::znaki_Click(bool checked)
{
    MainKeyOperators = checked;
    // Not stored (a configuration folder without write access): the choice holds for this run.
    chooseMainKeyboardOperators(checked);
}

} // namespace ui
