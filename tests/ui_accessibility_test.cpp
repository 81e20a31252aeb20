// What a screen reader sees and can do, through Qt's accessibility interfaces: every picture
// button is a push button with a Russian name and a press action and takes the focus with Tab;
// the display and the memory are read-only texts that tell each new text; the tape is a list of
// its lines; a switch is one checkable object; windows and dialogs say what they are; and while
// a screen reader listens, the main keyboard's operators stand in for the keypad's.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/about/oproge.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <ostream>
#include <vector>

using ui::frmCalc;
using ui::PictureButton;

// Texts in failures as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

namespace {

// Every picture button of the main window by its control name, with the name it is read by.
const std::map<QString, QString> ExpectedNames = {
    {"picNumber(0)", "0"},
    {"picNumber(1)", "1"},
    {"picNumber(2)", "2"},
    {"picNumber(3)", "3"},
    {"picNumber(4)", "4"},
    {"picNumber(5)", "5"},
    {"picNumber(6)", "6"},
    {"picNumber(7)", "7"},
    {"picNumber(8)", "8"},
    {"picNumber(9)", "9"},
    {"picOperator(0)", "разделить"},
    {"picOperator(1)", "плюс"},
    {"picOperator(2)", "умножить"},
    {"picOperator(3)", "минус"},
    {"picOperator(4)", "равно"},
    {"picDecimal", "запятая"},
    {"picCancel", "Очистить все"},
    {"picCancelEntry", "Удалить текущую запись"},
    {"picPercent", "процент"},
    {"P", "Число ПИ"},
    {"Picture1", "Извлечь корень"},
    {"Picture2", "Возвести в степень"},
    {"Picture6", "Удалить знак"},
    {"Picture4", "Определить в % отношение X к Y"},
    {"Picture3(0)", "Запомнить"},
    {"Picture3(1)", "Вставить"},
    {"Picture5", "Вставить текст"},
    // A switch reads the words of the picture it shows: at start the windows are docked
    // ("Разделить формы" shows) and not on top.
    {"Image3(0)", "Разделить формы"},
    {"Image3(1)", "Разделить формы"},
    {"Image5", "Показать счет >"},
    {"Image6(0)", "Сделать калькулятор поверх всех окон"},
    {"Image6(1)", "Вернуть видимость к обычному режиму"},
};

QAccessibleInterface* accessible(QObject* object)
{
    return QAccessible::queryAccessibleInterface(object);
}

void press(QWidget* button)
{
    QAccessibleInterface* iface = accessible(button);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

QString readOut(QWidget* widget)
{
    QAccessibleTextInterface* text = accessible(widget)->textInterface();
    return text ? text->text(0, text->characterCount()) : QString("(no text interface)");
}

// The objects a window's accessible tree holds directly, by their control names.
QStringList childNames(QWidget* window)
{
    QStringList names;
    QAccessibleInterface* iface = accessible(window);
    for (int i = 0; i < iface->childCount(); ++i)
        if (QObject* o = iface->child(i)->object())
            names << o->objectName();
    return names;
}

// What the screen reader would be told: every update, as type, object and details.
struct Told {
    QAccessible::Event type;
    QObject* object;
    int child;
    QString removed, inserted;       // text updates
    int firstRow = -1, lastRow = -1; // rows inserted; a selection's start and end
    QAccessible::State changed;      // state changes
};
std::vector<Told>* listening = nullptr;

void record(QAccessibleEvent* event)
{
    if (!listening)
        return;
    Told t{event->type(), event->object(), event->child(), {}, {}, -1, -1, {}};
    if (event->type() == QAccessible::TextUpdated) {
        auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
        t.removed = update->textRemoved();
        t.inserted = update->textInserted();
    } else if (event->type() == QAccessible::TableModelChanged) {
        auto* change = static_cast<QAccessibleTableModelChangeEvent*>(event);
        if (change->modelChangeType() == QAccessibleTableModelChangeEvent::RowsInserted) {
            t.firstRow = change->firstRow();
            t.lastRow = change->lastRow();
        }
    } else if (event->type() == QAccessible::TextInserted) {
        t.inserted = static_cast<QAccessibleTextInsertEvent*>(event)->textInserted();
    } else if (event->type() == QAccessible::TextSelectionChanged) {
        auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
        t.firstRow = selection->selectionStart();
        t.lastRow = selection->selectionEnd();
    } else if (event->type() == QAccessible::StateChanged) {
        t.changed = static_cast<QAccessibleStateChangeEvent*>(event)->changedStates();
    }
    listening->push_back(t);
}

class AccessibilityTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        startRun();
        activate(w.get());
    }
    void TearDown() override
    {
        listen(false);
        closeAboutWindows();
        if (ui::PickDialog* d = ui::PickDialog::openDialog())
            d->close();
        closeRun();
    }

