// The keys of the tape window: its own (find, print, copy, undo, menu, help, save, F6), Enter
// on a line the user chose, and any other character typed in the list, which brings the main
// window forward with a beep and counts nowhere.

#include "ui/tape/spisok.h"

#include "engine/line_shapes.h"
#include "platform/platform.h"
#include "tape/logfile/format.h"
#include "tape/model/cp1251.h"
#include "ui/common/menu_keys.h"
#include "ui/tape/tape_find_line.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <climits>
#include <optional>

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
    else if (combination == QKeyCombination(Qt::Key_F6) && calculator.showMain)
        toMainWindow();
    else
        return false;
    return true;
}

bool spisok::listKey(const QKeyEvent* key)
{
    if (tapeKey(key))
        return true;
    // Enter on a line the user chose takes it to the display; with none chosen it is typed here
    // as any other character.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        lines.currentIndex() >= 0) {
        List1_Enter();
        return true;
    }
    const QString text = key->text();
    if (!text.isEmpty()) {
        // The character code as the ANSI code page has it (a Cyrillic letter is 192..255).
        const std::string ansi = calc::Utf8ToCp1251(QString(text.at(0)).toStdString());
        if (!ansi.empty())
            List1_KeyPress(static_cast<unsigned char>(ansi[0]));
    }
    return false;
}

int spisok::entryRow() const
{
    // A screen reader reads the entry line first: the result, not the asterisks under it.
    constexpr long long Look = 64;
    const long long newest = std::min<long long>(lines.newestIndex(), INT_MAX - 1);
    std::optional<long long> unruled; // the newest line that is no rule, if nothing better
    for (long long row = newest; row >= 0 && row > newest - Look;) {
        bool whole = true;
        const std::string line = lines.all().head(static_cast<std::size_t>(row), 64, whole);
        if (whole && line == calc::SeparatorLine) {
            // A header: its date line and the rule under it.
            if (!unruled && row > 0)
                unruled = row - 1;
            row -= 2;
        } else if (whole && (line == calc::Asterisks || line.empty())) {
            --row;
        } else {
            return static_cast<int>(row);
        }
    }
    return static_cast<int>(unruled.value_or(newest));
}

bool spisok::eventFilter(QObject* watched, QEvent* event)
{
    // Come in from the keyboard with no line chosen, the list stands at its entry line.
    if (watched == List1 && event->type() == QEvent::FocusIn &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason &&
        List1->chosenRow() < 0)
        List1->standAt(entryRow());
    if (watched == List1 && event->type() == QEvent::KeyPress)
        return listKey(static_cast<QKeyEvent*>(event));
    if (watched == List1->viewport())
        return listViewportEvent(event);
    return QWidget::eventFilter(watched, event);
}

void spisok::List1_KeyPress(int KeyAscii)
{
    if (KeyAscii < 1 || KeyAscii > 254 || !calculator.showMain)
        return;
    calculator.showMain();
    platform::current().beep();
}

void spisok::List1_Enter()
{
    // The selected line goes to the calculator's display as its drag there would take it.
    if (lines.currentIndex() >= 0 && calculator.useLine)
        calculator.useLine(lines.currentLine());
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
    calculator.showMain();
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
