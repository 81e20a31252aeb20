// The calculator worked with the keyboard alone: copying and pasting the display, the popup
// menus and the help from the keyboard, a tape line used with Enter, and the root and power
// dialogs driven by Enter, Escape and the arrow keys. Every key is a real key event.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCursor>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;
using ui::PickDialog;

namespace {

// The popup menus shown now, whoever owns them.
QList<QMenu*> shownMenus()
{
    QList<QMenu*> shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible())
            shown << menu;
    return shown;
}

void closeMenus()
{
    for (QMenu* menu : shownMenus())
        menu->close();
}

// Whether a menu opened at a place: its top there, and the place within its width (it is moved
// or flipped leftwards where it would leave the screen).
testing::AssertionResult opensAt(const QMenu* menu, QPoint at)
{
    const QRect g = menu->geometry();
    if (g.top() == at.y() && g.left() <= at.x() && at.x() <= g.right() + 1)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "menu at " << g.x() << "," << g.y() << " width "
                                       << g.width() << ", asked at " << at.x() << "," << at.y();
}

QStringList actionTexts(const QMenu* menu)
{
    QStringList texts;
    for (const QAction* a : menu->actions())
        if (!a->isSeparator())
            texts << a->text().remove('&').section('\t', 0, 0);
    return texts;
}

class KeyboardOnly : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        startRun();
        activate(w.get());
        // The pointer away from both windows, unless a case puts it over one.
        QCursor::setPos(0, 0);
    }
    void TearDown() override
    {
        closeMenus();
        if (PickDialog* d = PickDialog::openDialog())
            d->close();
        closeRun();
    }

    // Where the active window's keys go: its focused control, or the window itself.
    static QWidget* keyTarget()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : QApplication::activeWindow();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(keyTarget(), k, m); }
    static void type(const char* keys) { QTest::keyClicks(keyTarget(), keys); }
    void typeInDescription(const char* text)
    {
        click(controls(w).Text1);
        ASSERT_TRUE(controls(w).Text1->hasFocus());
        QTest::keyClicks(controls(w).Text1, text);
    }

    // A dialog opened by its button on the number typed.
    PickDialog* openDialog(const char* number, QWidget* opener)
    {
        type(number);
        click(opener);
        PickDialog* d = PickDialog::openDialog();
        if (d && !QTest::qWaitForWindowActive(d))
            ADD_FAILURE() << "the dialog takes the keyboard";
        if (d && !controls(d).Combo1->hasFocus())
            ADD_FAILURE() << "the dialog opens with the keyboard in its index box";
        return d;
    }
};

