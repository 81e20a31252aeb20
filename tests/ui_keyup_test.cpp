// The main window's key-up keys (Enter and the keypad's operators) act only on a key whose press
// the main window itself took. The Enter that closes a message box or a dialog, or that is
// pressed on a line of the tape window, has its press there; its release then reaches the main
// window and must not press "=".

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using ui::frmCalc;
using ui::PickDialog;

namespace {

class KeyUpTest : public MainWindowTest {
public: // the rows of the table below drive the fixture
    using MainWindowTest::fake;
    using MainWindowTest::TearDown;
    using MainWindowTest::w;

    void open()
    {
        startRun();
        activate();
    }
    void activate() { MainWindowTest::activate(w.get()); }

    // Where the main window's keys go: its focused control, or the window itself.
    QWidget* mainFocus() const
    {
        QWidget* f = QApplication::focusWidget();
        return f && f->window() == w.get() ? f : w.get();
    }
    void type(const char* keys) { QTest::keyClicks(mainFocus(), keys); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(mainFocus(), k, m); }

    // A box as the desktop shows it: modal and active. Enter's press goes to it and closes it;
    // the release comes later, to whatever window is active then.
    void enterClosesABox(QWidget* box)
    {
        box->setWindowModality(Qt::ApplicationModal);
        box->show();
        ASSERT_EQ(QApplication::activeModalWidget(), box);
        QTest::keyPress(box, Qt::Key_Return);
        EXPECT_FALSE(box->isVisible()) << "Enter closed the box";
        ++boxesClosed;
    }
    // The root or power dialog opened on a typed number: Enter's press goes to it and computes,
    // which closes it, and the main window comes back.
    void enterInADialog(const char* number, QWidget* opener)
    {
        type(number);
        click(opener);
        PickDialog* d = PickDialog::openDialog();
        ASSERT_NE(d, nullptr);
        QTest::keyPress(controls(d).Combo1, Qt::Key_Return);
        EXPECT_FALSE(d->isVisible()) << "Enter computed and closed the dialog";
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(PickDialog::openDialog(), nullptr);
    }
    void messageBoxesCloseOnEnter()
    {
        fake.onMessage = [this](const RecordedMessage& m) {
            QMessageBox box(QMessageBox::Information, m.title, m.text, QMessageBox::Ok, w.get());
            enterClosesABox(&box);
        };
    }