    // A screen reader listening, as Qt and the platform layer would report it.
    void listen(bool on)
    {
        fake.screenReader = on;
        listening = on ? &told : nullptr;
        fake.onAccessibleEvent = record;
    }
    std::vector<Told> toldAbout(QObject* object, QAccessible::Event type) const
    {
        std::vector<Told> out;
        for (const Told& t : told)
            if (t.object == object && t.type == type)
                out.push_back(t);
        return out;
    }
    QWidget* focus() const { return QApplication::focusWidget(); }
    void key(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(focus(), k, m); }

    std::vector<Told> told;
};

TEST_F(AccessibilityTest, EveryPictureButtonIsAButtonWithItsRussianName)
{
    const QList<PictureButton*> buttons = w->findChildren<PictureButton*>();
    std::map<QString, QString> seen;
    for (PictureButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        QAccessibleInterface* iface = accessible(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), b->isSwitch() ? QAccessible::CheckBox : QAccessible::Button);
        EXPECT_TRUE(iface->actionInterface() && iface->actionInterface()->actionNames().contains(
                                                    QAccessibleActionInterface::pressAction()));
        seen[b->objectName()] = iface->text(QAccessible::Name);
    }
    // Compared whole, so a button without a name, or a new button missing here, shows.
    EXPECT_EQ(seen, ExpectedNames);
}

// The display's text interface as a screen reader reads it: its text and its selection.
struct Reading {
    QString text;
    int selectionStart = 0, selectionEnd = 0;
    bool operator==(const Reading&) const = default;
};
inline void PrintTo(const Reading& r, std::ostream* out)
{
    *out << '"' << r.text.toStdString() << "\" selected " << r.selectionStart << '-'
         << r.selectionEnd;
}
Reading reading(QWidget* widget)
{
    QAccessibleTextInterface* text = accessible(widget)->textInterface();
    Reading r{text->text(0, text->characterCount())};
    if (text->selectionCount() > 0)
        text->selection(0, &r.selectionStart, &r.selectionEnd);
    return r;
}

