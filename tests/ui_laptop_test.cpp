// The calculator on a keyboard without a numeric keypad, and its keys made visible: the main
// keyboard's operators switched on in the menu and kept between runs, the hint while they are
// off, the keys shown in the menus, F6 between the windows, F1 in the tape window and the list
// of keys. Every key is a real key event.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/main/frmcalc.h"
#include "ui/main/preferences.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QAction>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

using ui::frmCalc;

namespace {

class Laptop : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(ui::chooseMainKeyboardOperators(false));
        open();
    }
    void TearDown() override
    {
        hideHint();
        closeRun();
        ui::chooseMainKeyboardOperators(false);
    }

    // A run of the program: a main window and its tape, the main window active.
    void open()
    {
        if (w)
            w->close();
        startRun();
        activate(w.get());
    }
    static QWidget* keyTarget()
    {
        QWidget* f = QApplication::focusWidget();
        return f ? f : QApplication::activeWindow();
    }
    static void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(keyTarget(), k, m); }
    // Characters typed on the main keyboard ("7+3=" as a laptop types them).
    void type(const char* keys)
    {
        QTest::keyClicks(keyTarget(), keys);
        ASSERT_TRUE(flashesEnded(*w));
    }
    static void hideHint()
    {
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }, 2000));
    }
    static bool hintShown()
    {
        return QTest::qWaitFor([] { return QToolTip::isVisible(); }, 1000);
    }
};

const char* const Hint = "Знаки действий набираются на цифровой клавиатуре.\n"
                         "Чтобы набирать их на основной, включите в меню (правая кнопка мыши\n"
                         "или Shift+F10) пункт «Знаки действий с основной клавиатуры».";