    int boxesClosed = 0;
};

// State: a box is brought up and closed by Enter's press. Action: Enter's release reaches the
// main window. Expected: no "=", no line, the display as it was.
TEST_F(KeyUpTest, EnterThatClosedABoxOrChoseATapeLineDoesNotPressEquals)
{
    struct Row {
        const char* name;
        bool unreadableLog; // the start-up box about "Log.txt"
        std::function<void(KeyUpTest&)> bringUpAndClose;
        int boxes = 1;
    };
    const Row rows[] = {
        {"division by zero", false,
         [](KeyUpTest& t) {
             t.type("5");
             t.key(Qt::Key_Slash, Qt::KeypadModifier);
             t.type("0");
             t.key(Qt::Key_Return);
         }},
        {"15 characters", false, [](KeyUpTest& t) { t.type("1234567890123456"); }},
        {"centillion", false,
         [](KeyUpTest& t) {
             engine(t.w).setDisplay("abc");
             t.key(Qt::Key_Plus, Qt::KeypadModifier);
         }},
        {"help of the popup menu", false, [](KeyUpTest& t) { controls(t.w).help->trigger(); }},
        {"unreadable Log.txt at start", true, [](KeyUpTest&) {}},
        {"save dialog", false,
         [](KeyUpTest& t) {
             t.fake.onSaveDialog = [&t] {
                 QMessageBox dialog(QMessageBox::NoIcon, "", "", QMessageBox::Save,
                                    tapeWindow(t.w));
                 t.enterClosesABox(&dialog);
             };
             controls(tapeWindow(t.w)).sawe->trigger();
         }},
        {"root dialog", false, [](KeyUpTest& t) { t.enterInADialog("16", controls(t.w).Picture1); },
         0},
        {"power dialog", false, [](KeyUpTest& t) { t.enterInADialog("3", controls(t.w).Picture2); },
         0},
        {"a line of the tape window", false,
         [](KeyUpTest& t) {
             t.type("7");
             t.key(Qt::Key_Plus, Qt::KeypadModifier);
             ui::spisok* tape = tapeWindow(t.w);
             tape->activateWindow();
             ASSERT_TRUE(waitForActive(tape));
             controls(tape).List1->setCurrentIndex(controls(tape).List1->model()->index(0, 0));
             controls(tape).List1->setFocus();
             // The press uses the line; the user is back in the main window when the
             // release comes.
             QTest::keyPress(controls(tape).List1, Qt::Key_Return);
             t.activate();
         },
         0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        boxesClosed = 0;
        if (r.unreadableLog) {
            ASSERT_TRUE(QDir(dir.path()).mkdir("Log.txt"));
        }
        messageBoxesCloseOnEnter();
        open();
        r.bringUpAndClose(*this);
        EXPECT_EQ(boxesClosed, r.boxes);
        activate();
        const QStringList tapeBefore = tapeLines(*w);
        const std::string displayBefore = engine(w).display();
        int equalsPressed = 0;
        QObject::connect(controls(w).picOperator[4], &ui::PictureButton::pressedChanged, w.get(),
                         [&](bool pressed) { equalsPressed += pressed; });

        QTest::keyRelease(mainFocus(), Qt::Key_Return);

        EXPECT_EQ(equalsPressed, 0);
        EXPECT_EQ(tapeLines(*w), tapeBefore);
        EXPECT_EQ(engine(w).display(), displayBefore);

        // The window's own Enter still works after it.
        activate();
        ASSERT_TRUE(flashesEnded(*w));
        key(Qt::Key_Return);
        EXPECT_EQ(equalsPressed, 1) << "Enter pressed in the main window presses equals";
        fake.onMessage = nullptr;
        fake.onSaveDialog = nullptr;
        TearDown();
        if (r.unreadableLog) {
            ASSERT_TRUE(QDir(dir.path()).rmdir("Log.txt"));
        }
        QFile::remove(dir.filePath("Log.txt"));
    }
}

TEST_F(KeyUpTest, KeypadOperatorsPairTheirReleaseWithTheirOwnPress)
{
    // State: "2" typed. Action: a keypad "+" whose press went to a box, then a whole keypad "+"
    // in the main window. Expected: only the second one adds, once.
    open();
    type("2");
    QTest::keyRelease(mainFocus(), Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_TRUE(tapeLines(*w).filter("+").isEmpty()) << "a release alone does nothing";
    key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(tapeLines(*w).filter(QRegularExpression("^\\+$")).size(), 1);
    // A press of Enter in the main window, and a keypad "+" released in between: Enter's own
    // release still presses equals.
    type("3");
    QTest::keyPress(mainFocus(), Qt::Key_Return);
    QTest::keyRelease(mainFocus(), Qt::Key_Plus, Qt::KeypadModifier);
    QTest::keyRelease(mainFocus(), Qt::Key_Return);
    EXPECT_EQ(engine(w).display(), "5");
}

// State: the focus on the display, whose keys go on to the window. Action: while a key's step
// runs (its button just shown pressed), the next key arrives; steps that flash CE inside them
// (backspace to a single digit, a digit on a display of 16 characters) among them. Expected: the
// key waits until the step is done, so every key counts once, in the order typed: the display
// goes through the same texts as when the keys come one by one.
TEST_F(KeyUpTest, AKeyArrivingDuringAnotherKeysStepWaitsForIt)
{
    struct Row {
        const char* name;
        const char* before; // the display the keys start on
        QList<std::pair<Qt::Key, QString>> keys;
        const char* display;
    };
    const Row rows[] = {
        {"digits and a comma",
         "0",
         {{Qt::Key_1, "1"}, {Qt::Key_2, "2"}, {Qt::Key_Comma, ","}, {Qt::Key_5, "5"}},
         "12,5"},
        {"backspace to one digit, then a digit",
         "7,",
         {{Qt::Key_Backspace, ""}, {Qt::Key_3, "3"}},
         "3,"},
        {"a digit on 16 characters, then a digit",
         "1234567890123456",
         {{Qt::Key_8, "8"}, {Qt::Key_9, "9"}},
         "89,"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        open();
        ASSERT_NE(mainFocus(), w.get()) << "the keys go through a child of the window";
        engine(w).setDisplay(r.before);
        // Every key's step, as soon as a button looks pressed in it, has the next key arrive.
        qsizetype next = 1;
        for (ui::PictureButton* b : controls(w).keypad()) {
            QObject::connect(b, &ui::PictureButton::pressedChanged, w.get(), [&](bool pressed) {
                if (!pressed || next >= r.keys.size())
                    return;
                const auto& [k, text] = r.keys[next++];
                QCoreApplication::postEvent(mainFocus(),
                                            new QKeyEvent(QEvent::KeyPress, k, {}, text));
                QCoreApplication::postEvent(mainFocus(),
                                            new QKeyEvent(QEvent::KeyRelease, k, {}, text));
            });
        }
        QTest::keyClick(mainFocus(), r.keys[0].first);
        // A key run inside another would leave a mix of the two on the display.
        EXPECT_TRUE(QTest::qWaitFor([&] { return engine(w).display() == r.display; }, 1000))
            << engine(w).display();
        EXPECT_EQ(next, r.keys.size()) << "every key arrived";
        EXPECT_TRUE(flashesEnded(*w));
        TearDown();
    }
}

} // namespace