TEST_F(AccessibilityTest, TheDisplayIsOneReadOnlyTextThatTellsEveryResult)
{
    // State: display 0, a screen reader listening. Action: 5 + 3 = through press actions.
    // Expected: the display, a read-only text named Дисплей, reads 8 and told the change.
    listen(true);
    QAccessibleInterface* display = accessible(w->lblDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::EditableText);
    EXPECT_EQ(display->text(QAccessible::Name), QString::fromUtf8("Дисплей"));
    EXPECT_TRUE(display->state().readOnly);
    EXPECT_TRUE(display->state().focusable);
    // The 0 at start reads as a result, so the focus at start reads it.
    EXPECT_EQ(reading(w->lblDisplay), (Reading{"0", 0, 1}));
    for (PictureButton* b : {w->picNumber[5], w->picOperator[1], w->picNumber[3]})
        press(b);
    QCoreApplication::processEvents();
    // Typed digits are no result: no selection, and nothing told (the reader echoes keys).
    EXPECT_EQ(reading(w->lblDisplay), (Reading{"3,"}));
    EXPECT_TRUE(toldAbout(w->lblDisplay, QAccessible::TextUpdated).empty());
    EXPECT_TRUE(toldAbout(w->lblDisplay, QAccessible::TextSelectionChanged).empty());
    press(w->picOperator[4]);
    QCoreApplication::processEvents();
    EXPECT_EQ(reading(w->lblDisplay), (Reading{"8", 0, 1}));
    // The label tells its new text itself (Qt's own text events, which the offscreen platform
    // does not send); the window adds no event, so the result is heard once, not again as a
    // selection ("… выделен").
    EXPECT_TRUE(toldAbout(w->lblDisplay, QAccessible::TextUpdated).empty());
    EXPECT_TRUE(toldAbout(w->lblDisplay, QAccessible::TextSelectionChanged).empty());

    // The grouped copy says the same later: it is no object of its own, only the display is.
    const QStringList children = childNames(w.get());
    EXPECT_TRUE(children.contains("lblDisplay"));
    EXPECT_FALSE(children.contains("lblDubl"));
    EXPECT_EQ(w->focusProxy(), w->lblDisplay);
    EXPECT_EQ(focus(), w->lblDisplay) << "the display has the window's focus at start";

    // The memory box reads out and tells what Запомнить stored.
    press(w->Picture3[0]);
    QAccessibleInterface* memory = accessible(w->Label1);
    EXPECT_EQ(memory->role(), QAccessible::EditableText);
    EXPECT_EQ(memory->text(QAccessible::Name), QString::fromUtf8("Память"));
    EXPECT_EQ(readOut(w->Label1), w->Label1->text());
    const std::vector<Told> stored = toldAbout(w->Label1, QAccessible::TextUpdated);
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].inserted, w->Label1->text());

    // Every other way a number comes is a result, told once as the whole text selected.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* display;
    };
    const Case cases[] = {
        {"recall", [&] { press(w->Picture3[1]); }, "8"},
        {"per cent",
         [&] {
             for (PictureButton* b : {w->picCancel, w->picNumber[5], w->picPercent, w->picNumber[8],
                                      w->picNumber[0], w->picOperator[4]})
                 press(b);
         },
         "4"},
        {"share",
         [&] {
             for (PictureButton* b :
                  {w->picCancel, w->picNumber[2], w->Picture4, w->picNumber[8], w->picOperator[4]})
                 press(b);
         },
         "25"},
        {"Pi", [&] { press(w->P); }, "3,14159265358979"},
        {"paste",
         [&] {
             fake.clipboard = "12,5";
             w->pasteClipboard();
         },
         "12,5"},
        {"a tape line dropped",
         [&] {
             // The newest number line that differs from the display.
             ui::TapeView* list = w->tapeWindow()->List1;
             for (int row = list->model()->rowCount() - 1; row >= 0; --row) {
                 const QString line = list->model()->index(row, 0).data().toString();
                 if (calc::Engine::isDroppableLine(line.toStdString()) &&
                     line.trimmed() != w->lblDisplay->displayText()) {
                     list->setCurrentIndex(list->model()->index(row, 0));
                     break;
                 }
             }
             w->lblDisplay_DragDrop(w->tapeWindow()->currentLine());
         },
         nullptr},
        {"C", [&] { press(w->picCancel); }, "0"},
        {"C again", [&] { press(w->picCancel); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        const QString before = w->lblDisplay->text();
        c.act();
        QCoreApplication::processEvents();
        const QString shown = w->lblDisplay->displayText();
        if (c.display) {
            EXPECT_EQ(shown, c.display);
        }
        EXPECT_EQ(reading(w->lblDisplay), (Reading{shown, 0, int(shown.size())}));
        // A result that leaves the text as it was is told by the window, as the label tells
        // nothing then.
        const std::vector<Told> inserts = toldAbout(w->lblDisplay, QAccessible::TextInserted);
        ASSERT_EQ(inserts.size(), shown == before ? 1u : 0u);
        if (!inserts.empty()) {
            EXPECT_EQ(inserts[0].inserted, shown);
        }
        EXPECT_TRUE(toldAbout(w->lblDisplay, QAccessible::TextUpdated).empty());
        EXPECT_TRUE(toldAbout(w->lblDisplay, QAccessible::TextSelectionChanged).empty());
    }

    // Without a screen reader nothing is sent, and the text is still there when one asks.
    listen(false);
    told.clear();
    press(w->picCancel);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(readOut(w->lblDisplay), "0");
}

TEST_F(AccessibilityTest, TabGoesThroughTheKeypadRowsThenTheFunctionsAndSpacePresses)
{
    // From the display: the keypad row by row, the function keys, the memory box, the
    // description box and its button, the switches, and round to the display again.
    QStringList order;
    for (int tabs = 0; tabs < 40; ++tabs) {
        key(Qt::Key_Tab);
        if (focus() == w->lblDisplay)
            break;
        order << focus()->objectName();
    }
    EXPECT_EQ(order, QStringList({"picNumber(7)",
                                  "picNumber(8)",
                                  "picNumber(9)",
                                  "picCancel",
                                  "picCancelEntry",
                                  "picNumber(4)",
                                  "picNumber(5)",
                                  "picNumber(6)",
                                  "picOperator(0)",
                                  "picOperator(1)",
                                  "picNumber(1)",
                                  "picNumber(2)",
                                  "picNumber(3)",
                                  "picOperator(2)",
                                  "picOperator(3)",
                                  "picNumber(0)",
                                  "P",
                                  "picDecimal",
                                  "picOperator(4)",
                                  "picPercent",
                                  "Picture6",
                                  "Picture2",
                                  "Picture1",
                                  "Picture4",
                                  "Picture3(0)",
                                  "Picture3(1)",
                                  "Label1",
                                  "Text1",
                                  "Picture5",
                                  "Image3(0)",
                                  "Image6(0)"}));

    // A focused button shows a ring.
    const QImage plain = w->picNumber[7]->grab().toImage();
    w->picNumber[7]->setFocus();
    EXPECT_NE(w->picNumber[7]->grab().toImage(), plain);

    // Space presses the focused button; Enter stays "=" wherever the focus is.
    key(Qt::Key_Space);
    w->picOperator[2]->setFocus();
    key(Qt::Key_Space);
    w->picNumber[6]->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(w->lblDisplay->text(), "6,");
    key(Qt::Key_Return);
    EXPECT_EQ(w->lblDisplay->text(), "42");
    EXPECT_EQ(focus(), w->picNumber[6]);
}

TEST_F(AccessibilityTest, EachSwitchIsOneCheckableObjectThatTellsItsFlip)
{
    listen(true);
    // At start the windows are docked (on) and not on top (off); the picture lying under its
    // partner is no object of its own.
    const QStringList children = childNames(w.get());
    for (const char* name : {"Image3(0)", "Image6(0)"})
        EXPECT_TRUE(children.contains(name)) << name;
    for (const char* name : {"Image3(1)", "Image6(1)"})
        EXPECT_FALSE(children.contains(name)) << name;
    struct Case {
        PictureButton* holder;
        bool onAtStart;
    };
    for (const Case& c : {Case{w->Image3[0], true}, Case{w->Image6[0], false}}) {
        SCOPED_TRACE(c.holder->objectName().toStdString());
        QAccessibleInterface* iface = accessible(c.holder);
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_EQ(bool(iface->state().checked), c.onAtStart);
        EXPECT_FALSE(iface->state().invisible);

        EXPECT_EQ(iface->role(), QAccessible::CheckBox);
        const QString nameAtStart = iface->text(QAccessible::Name);

        // Pressed through the screen reader: the picture that shows acts, the switch flips
        // and says so once, now named after the other picture.
        told.clear();
        press(c.holder);
        EXPECT_EQ(bool(iface->state().checked), !c.onAtStart);
        EXPECT_NE(iface->text(QAccessible::Name), nameAtStart);
        EXPECT_EQ(iface->text(QAccessible::Name), c.holder->shownFace()->accessibleName());
        const std::vector<Told> flips = toldAbout(c.holder, QAccessible::StateChanged);
        ASSERT_EQ(flips.size(), 1u);
        EXPECT_TRUE(flips[0].changed.checked);

        // Space on the focused switch flips it back, and the focus stays on it.
        c.holder->setFocus();
        key(Qt::Key_Space);
        EXPECT_EQ(bool(iface->state().checked), c.onAtStart);
        EXPECT_EQ(iface->text(QAccessible::Name), nameAtStart);
        // The stay-on-top flag made the window anew: the focus is back on the switch there.
        EXPECT_EQ(w->focusWidget(), c.holder);
    }
    EXPECT_EQ(w->OnTopState, 2) << "on top, then back to normal";
}

TEST_F(AccessibilityTest, TheTapeIsAListOfItsLinesThatTellsNewLinesAndTheCurrentOne)
{
    ui::spisok* tape = w->tapeWindow();
    ui::TapeView* list = tape->List1;
    QAccessibleInterface* iface = accessible(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8("Счет"));
    EXPECT_EQ(accessible(tape)->role(), QAccessible::Window);

    // State: a screen reader listening. Action: 2 + 3 =. Expected: each new line is told as
    // rows inserted at the end, and every row reads its line.
    listen(true);
    const int before = iface->childCount();
    for (PictureButton* b :
         {w->picNumber[2], w->picOperator[1], w->picNumber[3], w->picOperator[4]})
        press(b);
    const int after = iface->childCount();
    ASSERT_EQ(after, list->model()->rowCount());
    ASSERT_GT(after, before);
    const std::vector<Told> inserted = toldAbout(list, QAccessible::TableModelChanged);
    ASSERT_FALSE(inserted.empty());
    EXPECT_EQ(inserted.front().firstRow, before);
    EXPECT_EQ(inserted.back().lastRow, after - 1);
    for (int row = 0; row < after; ++row) {
        QAccessibleInterface* item = iface->child(row);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name), list->model()->index(row, 0).data().toString());
        EXPECT_EQ(item->parent(), iface);
        EXPECT_EQ(iface->indexOfChild(item), row);
    }
    EXPECT_EQ(iface->child(after), nullptr);

    // The user moves to a line: it is current, selected and focused, and the move is told.
    tape->show();
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    list->setFocus();
    told.clear();
    const int row = after - 2;
    list->setCurrentIndex(list->model()->index(row, 0));
    const QAccessible::State state = iface->child(row)->state();
    EXPECT_TRUE(state.selected);
    EXPECT_TRUE(state.focused);
    EXPECT_FALSE(iface->child(after - 1)->state().selected);
    const std::vector<Told> moves = toldAbout(list, QAccessible::Focus);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].child, row);
    EXPECT_EQ(toldAbout(list, QAccessible::SelectionAdd).size(), 1u);

    // A clearing leaves no row standing for a line that is gone.
    tape->Clear_Click();
    EXPECT_EQ(iface->childCount(), list->model()->rowCount());
    if (iface->childCount() > 0) {
        EXPECT_EQ(iface->child(0)->text(QAccessible::Name),
                  list->model()->index(0, 0).data().toString());
    }
}

