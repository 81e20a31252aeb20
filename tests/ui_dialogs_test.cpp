// The root dialog koren and the power dialog stepen, opened from the main window's root and
// power buttons: what they compute and write to the tape, their refusals, and how the main
// window and the tape window go away and come back.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/common/painted.h"
#include "ui/common/twips.h"
#include "ui/dialogs/combo_height.h"
#include "ui/dialogs/koren.h"
#include "ui/dialogs/stepen.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "window_helpers.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <ostream>

using ui::frmCalc;
using ui::koren;
using ui::PickDialog;
using ui::stepen;

namespace {

const QString Stars(33, '*');

// Builds the seven tape lines expected from a root computation: three wording lines, each followed
// by its value indented by three spaces, then Stars. For example, rootLines("27", "3", "3") yields
// the radicand line "   27", the index line "   3" and the result line "   3", then the stars.
QStringList rootLines(const QString& radicand, const QString& index, const QString& result)
{
    return {u("Извлекаем корень из подкоренного числа"),
            "   " + radicand,
            u(" с показателем корня равным"),
            "   " + index,
            u("Получаем искомый корень равный "),
            "   " + result,
            Stars};
}

// Builds the power entry in the same shape as rootLines: wording, base, wording, exponent,
// wording, result, Stars. For example, powerLines("12", "2", "144") ends with "   144" and the
// stars.
QStringList powerLines(const QString& base, const QString& exponent, const QString& result)
{
    return {u("Число"),     "   " + base, u(" В степени"), "   " + exponent, u("Равно "),
            "   " + result, Stars};
}

// Deletes the dialogs that closed themselves.
void settle()
{
    // Dialogs with WA_DeleteOnClose are deleted through a posted DeferredDelete event. Flushing
    // those events here makes that deletion happen now, so PickDialog::openDialog() no longer
    // reports a dialog that has only been closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Picks an item from the drop-down list with the mouse, as a user does.
void pick(QComboBox* combo, const QString& text)
{
    // findText gives -1 when no item matches. The assertion then ends only this helper and puts
    // the missing text in the failure.
    const int row = combo->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    // The list must really be shown, so that the Return below lands in a visible view and not in a
    // hidden one.
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    ASSERT_TRUE(view->isVisible());
    // From the keyboard: the list of a box without an edit part ignores a click for a moment
    // after it opens, so that the opening click picks nothing.
    view->setCurrentIndex(view->model()->index(row, 0));
    // Return in the shown view commits the current row to the box and closes the list. The last
    // check confirms that the pick arrived.
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(combo->currentText(), text) << "the list pick reached the box";
}

// Chooses which main-window button open() clicks, Picture1 for root and Picture2 for power, and
// which tape wording and casts a test expects.
enum class Kind { Root, Power };

class DialogTest : public MainWindowTest {
protected:
    // Each test, including each parameterised case, starts from a fresh main window with this
    // 200-line tape.
    void SetUp() override
    {
        MainWindowTest::SetUp();
        // After a fatal failure in the base setup there may be no usable window, so the tape
        // seeding and the run start are skipped.
        if (HasFatalFailure())
            return;
        // A tape longer than the list, so that scrolling to the newest line shows.
        std::vector<std::string> lines;
        // Writes the lines "   0" through "   199". Later tests rely on "   0" being the first
        // stored line.
        for (int i = 0; i < 200; ++i)
            lines.push_back("   " + std::to_string(i));
        seedLog(lines);
        startRun();
    }
    // The main window deleted without a close first: no dialog may outlive it.
    void TearDown() override
    {
        // Destroys the main window before deferred deletes are flushed. A dialog still open then
        // has to vanish together with it.
        w.reset();
        settle();
        EXPECT_EQ(PickDialog::openDialog(), nullptr) << "no dialog outlives the main window";
    }

    // Puts a text on the display and clicks the root or power button of the main window.
    PickDialog* open(Kind kind, const std::string& display)
    {
        // Returns nullptr when the click opened nothing, for example when the display is "0" or
        // "abc".
        engine(w).setDisplay(display);
        click(kind == Kind::Root ? controls(w).Picture1 : controls(w).Picture2);
        return PickDialog::openDialog();
    }

    // Opening either dialog hides both the main window and the tape window. This checks that both
    // are shown again.
    void expectWindowsBack()
    {
        EXPECT_TRUE(w->isVisible()) << "main window shown again";
        EXPECT_TRUE(tapeWindow(w)->isVisible()) << "tape window shown again";
    }
};

// ---- opening ----

TEST_F(DialogTest, RootDialogOpensAloneTopmostBelowTheMainWindowTop)
{
    // State: display 16. Action: click the root button. Expected: the dialog, nothing else.
    const QRect mainFrame = w->frameGeometry();
    // qobject_cast yields nullptr if the open dialog is not a koren, so the ASSERT also checks
    // which dialog the root button opened.
    auto* d = qobject_cast<koren*>(open(Kind::Root, "16"));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(koren::current(), d);
    EXPECT_EQ(d->windowTitle(), u("Извлечение корня"));
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(tapeWindow(w)->isVisible());
    // The fake platform records each request to keep a window on top. Exactly one such request is
    // expected, for the dialog, with true.
    ASSERT_EQ(fake.topmostCalls.size(), 1u);
    EXPECT_EQ(fake.topmostCalls[0], std::make_pair(static_cast<QWidget*>(d), true));
    // The dialog keeps the main frame's left edge and sits lower by px(2900).
    EXPECT_EQ(d->frameGeometry().topLeft(), mainFrame.topLeft() + QPoint(0, ui::px(2900)));
    EXPECT_EQ(d->size(), QSize(ui::px(4110), ui::px(2160)));
    EXPECT_EQ(controls(d).Label2->text(), "16");
    EXPECT_EQ(controls(d).Label3->text(), u("Выберите показатель корня"));
    EXPECT_TRUE(d->windowFlags() & Qt::Tool);
    EXPECT_TRUE(d->testAttribute(Qt::WA_DeleteOnClose));
}

TEST_F(DialogTest, PowerDialogCaptionCarriesTheDisplayTextOfThisOpeningOnly)
{
    auto* first = qobject_cast<stepen*>(open(Kind::Power, "12"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->windowTitle(), u("Возвести в степень  Х= 12"));
    EXPECT_EQ(controls(first).Label2->text(), "12");
    EXPECT_FALSE(w->isVisible());
    EXPECT_FALSE(tapeWindow(w)->isVisible());
    // The first dialog is closed and deleted before the second opening. The second caption must
    // then carry "-0,5" alone, with nothing left from "12".
    first->close();
    settle();
    EXPECT_EQ(PickDialog::openDialog(), nullptr);

    auto* second = qobject_cast<stepen*>(open(Kind::Power, "-0,5"));
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->windowTitle(), u("Возвести в степень  Х= -0,5"));
    EXPECT_EQ(controls(second).Combo1->currentText(), "2") << "a fresh dialog starts at 2";
    // 11.25 is the starting size that the pulse sequence in ExponentLetterPulsesOnItsTimer begins
    // from.
    EXPECT_EQ(second->label3PointSize(), 11.25);
}

TEST_F(DialogTest, BothDialogsOfferTwoToTenAndStartAtTwo)
{
    // Nine items, the indices 2 through 10 in rising order, identical for both dialogs.
    const QStringList items = {"2", "3", "4", "5", "6", "7", "8", "9", "10"};
    for (Kind kind : {Kind::Root, Kind::Power}) {
        PickDialog* d = open(kind, "7");
        ASSERT_NE(d, nullptr);
        QStringList offered;
        for (int i = 0; i < controls(d).Combo1->count(); ++i)
            offered << controls(d).Combo1->itemText(i);
        EXPECT_EQ(offered, items);
        EXPECT_EQ(controls(d).Combo1->currentText(), "2");
        EXPECT_FALSE(controls(d).Combo1->isEditable()) << "a drop-down box that only picks";
        // The list height plus the box height makes 200. For example, a 22-pixel box leaves a
        // 178-pixel list, as in the DialogComboHeight test.
        EXPECT_EQ(ui::comboListHeight(controls(d).Combo1), 200 - controls(d).Combo1->height())
            << "box and list together are 200 pixels";
        // These are looked up by objectName, so renaming any of these widgets fails this check.
        for (const char* name : {"Label2", "Combo1", "Picture1", "Shape1", "Shape2"}) {
            EXPECT_NE(d->findChild<QWidget*>(name), nullptr) << name;
        }
        d->close();
        settle();
    }
}

TEST_F(DialogTest, RootSignAndPowerLabelsStandAsDrawn)
{
    auto* r = qobject_cast<koren*>(open(Kind::Root, "2"));
    ASSERT_NE(r, nullptr);
    // The bar of the sign runs above the radicand.
    EXPECT_LT(named<QWidget>(r, "Line1", 3)->geometry().bottom(),
              controls(r).Label2->geometry().top());
    r->close();
    settle();

    auto* p = qobject_cast<stepen*>(open(Kind::Power, "2"));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(named<QLabel>(p, "Label1")->text(), u("Выбор степени"));
    EXPECT_EQ(named<QLabel>(p, "Label4")->text(), "x");
    EXPECT_EQ(controls(p).Label3->text(), "n");
    // A y at or past the dialog height places the base label outside the visible area.
    EXPECT_GE(controls(p).Label2->y(), p->height()) << "the base is kept below the client area";
}

TEST_F(DialogTest, DisplayThatIsZeroOrNoNumberOpensNothing)
{
    const QStringList before = tapeLines(*w);
    for (Kind kind : {Kind::Root, Kind::Power}) {
        // "0", "0," and "-0" are zero written three ways, and "abc" is not a number. Each case
        // must open nothing, leave the display as typed and leave both windows shown.
        for (const char* display : {"0", "0,", "-0", "abc"}) {
            EXPECT_EQ(open(kind, display), nullptr) << display;
            EXPECT_EQ(engine(w).display(), display);
            expectWindowsBack();
        }
    }
    // No dialog opened, so no request to keep a window on top was made at all.
    EXPECT_TRUE(fake.topmostCalls.empty());
    EXPECT_EQ(tapeLines(*w), before);
}

// ---- computing ----

struct Computation {
    // The dialog kind, the display text set before opening, the index to pick, the display text
    // expected after computing, and the seven tape lines expected.
    Kind kind;
    const char* display;
    const char* pick; // nullptr: leave the index at 2
    const char* shown;
    QStringList lines;
};

// Google Test finds this overload by argument-dependent lookup and uses it to name each case in
// failures, for example "root of 27 with 3". A null pick prints as the default "2".
void PrintTo(const Computation& c, std::ostream* out)
{
    *out << (c.kind == Kind::Root ? "root of " : "power of ") << c.display << " with "
         << (c.pick ? c.pick : "2");
}

// Each value given to INSTANTIATE_TEST_SUITE_P runs as a separate test with the full DialogTest
// setup.
class ComputeTest : public DialogTest, public ::testing::WithParamInterface<Computation> {};

TEST_P(ComputeTest, ShowsTheResultAndWritesSevenLines)
{
    const Computation& c = GetParam();
    const QStringList before = tapeLines(*w);
    PickDialog* d = open(c.kind, c.display);
    ASSERT_NE(d, nullptr);
    if (c.pick)
        pick(controls(d).Combo1, c.pick);
    // Picture1 of the dialog is its compute button. Clicking it computes, writes the tape and
    // closes the dialog.
    click(controls(d).Picture1);

    EXPECT_EQ(engine(w).display(), c.shown);
    EXPECT_EQ(controls(w).lblDisplay->text(), c.shown) << "the display label follows";
    const QStringList after = tapeLines(*w);
    // Exactly seven lines are appended. The older lines must come back unchanged and in front, and
    // the new ones must equal c.lines.
    ASSERT_EQ(after.size(), before.size() + 7);
    EXPECT_EQ(after.mid(0, before.size()), before);
    EXPECT_EQ(after.mid(before.size()), c.lines);
    EXPECT_TRUE(fake.messages.empty());

    ui::TapeView* list = controls(tapeWindow(w)).List1;
    EXPECT_FALSE(list->selectionModel()->hasSelection()) << "nothing stays selected";
    // With the 200 seeded lines plus seven, the newest row is 206. It must lie inside the viewport
    // while row 0 lies outside, which shows that the list scrolled to the end.
    const QRect newest = list->visualRect(list->model()->index(after.size() - 1, 0));
    EXPECT_TRUE(list->viewport()->rect().intersects(newest)) << "the newest line is in view";
    const QRect oldest = list->visualRect(list->model()->index(0, 0));
    EXPECT_FALSE(list->viewport()->rect().intersects(oldest)) << "scrolled down";

    expectWindowsBack();
    settle();
    EXPECT_EQ(PickDialog::openDialog(), nullptr) << "the dialog closed after computing";
}

// An odd index takes a root of a negative radicand and gives a negative result: -27 with 3 gives
// -3, and -32 with 5 gives -2. Decimals use a comma, and exponent forms such as 1E+100 with 4 give
// 1E+25.
INSTANTIATE_TEST_SUITE_P(
    Root, ComputeTest,
    ::testing::Values(
        Computation{Kind::Root, "16", nullptr, "4", rootLines("16", "2", "4")},
        Computation{Kind::Root, "27", "3", "3", rootLines("27", "3", "3")},
        Computation{Kind::Root, "-27", "3", "-3", rootLines("-27", "3", "-3")},
        Computation{Kind::Root, "-32", "5", "-2", rootLines("-32", "5", "-2")},
        Computation{Kind::Root, "1024", "10", "2", rootLines("1024", "10", "2")},
        Computation{Kind::Root, "2", nullptr, "1,4142135623731",
                    rootLines("2", "2", "1,4142135623731")},
        // The numbers on the tape are written anew, not copied from the display.
        Computation{Kind::Root, "6,250", nullptr, "2,5", rootLines("6,25", "2", "2,5")},
        Computation{Kind::Root, "0,0001", nullptr, "0,01", rootLines("0,0001", "2", "0,01")},
        Computation{Kind::Root, "1E+100", "4", "1E+25", rootLines("1E+100", "4", "1E+25")}));

// A negative base to an even exponent gives a positive result: -2 to 10 gives 1024. A display "5,"
// goes onto the tape as "5", and 1E+80 cubed gives 1E+240.
INSTANTIATE_TEST_SUITE_P(
    Power, ComputeTest,
    ::testing::Values(
        Computation{Kind::Power, "12", nullptr, "144", powerLines("12", "2", "144")},
        Computation{Kind::Power, "-3", "3", "-27", powerLines("-3", "3", "-27")},
        Computation{Kind::Power, "-2", "10", "1024", powerLines("-2", "10", "1024")},
        Computation{Kind::Power, "1E+80", "3", "1E+240", powerLines("1E+80", "3", "1E+240")},
        Computation{Kind::Power, "5,", nullptr, "25", powerLines("5", "2", "25")},
        Computation{Kind::Power, "0,5", "3", "0,125", powerLines("0,5", "3", "0,125")}));

// ---- refusals ----

struct Refusal {
    Kind kind;
    const char* display;
    const char* pick;
    QString text;
    QString title;
};

// Unlike the Computation printer, r.pick is streamed as it is, so every Refusal case has to supply
// a non-null pick.
void PrintTo(const Refusal& r, std::ostream* out)
{
    *out << (r.kind == Kind::Root ? "root of " : "power of ") << r.display << " with " << r.pick;
}

class RefusalTest : public DialogTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusalTest, ClosesTheDialogThenTellsAndChangesNothing)
{
    const Refusal& r = GetParam();
    const QStringList before = tapeLines(*w);
    PickDialog* d = open(r.kind, r.display);
    ASSERT_NE(d, nullptr);
    pick(controls(d).Combo1, r.pick);
    bool dialogGoneWhenTold = false;
    bool windowsBackWhenTold = false;
    // The fake calls this when it records the message. It captures the window state at that
    // moment, so the test can tell that the dialog had closed and both windows were back before
    // the message appeared.
    fake.onMessage = [&](const RecordedMessage&) {
        dialogGoneWhenTold = !d->isVisible();
        windowsBackWhenTold = w->isVisible() && tapeWindow(w)->isVisible();
    };
    click(controls(d).Picture1);