// State: a first run, the item off. Action: 7+3= and 8-2 on the main keyboard, then the
// item chosen, then a new run. Expected: while off the signs do nothing (7, 3 make 73), the
// first of them shows the hint at the display once a run and no box; on, they calculate, and
// the choice holds in the next run until it is taken back.
TEST_F(Laptop, MainKeyboardOperatorsFollowTheMenuItemAndAreKeptBetweenRuns)
{
    EXPECT_FALSE(controls(w).znaki->isChecked());
    type("7+");
    ASSERT_TRUE(hintShown()) << "the first main-keyboard sign tells where the signs are";
    EXPECT_EQ(QToolTip::text(), u(Hint));
    type("3");
    EXPECT_EQ(engine(w).display(), "73,") << "the sign did nothing";
    hideHint();
    type("-2*");
    EXPECT_FALSE(hintShown()) << "once a run";
    EXPECT_EQ(engine(w).display(), "732,");
    EXPECT_TRUE(fake.messages.empty()) << "a hint, not a box";
    key(Qt::Key_Plus, Qt::KeypadModifier);
    type("8");
    key(Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_TRUE(flashesEnded(*w));
    EXPECT_EQ(engine(w).display(), "740") << "the keypad's signs act as ever";

    controls(w).znaki->trigger();
    EXPECT_TRUE(controls(w).znaki->isChecked());
    struct Row {
        const char* keys;
        const char* display;
    };
    const Row rows[] = {{"7+3=", "10"}, {"9-2*3=", "21"}, {"8/4\r", "2"}};
    auto calculates = [&] {
        for (const Row& r : rows) {
            SCOPED_TRACE(r.keys);
            key(Qt::Key_Escape);
            type(r.keys);
            EXPECT_EQ(engine(w).display(), r.display);
        }
    };
    calculates();

    open();
    EXPECT_TRUE(controls(w).znaki->isChecked()) << "the choice is kept between runs";
    calculates();
    EXPECT_FALSE(QToolTip::isVisible());
    controls(w).znaki->trigger();
    open();
    EXPECT_FALSE(controls(w).znaki->isChecked());
    type("7+3");
    EXPECT_EQ(engine(w).display(), "73,");
    EXPECT_TRUE(hintShown()) << "a new run hints again";
}

// State: a screen reader listens, the item off. Action: 7+3= on the main keyboard.
// Expected: the program's keyboard holds (the reader tells how to switch the signs on): the
// signs do not calculate, and the hint is shown.
TEST_F(Laptop, ScreenReaderLeavesTheProgramsKeyboard)
{
    fake.screenReader = true;
    type("7+3=");
    EXPECT_EQ(engine(w).display(), "73,");
    EXPECT_TRUE(hintShown());
    EXPECT_FALSE(controls(w).znaki->isChecked());
}

// State: a number typed, then the description box has the focus, the item off and on.
// Action: signs typed into the box. Expected: they are text in the box, no hint and no
// operation; the keypad's signs still act there.
TEST_F(Laptop, SignsTypedInTheDescriptionAreText)
{
    type("5");
    const QStringList tapeBefore = tapeLines(*w);
    click(controls(w).Text1);
    ASSERT_TRUE(controls(w).Text1->hasFocus());
    QTest::keyClicks(controls(w).Text1, "a+b");
    EXPECT_FALSE(hintShown());
    controls(w).znaki->trigger();
    QTest::keyClicks(controls(w).Text1, "-c=");
    ASSERT_TRUE(flashesEnded(*w));
    EXPECT_EQ(controls(w).Text1->text(), "a+b-c=");
    EXPECT_EQ(tapeLines(*w), tapeBefore) << "no operation";
    QTest::keyClick(controls(w).Text1, Qt::Key_Plus, Qt::KeypadModifier);
    ASSERT_TRUE(flashesEnded(*w));
    EXPECT_EQ(tapeLines(*w).size(), tapeBefore.size() + 2) << "the keypad's + wrote its lines";
}

// State: both windows shown, then the tape closed. Action: F6 in each window. Expected: F6
// moves to the other window, the tape's list taking the keys; with the tape closed F6 opens
// it as "Показать счет >" does, at once: the click's second of waiting is the click's alone.
TEST_F(Laptop, F6MovesBetweenTheWindowsAndOpensAClosedTape)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        key(Qt::Key_F6);
        ASSERT_TRUE(waitForActive(tape));
        EXPECT_TRUE(controls(tape).List1->hasFocus());
        fake.active = tape;
        key(Qt::Key_F6);
        ASSERT_TRUE(waitForActive(w.get()));
        fake.active = w.get();
    }
    tape->close();
    ASSERT_TRUE(controls(w).Image5->isVisible());
    activate(w.get());
    fake.pauses.clear();
    key(Qt::Key_F6);
    EXPECT_TRUE(fake.pauses.empty()) << "no wait before the tape opens";
    ASSERT_TRUE(waitForActive(tape));
    EXPECT_TRUE(tape->isVisible());
    EXPECT_FALSE(controls(w).Image5->isVisible()) << "opened as Image5 opens it";
    EXPECT_TRUE(controls(tape).List1->hasFocus());
    EXPECT_EQ(engine(w).display(), "0") << "F6 is no key of the calculator";
}

// State: each window active. Action: F1, Ctrl+P, Ctrl+S, Ctrl+Z, and "Клавиши" in the menu.
// Expected: each key acts once, in its own window: the tape's help in the tape window, the
// main help in the main window; the key list names the keys; the menus show those keys.
TEST_F(Laptop, KeysActOnceAndTheMenusShowThem)
{
    activate(tape);
    controls(tape).List1->setFocus();
    key(Qt::Key_F1);
    ASSERT_EQ(fake.messages.size(), 1u) << "F1 acts once";
    EXPECT_EQ(fake.messages[0].title, u("Справка"));
    EXPECT_EQ(fake.messages[0].text, u("Вы можете возвратиться на любую строчку\r\n"
                                       "просто перетащив ее, на дисплей.\r\n"
                                       "прижав левой кнопкой мыши.\r\n"));
    fake.printAnswer = false;
    key(Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(fake.printDialogs, 1);
    key(Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(fake.saveRequests.size(), 1u);
    tape->appendLine(std::string("   5"));
    controls(tape).Clear->trigger();
    ASSERT_EQ(tapeLines(*w).size(), 2);
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tapeLines(*w).size(), 3);
    EXPECT_FALSE(controls(tape).Restore->isVisible()) << "one undo, not two";

    activate(w.get());
    fake.messages.clear();
    key(Qt::Key_F1);
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text,
              u("С - очистить все (Esc)\r\nСЕ - Удалить текущию запись (Delete)"));
    controls(w).klavishi->trigger();
    ASSERT_EQ(fake.messages.size(), 2u);
    EXPECT_EQ(fake.messages[1].title, u("Клавиши"));
    EXPECT_EQ(fake.messages[1].icon, platform::Icon::Information);
    for (const char* k : {"Enter", "Esc", "Delete", "Backspace", "Ctrl+C", "Ctrl+V", "F1", "F6",
                          "Shift+F10", "Ctrl+F", "Ctrl+P", "Ctrl+Z", "Ctrl+S"})
        EXPECT_TRUE(fake.messages[1].text.contains(u(k))) << k;

    const std::pair<QAction*, const char*> shown[] = {
        {controls(w).help, "F1"},           {controls(tape).help, "F1"},
        {controls(tape).sawe, "Ctrl+S"},    {controls(tape).Print, "Ctrl+P"},
        {controls(tape).Restore, "Ctrl+Z"},
    };
    for (const auto& [action, keys] : shown) {
        SCOPED_TRACE(action->text().toStdString());
        EXPECT_EQ(action->shortcut().toString(QKeySequence::PortableText), keys);
        EXPECT_TRUE(action->isShortcutVisibleInContextMenu());
    }
}