TEST_F(AccessibilityTest, TheTapeStartsAtItsNewestLineAndARowsPressUsesIt)
{
    ui::spisok* tape = w->tapeWindow();
    ui::TapeView* list = tape->List1;
    for (PictureButton* b :
         {w->picNumber[4], w->picOperator[1], w->picNumber[5], w->picOperator[4]})
        press(b);
    tape->show();
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    const auto newest = [list] { return list->model()->rowCount() - 1; };

    // From the keyboard, the list takes the focus on its newest line.
    w->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w.get()));
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), newest());

    // A line the user chose stays current when the focus comes back, until a new line comes.
    int chosen = newest();
    while (chosen > 0 && list->model()->index(chosen, 0).data().toString().trimmed() != "4,")
        --chosen;
    list->setCurrentIndex(list->model()->index(chosen, 0));
    tape->Find_Open();
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), chosen);
    tape->Find_Close();
    press(w->picNumber[7]);
    press(w->picOperator[4]);
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    tape->Find_Open();
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), newest());

    // A miss shows "Не найдено" as a notification, which a screen reader says as it shows.
    QAccessibleInterface* miss = accessible(tape->FindLine->missLabel());
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->role(), QAccessible::Notification);
    EXPECT_EQ(miss->text(QAccessible::Name), QString::fromUtf8("Не найдено"));
    tape->Find_Close();

    // A row's press action takes its line to the display, as Enter on it does.
    QAccessibleInterface* row = accessible(list)->child(chosen);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->actionInterface(), nullptr);
    EXPECT_EQ(row->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w->lblDisplay->displayText(), "4,");
}