    // Exactly one message, with the expected text, title and exclamation icon.
    ASSERT_EQ(fake.messages.size(), 1u);
    EXPECT_EQ(fake.messages[0].text, r.text);
    EXPECT_EQ(fake.messages[0].title, r.title);
    EXPECT_EQ(fake.messages[0].icon, platform::Icon::Exclamation);
    EXPECT_TRUE(dialogGoneWhenTold) << "the dialog closes before the message";
    EXPECT_TRUE(windowsBackWhenTold) << "both windows are back under the message";
    // A refusal leaves the display as it was before opening and adds no tape lines.
    EXPECT_EQ(engine(w).display(), r.display);
    EXPECT_EQ(tapeLines(*w), before);
    expectWindowsBack();
    settle();
    EXPECT_EQ(PickDialog::openDialog(), nullptr);
}

// The power cases would give 1E+400 (1E+100 to the 4th) and -1E+360 (-1E+40 to the 9th), both far
// beyond the 1E+240 that still computes. The root cases take an even index of a negative radicand:
// -16 with 2, and -64 with 6.
INSTANTIATE_TEST_SUITE_P(
    Dialogs, RefusalTest,
    ::testing::Values(Refusal{Kind::Power, "1E+100", "4",
                              u("Вы пытаетесь оперировать с числами более центиллиона,\r\n"
                                "то есть, более 10 в 303 степени.\r\n"),
                              "Zavezudavar eze dazirarir!!!"},
                      Refusal{Kind::Power, "-1E+40", "9",
                              u("Вы пытаетесь оперировать с числами более центиллиона,\r\n"
                                "то есть, более 10 в 303 степени.\r\n"),
                              "Zavezudavar eze dazirarir!!!"},
                      Refusal{Kind::Root, "-16", "2",
                              u("Корень четной степени из отрицательного числа не существует."),
                              u("Извлечение корня")},
                      Refusal{Kind::Root, "-64", "6",
                              u("Корень четной степени из отрицательного числа не существует."),
                              u("Извлечение корня")}));

// ---- closing without computing ----

TEST_F(DialogTest, CloseBoxWritesNothingAndBringsBothWindowsBack)
{
    // Picking index 4 and then closing through the close box must not compute. Display, tape and
    // messages all stay as they were.
    for (Kind kind : {Kind::Root, Kind::Power}) {
        const QStringList before = tapeLines(*w);
        PickDialog* d = open(kind, "81");
        ASSERT_NE(d, nullptr);
        pick(controls(d).Combo1, "4");
        d->close();
        EXPECT_EQ(engine(w).display(), "81");
        EXPECT_EQ(tapeLines(*w), before);
        EXPECT_TRUE(fake.messages.empty());
        expectWindowsBack();
        settle();
        EXPECT_EQ(PickDialog::openDialog(), nullptr);
    }
}

TEST_F(DialogTest, ClosedTapeStillGetsTheLinesAndComesBackWithItsButton)
{
    for (Kind kind : {Kind::Root, Kind::Power}) {
        // State: the user closed the tape window (its lines are in Log.txt, Image5 shows).
        tapeWindow(w)->close();
        ASSERT_TRUE(controls(w).Image5->isVisibleTo(w.get()));
        PickDialog* d = open(kind, "9");
        ASSERT_NE(d, nullptr);
        // The dialog keeps the tape hidden, even though it was already hidden before opening.
        EXPECT_FALSE(tapeWindow(w)->isVisible()) << "still hidden while the dialog is open";
        const QStringList before = tapeLines(*w);
        // Computes with the default index 2: the root of 9 gives 3, and 9 squared gives 81.
        click(controls(d).Picture1);

        const QStringList after = tapeLines(*w);
        ASSERT_EQ(after.size(), before.size() + 7);
        EXPECT_EQ(after.mid(before.size()),
                  kind == Kind::Root ? rootLines("9", "2", "3") : powerLines("9", "2", "81"));
        // The first line is the seeded "   0". The tape therefore holds the earlier lines and did
        // not start again empty after being closed.
        EXPECT_EQ(after.first(), "   0") << "the stored lines were read back first";
        expectWindowsBack();
        EXPECT_TRUE(controls(w).Image5->isVisibleTo(w.get())) << "the tape button stays";
        settle();
    }
}

TEST_F(DialogTest, CloseBoxWithTheTapeClosedShowsTheTapeAgain)
{
    tapeWindow(w)->close();
    // No settle here: the closed dialog is left for TearDown to flush.
    PickDialog* d = open(Kind::Root, "4");
    ASSERT_NE(d, nullptr);
    const QStringList before = tapeLines(*w);
    d->close();
    EXPECT_EQ(tapeLines(*w), before);
    expectWindowsBack();
    EXPECT_TRUE(controls(w).Image5->isVisibleTo(w.get()));
}

TEST_F(DialogTest, MainWindowGoneTakesTheOpenDialogWithIt)
{
    // No close and no settle before the check. Destroying the main window alone must take the open
    // dialog away at once.
    ASSERT_NE(open(Kind::Power, "3"), nullptr);
    w.reset();
    EXPECT_EQ(PickDialog::openDialog(), nullptr);
}

// ---- the index box ----

TEST_F(DialogTest, TypingInTheIndexBoxChangesNothing)
{
    // With display 32 and index 5 picked at the end, the root gives 2 and the power gives 33554432
    // (32 to the 5th).
    for (Kind kind : {Kind::Root, Kind::Power}) {
        PickDialog* d = open(kind, "32");
        ASSERT_NE(d, nullptr);
        QComboBox* combo = controls(d).Combo1;
        // A box without an edit part picks the item a typed text begins: "7", "9" or "10"
        // would be picked if the keys reached it.
        QTest::keyClicks(combo, "75");
        // Typed keys must not change the index, so it stays at the default "2".
        EXPECT_EQ(combo->currentText(), "2");
        QTest::keyClick(combo, Qt::Key_Backspace);
        QTest::keyClick(combo, Qt::Key_Delete);
        QTest::keyClicks(combo, "9");
        EXPECT_EQ(combo->currentText(), "2");

        pick(combo, "5");
        // Navigation keys that would otherwise move the box's choice. Together with the typing
        // after them, none of them may move the picked "5".
        for (Qt::Key k : {Qt::Key_End, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_PageUp})
            QTest::keyClick(combo, k);
        QTest::keyClicks(combo, "1");
        QTest::keyClick(combo, Qt::Key_Backspace);
        EXPECT_EQ(combo->currentText(), "5") << "a picked index stays while typing";

        // Nor does text that arrives without a key press (an input method).
        EXPECT_FALSE(combo->testAttribute(Qt::WA_InputMethodEnabled));
        QInputMethodEvent commit;
        commit.setCommitString("8");
        QCoreApplication::sendEvent(combo, &commit);
        EXPECT_EQ(combo->currentText(), "5");

        // Picks 5 again, so that the computation below uses a known index.
        pick(combo, "5");
        click(controls(d).Picture1);
        EXPECT_EQ(engine(w).display(), kind == Kind::Root ? "2" : "33554432");
        settle();
    }
}

TEST_F(DialogTest, AltDownOpensTheIndexListWithoutChangingTheIndex)
{
    // State: a dialog with the keyboard in Combo1. Action: Alt+Down (Alt+Up, F4), then keys in
    // the list. Expected: the list opens and the index stays; Escape closes only the list;
    // Down and Enter in the list pick the next index.
    for (Kind kind : {Kind::Root, Kind::Power}) {
        PickDialog* d = open(kind, "32");
        ASSERT_NE(d, nullptr);
        QComboBox* combo = controls(d).Combo1;
        QAbstractItemView* list = combo->view();
        // The three key combinations that each open the index list. SCOPED_TRACE labels failures
        // with the key sequence's text.
        for (const auto& [key, mods] :
             {std::pair{Qt::Key_Down, Qt::AltModifier}, std::pair{Qt::Key_Up, Qt::AltModifier},
              std::pair{Qt::Key_F4, Qt::NoModifier}}) {
            SCOPED_TRACE(QKeySequence(key | mods).toString().toStdString());
            QTest::keyClick(combo, key, mods);
            ASSERT_TRUE(list->isVisible()) << "the index list is open";
            EXPECT_EQ(combo->currentText(), "2");
            QTest::keyClick(list, Qt::Key_Escape);
            EXPECT_FALSE(list->isVisible());
            EXPECT_EQ(PickDialog::openDialog(), d) << "Escape in the list leaves the dialog open";
        }
        QTest::keyClick(combo, Qt::Key_Down, Qt::AltModifier);
        ASSERT_TRUE(list->isVisible());
        // Down in the list moves from "2" to "3", and Return commits "3". The dialog must stay
        // open, with no computation.
        QTest::keyClick(list, Qt::Key_Down);
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(combo->currentText(), "3");
        EXPECT_EQ(PickDialog::openDialog(), d) << "Enter in the list picks, it does not compute";
        d->close();
        settle();
    }
}

TEST_F(DialogTest, IndexBoxLooksAsABoxWithAFieldWithoutACaret)
{
    // The index box has no edit part, yet it looks as the box with a read-only field it has
    // always been: the index in a field beside the arrow, no caret, focused or not.
    for (Kind kind : {Kind::Root, Kind::Power}) {
        PickDialog* d = open(kind, "32");
        ASSERT_NE(d, nullptr);
        // Making the dialog active lets the focus calls below take effect, so both grabs are drawn
        // in the same window state.
        d->showActive();
        QApplication::setActiveWindow(d);
        QComboBox* box = controls(d).Combo1;
        // The comparison box is editable with a read-only line edit. It gets the same items and
        // geometry, so pixel-equal grabs mean the index box looks like it.
        auto* field = new QComboBox(d);
        field->setEditable(true);
        EXPECT_EQ(box->height(), field->sizeHint().height()) << "the height of a box with a field";
        field->lineEdit()->setReadOnly(true);
        for (int i = 0; i < box->count(); ++i)
            field->addItem(box->itemText(i));
        field->setGeometry(box->geometry());
        field->show();
        // Checks index 0 ("2") and index 8 ("10"), the one-digit and the two-digit text.
        for (int index : {0, 8}) {
            SCOPED_TRACE(index);
            box->setCurrentIndex(index);
            field->setCurrentIndex(index);
            box->setFocus();
            ASSERT_TRUE(box->hasFocus());
            const QImage focused = box->grab().toImage();
            field->lineEdit()->setFocus();
            ASSERT_TRUE(field->lineEdit()->hasFocus());
            // The index box is grabbed with focus and then compared with the comparison box whose
            // line edit has focus. After clearing that focus, the two are compared again without
            // focus.
            EXPECT_EQ(focused, field->grab().toImage()) << "focused";
            field->lineEdit()->clearFocus();
            EXPECT_EQ(box->grab().toImage(), field->grab().toImage()) << "without the focus";
        }
        d->close();
        settle();
    }
}

TEST(DialogComboHeight, ListDropsToTheGivenHeightUnlessTheBoxIsInAFrame)
{
    QWidget plain;
    auto* combo = new QComboBox(&plain);
    combo->setEditable(true);
    for (int i = 0; i < 40; ++i)
        combo->addItem(QString::number(i));
    // A 22-pixel-high box given 200 leaves 200 - 22 = 178 for the list.
    combo->setGeometry(10, 10, 60, 22);
    ui::SetComboHeight(combo, 200);
    EXPECT_EQ(ui::comboListHeight(combo), 178);
    plain.show();
    combo->showPopup();
    QWidget* popup = combo->view()->window();
    EXPECT_TRUE(popup->isVisible());
    // Forty items would need more room, so the shown list is capped at 178 yet still taller than
    // 100 pixels.
    EXPECT_LE(popup->height(), 178);
    EXPECT_GT(popup->height(), 100) << "still a list of several lines";
    combo->hidePopup();

    QFrame frame;
    auto* framed = new QComboBox(&frame);
    // With a QFrame as parent, SetComboHeight sets nothing, and comboListHeight reports 0.
    ui::SetComboHeight(framed, 200);
    EXPECT_EQ(ui::comboListHeight(framed), 0) << "a combo box in a frame is left alone";
}

// ---- looks ----

TEST_F(DialogTest, ExponentLetterPulsesOnItsTimer)
{
    auto* d = qobject_cast<stepen*>(open(Kind::Power, "2"));
    ASSERT_NE(d, nullptr);
    QTimer* timer = named<QTimer>(d, "Timer1");
    EXPECT_TRUE(timer->isActive());
    // 11.25 -> 14.25 -> 11 -> 14 -> 11: below 12 grows by 3, otherwise back to 11.
    const double expected[] = {14.25, 11, 14, 11, 14};
    for (double size : expected) {
        // Fires the timer once by hand. Each step checks the point size and the matching font
        // pixel size from pointPixels.
        tick(timer);
        EXPECT_EQ(d->label3PointSize(), size);
        EXPECT_EQ(controls(d).Label3->font().pixelSize(), ui::pointPixels(size));
    }
    const double now = d->label3PointSize();
    // Without manual ticks, the size must change within 3000 ms, which shows that the timer runs
    // by itself.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d->label3PointSize() != now; }, 3000))
        << "the timer itself ticks";
}

TEST_F(DialogTest, ComputeButtonLooksPressedWhileHeldAndFormMoveReleasesIt)
{
    PickDialog* d = open(Kind::Root, "2");
    ASSERT_NE(d, nullptr);
    ui::PictureButton* button = controls(d).Picture1;
    // The button has a fixed 80 by 30 size, so the press points below lie inside it.
    EXPECT_EQ(button->size(), QSize(80, 30));
    // Held, then the mouse moved over the bare dialog: the pressed look goes.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->pressed());
    // Moving over the bare dialog at (2, 2) while the button is held must drop the pressed look.
    QTest::mouseMove(d, QPoint(2, 2));
    EXPECT_FALSE(button->pressed());

    // Held, then released off the button (no computation): the pressed look goes.
    QTest::mousePress(button, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_TRUE(button->pressed());
    // A release at (-5, -5) lies outside the button, so it drops the pressed look without
    // computing.
    QTest::mouseRelease(button, Qt::LeftButton, {}, QPoint(-5, -5));
    EXPECT_FALSE(button->pressed());
    ASSERT_EQ(PickDialog::openDialog(), d) << "still open";

    // Moving inside shows the outline and makes the button grab the mouse. At x = 0 the outline
    // goes and the grab is released, because the edge counts as outside.
    QTest::mouseMove(button, QPoint(40, 15));
    EXPECT_TRUE(button->outlineVisible());
    EXPECT_EQ(QWidget::mouseGrabber(), button);
    QTest::mouseMove(button, QPoint(0, 15));
    EXPECT_FALSE(button->outlineVisible()) << "the edge counts as outside";
    EXPECT_NE(QWidget::mouseGrabber(), button);

    // Moves back inside so that the button grabs the mouse again. Closing the dialog must then
    // release that grab.
    QTest::mouseMove(button, QPoint(40, 15));
    d->close();
    EXPECT_NE(QWidget::mouseGrabber(), button) << "a closed dialog holds no pointer";
}

} // namespace