// State: a tape with a line wider than the list, number lines (a result, a typed operand's
// "   30,", a negative number), a text line of three blanks and the separator. Action: the
// pointer rests on each line; each line clicked and copied with Ctrl+C. Expected: the wide line
// is cut with "…" and shows itself whole in a tooltip; the separator is drawn whole; a line
// that fits has no tooltip of its own; Ctrl+C copies a number line's number alone, a typed
// operand's without its closing comma, and any other line as it stands.
TEST_F(Laptop, WideLinesShowThemselvesInATooltipAndCopyKeepsNumbersBare)
{
    const QString wide =
        u("   Квартплата за март, электричество по счетчику и вода, всего за квартал");
    tape->appendLine(wide);
    tape->appendLine(std::string("   12,5"));
    tape->appendLine(std::string("   Итог"));
    tape->appendLine(std::string("   30,"));
    tape->appendLine(std::string("   -0,5"));
    tape->ScrollToNewest();
    ui::TapeView* list = controls(tape).List1;
    const int separator = 1, wideRow = 2, number = 3, text = 4, operand = 5, negative = 6;
    ASSERT_EQ(tapeLines(*w).at(separator), QString(47, '='));
    EXPECT_TRUE(list->rowElided(wideRow));
    EXPECT_EQ(list->textElideMode(), Qt::ElideRight);
    EXPECT_FALSE(list->rowElided(separator)) << "the separator is drawn whole";
    EXPECT_FALSE(list->rowElided(number));

    auto restOn = [&](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
    };
    restOn(wideRow);
    ASSERT_TRUE(hintShown());
    EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(wide));
    EXPECT_EQ(list->model()->index(wideRow, 0).data(Qt::ToolTipRole).toString(), wide);
    hideHint();
    for (int row : {separator, number}) {
        restOn(row);
        EXPECT_FALSE(hintShown()) << row;
    }

    activate(tape);
    list->setFocus();
    const std::pair<int, QString> copies[] = {{number, "12,5"},   {operand, "30"},
                                              {negative, "-0,5"}, {text, u("   Итог")},
                                              {wideRow, wide},    {separator, QString(47, '=')}};
    for (const auto& [row, copied] : copies) {
        const QRect line = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, line.center());
        key(Qt::Key_C, Qt::ControlModifier);
        EXPECT_EQ(fake.clipboard, copied) << row;
    }
    // Seen at scale 1: the wide line ends in "…", the separator is a whole double rule.
    if (qEnvironmentVariableIsSet("TAPE_SHOT"))
        list->grab().save(qEnvironmentVariable("TAPE_SHOT"));
}

// Whether the row is drawn cut: its pixels differ from those the list draws with no "…" at all.
bool drawnCut(ui::TapeView* list, int row)
{
    const QRect line = list->visualRect(list->model()->index(row, 0));
    const QImage asShown = list->viewport()->grab(line).toImage();
    list->setTextElideMode(Qt::ElideNone);
    const QImage whole = list->viewport()->grab(line).toImage();
    list->setTextElideMode(Qt::ElideRight);
    return asShown != whole;
}