// Every focus told to the screen reader, in the order told.
std::vector<std::pair<QObject*, int>> focusesTold;
void recordFocus(QAccessibleEvent* event)
{
    if (event->type() == QAccessible::Focus)
        focusesTold.emplace_back(event->object(), event->child());
}

TEST_F(AccessibilityTest, TheTapeTellsItsCurrentLineOnceTheListHasTheFocus)
{
    // State: a tape with lines, a screen reader listening. Action: F6 from the main window;
    // then the focus back into the list from the find line, with no new line. Expected: the
    // current line is the last focus told, and it is told once the list has the focus, after
    // Qt's own focus event for the list (which Qt sends when setFocus has delivered the focus
    // in): a screen reader reads the last focus it hears, the line and not the list.
    for (PictureButton* b :
         {w->picNumber[4], w->picOperator[1], w->picNumber[5], w->picOperator[4]})
        press(b);
    ui::spisok* tape = w->tapeWindow();
    ui::TapeView* list = tape->List1;
    ASSERT_TRUE(tape->isVisible());
    const std::pair<QObject*, int> newest{list, list->model()->rowCount() - 1};
    fake.screenReader = true;
    fake.onAccessibleEvent = recordFocus;
    focusesTold.clear();

    key(Qt::Key_F6);
    ASSERT_TRUE(waitForActive(tape));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !focusesTold.empty() && focusesTold.back() == newest; }, 2000));

    tape->Find_Open();
    ASSERT_FALSE(list->hasFocus());
    focusesTold.clear();
    list->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focusesTold.empty()) << "nothing told while the focus comes in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !focusesTold.empty(); }, 2000));
    const std::vector<std::pair<QObject*, int>> once = {newest};
    EXPECT_EQ(focusesTold, once);
    tape->Find_Close();
    fake.screenReader = false;
}