// State: a number on the display. Action: each copy and paste key in the main window.
// Expected: copy puts the plain display on the clipboard as a click on it does; paste puts
// the clipboard's number on the display, and nothing when it holds words or no plain text.
TEST_F(KeyboardOnly, CopyAndPasteKeysActOnTheDisplay)
{
    struct Row {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        bool copies;
    };
    const Row rows[] = {
        {"Ctrl+C", Qt::Key_C, Qt::ControlModifier, true},
        {"Ctrl+Insert", Qt::Key_Insert, Qt::ControlModifier, true},
        {"Ctrl+V", Qt::Key_V, Qt::ControlModifier, false},
        {"Shift+Insert", Qt::Key_Insert, Qt::ShiftModifier, false},
        {"Shift+Insert on the keypad", Qt::Key_Insert, Qt::ShiftModifier | Qt::KeypadModifier,
         false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        key(Qt::Key_Escape);
        type("1234567,5");
        fake.clipboard = "abc";
        fake.clipboardHoldsText = true;
        const QStringList tapeBefore = tapeLines(*w);
        key(r.key, r.mods);
        if (r.copies) {
            EXPECT_EQ(fake.clipboard, "1234567,5") << "the display as the engine holds it";
            EXPECT_EQ(engine(w).display(), "1234567,5");
        } else {
            EXPECT_EQ(engine(w).display(), "1234567,5") << "words are no number";
            fake.clipboard = "12.5";
            key(r.key, r.mods);
            EXPECT_EQ(engine(w).display(), "12,5") << "a number, as the calculator writes it";
            // No plain text (a copied file or picture): the display stays.
            fake.clipboardHoldsText = false;
            key(r.key, r.mods);
            EXPECT_EQ(engine(w).display(), "12,5");
        }
        EXPECT_EQ(tapeLines(*w), tapeBefore) << "neither writes to the tape";
    }
}

// State: the description box has the keyboard focus. Action: copy and paste keys.
// Expected: they copy and paste the box's text; the display and the clipboard's display copy
// stay as they were.
TEST_F(KeyboardOnly, CopyAndPasteKeysBelongToTheDescriptionBoxWhileItHasTheFocus)
{
    type("42");
    typeInDescription("Rent");
    fake.clipboard.clear();
    QClipboard* system = QGuiApplication::clipboard();
    controls(w).Text1->selectAll();
    QTest::keyClick(controls(w).Text1, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(system->text(), "Rent") << "the box copied its selection";
    EXPECT_TRUE(fake.clipboard.isEmpty()) << "the display was not copied";
    system->setText(" May");
    controls(w).Text1->end(false);
    QTest::keyClick(controls(w).Text1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(controls(w).Text1, Qt::Key_Insert, Qt::ShiftModifier);
    EXPECT_EQ(controls(w).Text1->text(), "Rent May May");
    EXPECT_EQ(engine(w).display(), "42,");
}

// State: each window's focus. Action: Shift+F10 or the Menu key. Expected: that window's
// popup menu, at the pointer while it is over the window (as a right click), otherwise at the
// window's middle (main) or below the selected line (tape). F1 shows the main menu's help.
TEST_F(KeyboardOnly, MenuKeysOpenThePopupMenuOfTheFocusedWindow)
{
    const std::pair<Qt::Key, Qt::KeyboardModifiers> menuKeys[] = {{Qt::Key_F10, Qt::ShiftModifier},
                                                                  {Qt::Key_Menu, Qt::NoModifier}};
    for (const auto& [k, mods] : menuKeys) {
        SCOPED_TRACE(QKeySequence(k | mods).toString().toStdString());
        activate(w.get());
        QCursor::setPos(0, 0);
        key(k, mods);
        ASSERT_EQ(shownMenus(), QList<QMenu*>{controls(w).Meny});
        EXPECT_EQ(actionTexts(controls(w).Meny),
                  (QStringList{u("Справка"), u("Клавиши"), u("О программе"),
                               u("Знаки действий с основной клавиатуры")}));
        EXPECT_TRUE(opensAt(controls(w).Meny, w->mapToGlobal(w->rect().center())));
        closeMenus();
        const QPoint over = w->mapToGlobal(QPoint(30, w->height() - 30));
        QCursor::setPos(over);
        key(k, mods);
        EXPECT_TRUE(opensAt(controls(w).Meny, over));
        closeMenus();

        activate(tape);
        controls(tape).List1->setFocus();
        const int row = 1;
        controls(tape).List1->setCurrentIndex(controls(tape).List1->model()->index(row, 0));
        QCursor::setPos(0, 0);
        key(k, mods);
        ASSERT_EQ(shownMenus(), QList<QMenu*>{controls(tape).Meny});
        const QRect line =
            controls(tape).List1->visualRect(controls(tape).List1->model()->index(row, 0));
        EXPECT_TRUE(opensAt(controls(tape).Meny,
                            controls(tape).List1->viewport()->mapToGlobal(line.bottomLeft())));
        closeMenus();
        const QPoint overTape = controls(tape).List1->viewport()->mapToGlobal(QPoint(20, 5));
        QCursor::setPos(overTape);
        key(k, mods);
        EXPECT_TRUE(opensAt(controls(tape).Meny, overTape));
        closeMenus();
    }
    activate(w.get());
    key(Qt::Key_F1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].title, u("Справка"));
    EXPECT_EQ(fake.messages[0].text,
              u("С - очистить все (Esc)\r\nСЕ - Удалить текущию запись (Delete)"));
}

// State: the description box has the focus. Action: the Menu key. Expected: the box's own
// edit menu, as a right click on it opens, in Russian; the main window's menu stays closed.
TEST_F(KeyboardOnly, MenuKeyInTheDescriptionBoxOpensItsEditMenuInRussian)
{
    typeInDescription("Rent");
    key(Qt::Key_Menu);
    const QList<QMenu*> shown = shownMenus();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_NE(shown[0], controls(w).Meny);
    const QStringList texts = actionTexts(shown[0]);
    EXPECT_TRUE(texts.contains(u("Копировать"))) << texts.join('|').toStdString();
    EXPECT_TRUE(texts.contains(u("Вставить"))) << texts.join('|').toStdString();
}

// State: 12,5 + 3 = typed, then F6 into the tape window, which stands on the result. Action: a
// line chosen there with the keys (moving from the result) or a click, then Enter. Expected: what a
// drag of that line onto lblDisplay does (a number line is shown and written again; another line
// only makes the display the first operand), no beep, no "=", and the main window comes forward.
TEST_F(KeyboardOnly, EnterOnAChosenTapeLineUsesItAsItsDragOntoTheDisplayDoes)
{
    struct Row {
        const char* name;
        std::vector<Qt::Key> keys; // none: a click on the operand's line
        const char* chosen;
        const char* shown; // the display after Enter
    };
    const Row rows[] = {
        {"Up", {Qt::Key_Up}, "=", "15,5"},
        {"Up Down", {Qt::Key_Up, Qt::Key_Down}, "   15,5", "15,5"},
        {"Down", {Qt::Key_Down}, "*********************************", "15,5"},
        {"Home End Up Up Up",
         {Qt::Key_Home, Qt::Key_End, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up},
         "   3,",
         "3,"},
        {"a click", {}, "   12,5", "12,5"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        activate(w.get());
        key(Qt::Key_Escape);
        type("12,5");
        key(Qt::Key_Plus, Qt::KeypadModifier);
        type("3");
        key(Qt::Key_Return);
        ASSERT_EQ(engine(w).display(), "15,5");
        const QStringList before = tapeLines(*w);
        ASSERT_EQ(before.mid(before.size() - 6),
                  QStringList({"   12,5", "+", "   3,", "=", "   15,5", QString(33, '*')}));
        const int operand = static_cast<int>(before.size()) - 6;
        key(Qt::Key_F6);
        ASSERT_TRUE(waitForActive(tape));
        ASSERT_TRUE(controls(tape).List1->hasFocus());
        if (r.keys.empty()) {
            const QRect line =
                controls(tape).List1->visualRect(controls(tape).List1->model()->index(operand, 0));
            QTest::mouseClick(controls(tape).List1->viewport(), Qt::LeftButton, {}, line.center());
        }
        for (Qt::Key k : r.keys)
            key(k);
        ASSERT_EQ(tape->currentLine(), r.chosen);
        key(Qt::Key_Return);
        EXPECT_EQ(engine(w).display(), r.shown);
        const bool number = QString(r.chosen).trimmed() == r.shown;
        EXPECT_EQ(tapeLines(*w), number ? before + QStringList{r.chosen} : before)
            << "a number line is written again";
        EXPECT_EQ(engine(w).state().OperandCount, 1);
        EXPECT_EQ(fake.beeps, 0);
        EXPECT_TRUE(waitForActive(w.get())) << "the next key is typed in the calculator";
    }
}

// State: "Log.txt" holding a tape that ends in each way a tape ends, the run's own header after
// it. Action: F6 into the tape window. Expected: the list stands on the newest line of a
// calculation or a description (not on the asterisks under a result, nor on a run's header),
// or on the start line when the tape holds nothing else; nothing is selected.
TEST_F(KeyboardOnly, TheTapeStandsOnItsNewestResultWithNothingSelected)
{
    const std::string stars(33, '*');
    const std::string rule(47, '=');
    const std::string end = "07.12.2026 9:05:03  Завершение работы";
    struct Row {
        const char* name;
        std::vector<std::string> stored;
        std::string entry; // "": the run's start line
    };
    const Row rows[] = {
        {"no tape", {}, ""},
        {"a result", {"   2,", "+", "   3,", "=", "   5", stars, end, rule}, "   5"},
        {"a share", {"   5,", "составляет", "   25 %", stars, "", end, rule}, "   25 %"},
        {"a description", {"   5", stars, "Хлеб 45,90", end, rule}, "Хлеб 45,90"},
        {"two runs without a calculation",
         {"   7", stars, end, rule, "07.12.2026 9:06:00  Начало работы", rule, end, rule},
         "   7"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        closeRun();
        QFile::remove(logPath);
        if (!r.stored.empty())
            seedLog(r.stored);
        startRun();
        activate(w.get());
        key(Qt::Key_F6);
        ASSERT_TRUE(waitForActive(tape));
        ASSERT_TRUE(controls(tape).List1->hasFocus());
        const QStringList lines = tapeLines(*w);
        const QString entry = r.entry.empty() ? lines.at(lines.size() - 2) : u(r.entry.c_str());
        ASSERT_TRUE(r.entry.empty() || lines.at(lines.size() - 2) != entry);
        EXPECT_EQ(controls(tape).List1->currentIndex().data().toString(), entry);
        EXPECT_EQ(controls(tape).List1->currentIndex().row(), lines.lastIndexOf(entry));
        EXPECT_FALSE(controls(tape).List1->selectionModel()->hasSelection());
        EXPECT_EQ(tape->currentLine(), "");
    }
}

// State: a line chosen in the tape by a click. Action: an operator typed in the calculator, then
// F6 back into the tape. Expected: the new lines leave nothing selected (the list scrolled to
// the newest line); the list stands on the new result.
TEST_F(KeyboardOnly, NewLinesLeaveNoLineSelected)
{
    type("4");
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type("5");
    key(Qt::Key_Return);
    EXPECT_FALSE(controls(tape).List1->selectionModel()->hasSelection());
    key(Qt::Key_F6);
    ASSERT_TRUE(waitForActive(tape));
    const QRect first =
        controls(tape).List1->visualRect(controls(tape).List1->model()->index(0, 0));
    QTest::mouseClick(controls(tape).List1->viewport(), Qt::LeftButton, {}, first.center());
    ASSERT_EQ(controls(tape).List1->chosenRow(), 0);
    key(Qt::Key_F6);
    ASSERT_TRUE(waitForActive(w.get()));
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_FALSE(controls(tape).List1->selectionModel()->hasSelection());
    EXPECT_EQ(tape->currentLine(), "");
    type("1");
    key(Qt::Key_Return);
    key(Qt::Key_F6);
    ASSERT_TRUE(waitForActive(tape));
    EXPECT_EQ(controls(tape).List1->currentIndex().data().toString(), "   10");
    EXPECT_FALSE(controls(tape).List1->selectionModel()->hasSelection());
}

// State: a description written last, so the list stands on the newest line. Action: F6, then
// Down, which cannot move further, then Enter. Expected: Down chooses the line the list stands
// on, and Enter takes it to the display (a description is no number: only the first operand).
TEST_F(KeyboardOnly, DownOnTheNewestLineChoosesIt)
{
    type("42");
    typeInDescription("Rent");
    click(controls(w).Picture5);
    ASSERT_EQ(tapeLines(*w).constLast(), "Rent");
    key(Qt::Key_F6);
    ASSERT_TRUE(waitForActive(tape));
    EXPECT_EQ(controls(tape).List1->currentIndex().data().toString(), "Rent");
    EXPECT_EQ(tape->currentLine(), "");
    key(Qt::Key_Down);
    EXPECT_EQ(tape->currentLine(), "Rent");
    key(Qt::Key_Return);
    EXPECT_TRUE(waitForActive(w.get()));
    EXPECT_EQ(engine(w).display(), "42,");
    EXPECT_EQ(engine(w).state().OperandCount, 1);
    EXPECT_EQ(fake.beeps, 0);
}

// State: "7" typed in the description box and written to the tape with "Вставить текст", then
// 5 + 3 typed; the tape window activated, or reached with F6. Action: Enter there. Expected:
// no line is chosen by the program, so Enter is a key typed in the list as any other: the
// calculator comes forward with a beep, the display still shows 3, and no line is written; the
// next Enter in the calculator gives 5 + 3 = 8.
TEST_F(KeyboardOnly, EnterInTheTapeWithNoLineChosenChangesNothing)
{
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"the window activated", [this] { activate(tape); }},
        {"F6", [this] { key(Qt::Key_F6); }},
    };
    for (const auto& [name, toTape] : ways) {
        SCOPED_TRACE(name);
        activate(w.get());
        key(Qt::Key_Escape);
        controls(w).Text1->clear();
        typeInDescription("7");
        click(controls(w).Picture5);
        type("5");
        key(Qt::Key_Plus, Qt::KeypadModifier);
        type("3");
        ASSERT_EQ(engine(w).display(), "3,");
        const QStringList before = tapeLines(*w);
        ASSERT_EQ(before.mid(before.size() - 3), QStringList({"7", "   5,", "+"}));
        toTape();
        ASSERT_TRUE(waitForActive(tape));
        ASSERT_TRUE(controls(tape).List1->hasFocus());
        EXPECT_EQ(controls(tape).List1->chosenRow(), -1) << "nothing chosen by the program";
        const int beeps = fake.beeps;
        key(Qt::Key_Return);
        EXPECT_TRUE(waitForActive(w.get()));
        EXPECT_EQ(fake.beeps, beeps + 1);
        EXPECT_EQ(engine(w).display(), "3,");
        EXPECT_EQ(tapeLines(*w), before);
        key(Qt::Key_Return);
        EXPECT_EQ(engine(w).display(), "8");
    }
}

// State: 10 + 5 = 15 typed, the tape window active. Action: Enter on the line "   15", then
// "+ 1 Enter" typed wherever the keyboard is then. Expected: 15 + 1 = 16; no key is lost.
TEST_F(KeyboardOnly, AfterEnterOnATapeLineTheNextKeysGoOnFromIt)
{
    type("10");
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type("5");
    key(Qt::Key_Return);
    ASSERT_EQ(engine(w).display(), "15");
    activate(tape);
    controls(tape).List1->setFocus();
    const int row = static_cast<int>(tapeLines(*w).lastIndexOf("   15"));
    ASSERT_GE(row, 0);
    const QRect line =
        controls(tape).List1->visualRect(controls(tape).List1->model()->index(row, 0));
    QTest::mouseClick(controls(tape).List1->viewport(), Qt::LeftButton, {}, line.center());
    key(Qt::Key_Return);
    ASSERT_TRUE(waitForActive(w.get()));
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type("1");
    key(Qt::Key_Return);
    EXPECT_EQ(engine(w).display(), "16");
    EXPECT_EQ(tapeLines(*w).mid(tapeLines(*w).size() - 6),
              QStringList({"   15", "+", "   1,", "=", "   16", QString(33, '*')}));
}

// State: the root or power dialog open on a number. Action: arrow keys, typing, then Enter;
// or Escape. Expected: the arrows pick the previous or next index within 2..10, typing is
// discarded, Enter computes with the picked index as the compute button does, Escape closes as
// the close box does; either way both windows come back.
TEST_F(KeyboardOnly, DialogsAreDrivenByEnterEscapeAndTheArrowKeys)
{
    struct Row {
        const char* name;
        const char* number;
        ui::PictureButton* MainControls::*opener;
        const char* result; // with index or exponent 3
    };
    const Row rows[] = {
        {"root", "27", &MainControls::Picture1, "3"},
        {"power", "2", &MainControls::Picture2, "8"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        QWidget* opener = controls(w).*r.opener;
        activate(w.get());
        key(Qt::Key_Escape);
        PickDialog* d = openDialog(r.number, opener);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(w->isVisible());
        QWidget* box = keyTarget();
        const std::pair<Qt::Key, const char*> picks[] = {{Qt::Key_Up, "2"},    {Qt::Key_Down, "3"},
                                                         {Qt::Key_Down, "4"},  {Qt::Key_Left, "3"},
                                                         {Qt::Key_Right, "4"}, {Qt::Key_Up, "3"}};
        for (const auto& [k, shown] : picks) {
            QTest::keyClick(box, k);
            EXPECT_EQ(controls(d).Combo1->currentText(), shown);
        }
        QTest::keyClicks(box, "9x");
        EXPECT_EQ(controls(d).Combo1->currentText(), "3") << "typing stays discarded";
        const QStringList before = tapeLines(*w);
        QTest::keyClick(box, Qt::Key_Return);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(PickDialog::openDialog(), nullptr) << "computing closes the dialog";
        EXPECT_EQ(engine(w).display(), r.result);
        EXPECT_EQ(tapeLines(*w).size(), before.size() + 7);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(tape->isVisible());

        // The last index and no further; then Escape: nothing computed.
        d = openDialog("", opener);
        ASSERT_NE(d, nullptr);
        for (int i = 0; i < 12; ++i)
            key(Qt::Key_Down);
        EXPECT_EQ(controls(d).Combo1->currentText(), "10");
        const QStringList kept = tapeLines(*w);
        key(Qt::Key_Escape);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(PickDialog::openDialog(), nullptr) << "Escape closes the dialog";
        EXPECT_EQ(engine(w).display(), r.result);
        EXPECT_EQ(tapeLines(*w), kept);
        EXPECT_TRUE(w->isVisible());
        EXPECT_TRUE(tape->isVisible());
    }
}

} // namespace
