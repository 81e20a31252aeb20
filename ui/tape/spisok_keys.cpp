// The keys of the tape window: its own (find, print, copy, undo, menu, help, save, F6), Enter
// on a line, and the calculator's keys and other characters typed in the list, which go to the
// main window.

#include "ui/tape/spisok.h"

#include "platform/platform.h"
#include "tape/model/cp1251.h"
#include "ui/common/menu_keys.h"
#include "ui/tape/tape_find_line.h"

#include <QKeyEvent>
#include <QMenu>

namespace ui {

void spisok::keyPressEvent(QKeyEvent* event)
{
    if (tapeKey(event))
        return;
    QWidget::keyPressEvent(event);
}

bool spisok::tapeKey(const QKeyEvent* key)
{
    const QKeyCombination combination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    if (combination == (Qt::CTRL | Qt::Key_F))
        Find_Open();
    else if (combination == QKeyCombination(Qt::Key_F3))
        Find_Next();
    else if (combination == (Qt::SHIFT | Qt::Key_F3))
        Find_Previous();
    else if (combination == (Qt::CTRL | Qt::Key_P))
        Print_Click();
    else if (key->matches(QKeySequence::Copy))
        Copy_Click();
    else if (combination == QKeyCombination(Qt::Key_Escape) && FindLine->isVisible())
        Find_Close();
    else if (key->matches(QKeySequence::Undo))
        Restore_Click();
    else if (isMenuKey(key))
        popupFromKeyboard();
    else if (combination == QKeyCombination(Qt::Key_F1))
        help_Click();
    else if (combination == (Qt::CTRL | Qt::Key_S))
        sawe_Click();
    else if (combination == QKeyCombination(Qt::Key_F6) && showMain)
        toMainWindow();
    else
        return false;
    return true;
}

bool spisok::listKey(const QKeyEvent* key)
{
    if (tapeKey(key))
        return true;
    // Enter on a line takes it to the display; with no line chosen it is the calculator's.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        lines.currentIndex() >= 0) {
        List1_Enter();
        return true;
    }
    // A key of the calculator counts in the main window, which comes forward for it.
    if (passKey && passKey(*key))
        return true;
    const QString text = key->text();
    if (!text.isEmpty()) {
        // The character code as the ANSI code page has it (a Cyrillic letter is 192..255).
        const std::string ansi = calc::Utf8ToCp1251(QString(text.at(0)).toStdString());
        if (!ansi.empty())
            List1_KeyPress(static_cast<unsigned char>(ansi[0]));
    }
    return false;
}

bool spisok::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1 && event->type() == QEvent::KeyRelease)
        return passKey && passKey(*static_cast<QKeyEvent*>(event));
    if (watched == List1 && event->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent*>(event));
    if (watched == List1->viewport())
        return listViewportEvent(event);
    return QWidget::eventFilter(watched, event);
}

void spisok::List1_KeyPress(int KeyAscii)
{
    if (KeyAscii < 1 || KeyAscii > 254 || !showMain)
        return;
    showMain();
    platform::current().beep();
}

void spisok::List1_Enter()
{
    // The selected line goes to the display as its drag onto lblDisplay would take it.
    if (lines.currentIndex() >= 0 && useLine)
        useLine(lines.currentLine());
}

void spisok::comeForward()
{
    show();
    raise();
    activateWindow();
    List1->setFocus(Qt::ShortcutFocusReason);
}

void spisok::toMainWindow()
{
    showMain();
}

void spisok::popupFromKeyboard()
{
    // Over the list at the pointer, as a right click; otherwise below the selected line, or at
    // the list's top when no line is selected or in view.
    QWidget* area = List1->viewport();
    QPoint elsewhere = area->rect().topLeft();
    if (lines.currentIndex() >= 0) {
        const QRect row =
            List1->visualRect(List1->model()->index(static_cast<int>(lines.currentIndex()), 0));
        if (area->rect().intersects(row))
            elsewhere = row.bottomLeft();
    }
    Meny->popup(keyboardMenuPlace(area, area->mapToGlobal(elsewhere)));
}

} // namespace ui