TEST_F(AccessibilityTest, WindowsAndDialogsSayWhatTheyAre)
{
    QAccessibleInterface* main = accessible(w.get());
    EXPECT_EQ(main->role(), QAccessible::Window);

    // The root dialog: a dialog whose index box is labelled by its prompt and whose compute
    // button takes the focus with Tab.
    press(w->picNumber[9]);
    press(w->Picture1);
    ui::PickDialog* dialog = ui::PickDialog::openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(accessible(dialog)->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible(dialog)->text(QAccessible::Description), QString::fromUtf8("Число 9"));
    const auto labels = accessible(dialog->Combo1)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name),
              QString::fromUtf8("Выберите показатель корня"));
    EXPECT_TRUE(accessible(dialog->Picture1)->state().focusable);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    dialog->Combo1->setFocus();
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), dialog->Picture1);
    // Space computes the root of 9. While a screen reader listens, the display takes the focus
    // back and tells the result after it (said while the dialog had the focus, it is not heard).
    listen(true);
    QTest::keyClick(dialog->Picture1, Qt::Key_Space);
    EXPECT_EQ(w->lblDisplay->text(), "3");
    w->activateWindow();
    QTRY_COMPARE(focus(), w->lblDisplay);
    QTRY_COMPARE(toldAbout(w->lblDisplay, QAccessible::TextInserted).size(), 1u);
    EXPECT_EQ(toldAbout(w->lblDisplay, QAccessible::TextInserted)[0].inserted, "3");
    listen(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The about window has its own name and ends with the focus on OK.
    w->openAbout();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(accessible(about)->role(), QAccessible::Dialog);
    // The home page and the mail address are links that a press action follows.
    for (QLabel* link : {about->Label1, about->Label2}) {
        SCOPED_TRACE(link->objectName().toStdString());
        QAccessibleInterface* iface = accessible(link);
        EXPECT_EQ(iface->role(), QAccessible::Link);
        EXPECT_EQ(iface->text(QAccessible::Name), link->text().trimmed());
        press(link);
    }
    ASSERT_EQ(fake.openedUrls.size(), 2u);
    EXPECT_EQ(fake.openedUrls[0].scheme(), "http");
    EXPECT_EQ(fake.openedUrls[1].scheme(), "mailto");
    EXPECT_EQ(accessible(about)->text(QAccessible::Name), QString::fromUtf8("О программе"));
    EXPECT_NE(accessible(about)->text(QAccessible::Name), main->text(QAccessible::Name));
    ASSERT_TRUE(QTest::qWaitFor([&] { return about->cmdOK->isVisible(); }, 15000));
    EXPECT_EQ(about->focusWidget(), about->cmdOK);
}