// State: lines of the tape, the list a pixel narrower or wider at a time around each line's
// width. Action: the pointer rests on the line. Expected: the line shows its whole text in a
// tooltip exactly when the list draws it cut, however little is cut (at the widest list that
// still cuts it), and no tooltip of its own at the next pixel, where it is drawn whole.
TEST_F(Laptop, EveryLineDrawnCutShowsItselfWholeInATooltip)
{
    const QString shopping = u("ПОКУПКИ НА НЕДЕЛЮ: МОЛОКО, ХЛЕБ, СЫ");
    const QStringList texts = {shopping, u("   1234567,89012345"), u("Аренда - март"),
                               u("Квартплата за март, свет и вода: 4 217,50")};
    for (const QString& text : texts)
        tape->appendLine(text);
    tape->ScrollToNewest();
    ui::TapeView* list = controls(tape).List1;
    const int first = list->model()->rowCount() - static_cast<int>(texts.size());
    const int width = list->width();
    auto restOn = [list](int row) {
        const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
        QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(list->viewport(), &help);
    };
    for (int row = first; row < list->model()->rowCount(); ++row) {
        const QString text = list->model()->index(row, 0).data().toString();
        SCOPED_TRACE(text.toStdString());
        // List widths a pixel apart around the line's own: the widest that still cuts the
        // line, and the next pixel, which shows it whole.
        const int around = qRound(QFontMetricsF(list->font()).horizontalAdvance(text));
        int justCut = 0;
        for (int wide = around - 10; wide <= around + 30; ++wide) {
            list->resize(wide, list->height());
            const bool shownCut = drawnCut(list, row);
            ASSERT_EQ(list->rowElided(row), shownCut) << "width " << wide;
            if (shownCut)
                justCut = wide;
        }
        ASSERT_GT(justCut, around - 10) << "cut at some width";
        ASSERT_LT(justCut, around + 30) << "whole at some width";
        list->resize(justCut, list->height());
        restOn(row);
        ASSERT_TRUE(hintShown());
        EXPECT_EQ(QToolTip::text(), Qt::convertFromPlainText(text));
        hideHint();
        list->resize(justCut + 1, list->height());
        restOn(row);
        EXPECT_FALSE(QToolTip::isVisible());
    }
    list->resize(width, list->height());
}

// State: a tape with Russian lines. Action: saved once as each file type of the dialog.
// Expected: the first (default) type writes Windows-1251 with CR LF, as "Log.txt" holds it;
// "Текст UTF-8 (*.txt)" writes the same lines in UTF-8 with LF; "Log.txt" stays as it was.
TEST_F(Laptop, SaveDialogOffersUtf8WithLfBesideWindows1251)
{
    controls(tape).Clear->trigger();
    tape->appendLine(std::string("   12,5"));
    tape->appendLine(u("Итог"));
    tape->close(); // the tape window's close writes the tape
    const QByteArray log = readBytes(dir.filePath("Log.txt"));
    const QStringList lines = tapeLines(*w);
    for (int type : {0, 1}) {
        SCOPED_TRACE(type);
        const QString saved = dir.filePath(QString("saved%1.txt").arg(type));
        fake.saveAnswer = saved;
        fake.saveTypeAnswer = type;
        controls(tape).sawe->trigger();
        ASSERT_EQ(fake.saveRequests.back().types,
                  (QStringList{u("Текстовые файлы (*.txt)"), u("Текст UTF-8 (*.txt)")}));
        const QByteArray bytes = readBytes(saved);
        if (type == 0) {
            EXPECT_EQ(bytes, log);
        } else {
            EXPECT_EQ(bytes, (lines.join('\n') + '\n').toUtf8());
            EXPECT_FALSE(bytes.contains('\r'));
            EXPECT_TRUE(bytes.contains("\xD0\x98\xD1\x82\xD0\xBE\xD0\xB3")) << "Итог in UTF-8";
        }
    }
    EXPECT_TRUE(fake.messages.empty());
    EXPECT_EQ(readBytes(dir.filePath("Log.txt")), log);
}

} // namespace