TEST_F(AccessibilityTest, AboutWindowReadsItsVersionAndItsLinksAreReachedWithTab)
{
    // State: the about window at its end, OK focused. Action: Tab round, Enter and Space on
    // each link. Expected: the title and the version read as one label (a screen reader reading
    // a dialog out skips labels of one or two words); Tab reaches both links, each underlined
    // while it has the focus; Enter and Space follow the link, and Enter on OK still closes.
    w->openAbout();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(accessible(about->lblTitle)->text(QAccessible::Name),
              about->lblTitle->text() + ' ' + about->lblVersion->text());
    EXPECT_TRUE(about->lblVersion->text().contains("Version"));
    EXPECT_TRUE(childNames(about).contains("lblTitle"));
    EXPECT_FALSE(childNames(about).contains("lblVersion")) << "no object of its own";
    for (QTimer* timer : {about->Timer1, about->Timer2, about->Timer3, about->FinaleTimer})
        timer->stop();
    for (QWidget* shown : std::initializer_list<QWidget*>{about->Label2, about->Label5,
                                                          about->cmdSysInfo, about->cmdOK})
        shown->show();
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    about->cmdOK->setFocus();
    std::vector<QWidget*> round;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        round.push_back(focus());
        if (focus() == about->Label1 || focus() == about->Label2) {
            EXPECT_TRUE(focus()->font().underline()) << "a focused link is underlined";
        }
    }
    const std::vector<QWidget*> expected = {about->cmdSysInfo, about->Label1, about->Label2,
                                            about->cmdOK};
    EXPECT_EQ(round, expected);
    EXPECT_FALSE(about->Label1->font().underline()) << "underlined only while focused";

    for (QLabel* link : {about->Label1, about->Label2}) {
        link->setFocus();
        key(Qt::Key_Return);
        key(Qt::Key_Space);
    }
    ASSERT_EQ(fake.openedUrls.size(), 4u);
    EXPECT_EQ(fake.openedUrls[0], fake.openedUrls[1]);
    EXPECT_EQ(fake.openedUrls[0].scheme(), "http");
    EXPECT_EQ(fake.openedUrls[3].scheme(), "mailto");
    ASSERT_EQ(shownAboutWindow(), about) << "following a link leaves the window open";

    about->cmdOK->setFocus();
    key(Qt::Key_Return);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(shownAboutWindow(), nullptr);
}

TEST_F(AccessibilityTest, IndexBoxIsAComboBoxThatSaysItsIndex)
{
    // State: the root dialog with the keyboard in its index box. Action: arrows, keys that
    // change nothing. Expected: a combo box without an edit part, labelled by its prompt, whose
    // name and text are the index, the text selected whole; each new index is told as inserted
    // text (what Orca speaks of a selected text), and keys that change nothing tell nothing.
    press(w->picNumber[9]);
    press(w->Picture1);
    ui::PickDialog* dialog = ui::PickDialog::openDialog();
    ASSERT_NE(dialog, nullptr);
    QComboBox* box = dialog->Combo1;
    QAccessibleInterface* iface = accessible(box);
    EXPECT_EQ(iface->role(), QAccessible::ComboBox);
    EXPECT_FALSE(iface->state().editable);
    EXPECT_TRUE(iface->state().expandable);
    EXPECT_EQ(iface->text(QAccessible::Name), "2");
    EXPECT_EQ(iface->text(QAccessible::Value), "2");
    EXPECT_EQ(readOut(box), "2");
    QAccessibleTextInterface* text = iface->textInterface();
    ASSERT_NE(text, nullptr);
    int start = -1, end = -1;
    ASSERT_EQ(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 1)) << "the value selected whole";
    text->attributes(0, &start, &end);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 1)) << "one run over the whole value";
    const auto labels = iface->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name),
              QString::fromUtf8("Выберите показатель корня"));

    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    box->setFocus();
    listen(true);
    for (Qt::Key k :
         {Qt::Key_Down, Qt::Key_Right, Qt::Key_Home, Qt::Key_End, Qt::Key_PageDown, Qt::Key_Up})
        QTest::keyClick(box, k);
    QTest::keyClicks(box, "9 x");
    QTest::keyClick(box, Qt::Key_Left);
    QTest::keyClick(box, Qt::Key_Left);
    QStringList inserted;
    for (const Told& t : toldAbout(box, QAccessible::TextInserted))
        inserted << t.inserted;
    EXPECT_EQ(inserted, QStringList({"3", "4", "3", "2"}));
    EXPECT_TRUE(toldAbout(box, QAccessible::TextRemoved).empty());
    EXPECT_EQ(readOut(box), "2");

    // The press action opens the list, as Alt+Down does.
    ASSERT_NE(iface->actionInterface(), nullptr);
    iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_TRUE(box->view()->isVisible());
    EXPECT_TRUE(iface->state().expanded);
    box->hidePopup();
}

// The main keyboard's keys for the four operators and "=", with and without a screen reader.
TEST_F(AccessibilityTest, MainKeyboardOperatorsWorkWhileAScreenReaderListens)
{
    struct Case {
        bool screenReader;
        Qt::Key op;
        Qt::KeyboardModifiers mods;
        Qt::Key equals;
        const char* display; // after 8, the operator, 2, "="
    };
    const Case cases[] = {
        {true, Qt::Key_Plus, Qt::ShiftModifier, Qt::Key_Equal, "10"},
        {true, Qt::Key_Minus, {}, Qt::Key_Equal, "6"},
        {true, Qt::Key_Asterisk, Qt::ShiftModifier, Qt::Key_Return, "16"},
        {true, Qt::Key_Slash, {}, Qt::Key_Equal, "4"},
        // Without one the program leaves them unmapped: 8 and 2 make one number.
        {false, Qt::Key_Plus, Qt::ShiftModifier, Qt::Key_Return, "82,"},
        {false, Qt::Key_Slash, {}, Qt::Key_Return, "82,"},
        {false, Qt::Key_Minus, {}, Qt::Key_Equal, "82,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.op).toString().toStdString());
        SCOPED_TRACE(c.screenReader);
        fake.screenReader = c.screenReader;
        key(Qt::Key_Escape);
        QTest::keyClicks(focus(), "8");
        key(c.op, c.mods);
        QTest::keyClicks(focus(), "2");
        key(c.equals);
        EXPECT_EQ(w->lblDisplay->text(), c.display);
    }

    // Shift+"=" let go after Shift comes as "=": the release still ends a "+", not a "=".
    fake.screenReader = true;
    key(Qt::Key_Escape);
    QTest::keyClicks(focus(), "8");
    constexpr quint32 scanCode = 21;
    QKeyEvent plus(QEvent::KeyPress, Qt::Key_Plus, Qt::ShiftModifier, scanCode, 0, 0, "+");
    QApplication::sendEvent(focus(), &plus);
    QKeyEvent equal(QEvent::KeyRelease, Qt::Key_Equal, Qt::NoModifier, scanCode, 0, 0, "=");
    QApplication::sendEvent(focus(), &equal);
    QTest::keyClicks(focus(), "2");
    key(Qt::Key_Return);
    EXPECT_EQ(w->lblDisplay->text(), "10");
}

} // namespace
