// What a screen reader sees, hears and can do, through Qt's accessibility interfaces: every
// picture button is a push button with a Russian name, a press action and its key, and takes
// the focus with Tab; the display and the memory are read-only texts; every result is said
// once wherever the window's focus is, and so are the memory, a refused paste and the operator
// hint; the tape is a list of its lines whose find says the line found; a switch is one
// checkable object with one name; menus tell their items' state and keys; windows and dialogs
// say what they are.

#include "fake_platform.h"
#include "main_window_fixture.h"
#include "ui/about/oproge.h"
#include "ui/dialogs/pick_dialog.h"
#include "ui/main/display_label.h"
#include "ui/main/frmcalc.h"
#include "ui/main/preferences.h"
#include "ui/tape/spisok.h"
#include "ui/tape/tape_drag.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_view.h"
#include "window_helpers.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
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
    // A switch keeps the name of its first picture whichever shows ("Разделить формы" shows
    // at start, while docked); the other picture is no object of its own.
    {"Image3(0)", "Склеить формы"},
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
    std::map<QString, QStringList> keys;
    for (PictureButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        QAccessibleInterface* iface = accessible(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), b->isSwitch() ? QAccessible::CheckBox : QAccessible::Button);
        EXPECT_TRUE(iface->actionInterface() && iface->actionInterface()->actionNames().contains(
                                                    QAccessibleActionInterface::pressAction()));
        seen[b->objectName()] = iface->text(QAccessible::Name);
        if (!b->isSwitch() && b != controls(w).Image5)
            keys[b->objectName()] = iface->actionInterface()->keyBindingsForAction(
                QAccessibleActionInterface::pressAction());
    }
    // Compared whole, so a button without a name, or a new button missing here, shows.
    EXPECT_EQ(seen, ExpectedNames);
    // The keys that press a button beyond its own digit or sign are its press action's key
    // binding, as GTK writes an accelerator (what Orca reads and says after the name).
    const std::map<QString, QStringList> withKeys = {
        {"picCancel", {";;Escape"}},
        {"picCancelEntry", {";;Delete"}},
        {"Picture6", {";;BackSpace"}},
        {"picOperator(4)", {";;Return"}},
    };
    for (const auto& [name, bindings] : keys) {
        const auto expected = withKeys.find(name);
        EXPECT_EQ(bindings, expected == withKeys.end() ? QStringList() : expected->second)
            << name.toStdString();
    }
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
    // State: display 0, focused, a screen reader listening. Action: 5 + 3 = through press
    // actions. Expected: the display, a read-only text named Дисплей, reads 8, selected whole,
    // and told it once as inserted text.
    listen(true);
    QAccessibleInterface* display = accessible(controls(w).lblDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::EditableText);
    EXPECT_EQ(display->text(QAccessible::Name), QString::fromUtf8("Дисплей"));
    EXPECT_TRUE(display->state().readOnly);
    EXPECT_TRUE(display->state().focusable);
    // The 0 at start reads as a result, so the focus at start reads it.
    EXPECT_EQ(reading(controls(w).lblDisplay), (Reading{"0", 0, 1}));
    for (PictureButton* b :
         {controls(w).picNumber[5], controls(w).picOperator[1], controls(w).picNumber[3]})
        press(b);
    QCoreApplication::processEvents();
    // Typed digits are no result: no selection, and nothing told (the reader echoes keys).
    EXPECT_EQ(reading(controls(w).lblDisplay), (Reading{"3,"}));
    EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextUpdated).empty());
    EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextSelectionChanged).empty());
    press(controls(w).picOperator[4]);
    QCoreApplication::processEvents();
    EXPECT_EQ(reading(controls(w).lblDisplay), (Reading{"8", 0, 1}));
    // An insert alone: a removal would be heard as such, a selection event as "… выделен".
    const std::vector<Told> result = toldAbout(controls(w).lblDisplay, QAccessible::TextInserted);
    ASSERT_EQ(result.size(), 1u);
    EXPECT_EQ(result[0].inserted, "8");
    EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextUpdated).empty());
    EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextSelectionChanged).empty());

    // The grouped copy says the same later: it is no object of its own, only the display is.
    const QStringList children = childNames(w.get());
    EXPECT_TRUE(children.contains("lblDisplay"));
    EXPECT_FALSE(children.contains("lblDubl"));
    EXPECT_EQ(w->focusProxy(), controls(w).lblDisplay);
    EXPECT_EQ(focus(), controls(w).lblDisplay) << "the display has the window's focus at start";

    // The memory box reads out what Запомнить stored.
    press(controls(w).Picture3[0]);
    QAccessibleInterface* memory = accessible(controls(w).Label1);
    EXPECT_EQ(memory->role(), QAccessible::EditableText);
    EXPECT_EQ(memory->text(QAccessible::Name), QString::fromUtf8("Память"));
    EXPECT_EQ(readOut(controls(w).Label1), controls(w).Label1->text());

    // Every other way a number comes is a result, told once as the whole text selected, also
    // when the text stays as it was.
    struct Case {
        const char* what;
        std::function<void()> act;
        const char* display;
    };
    const Case cases[] = {
        {"recall", [&] { press(controls(w).Picture3[1]); }, "8"},
        {"per cent",
         [&] {
             for (PictureButton* b :
                  {controls(w).picCancel, controls(w).picNumber[5], controls(w).picPercent,
                   controls(w).picNumber[8], controls(w).picNumber[0], controls(w).picOperator[4]})
                 press(b);
         },
         "4"},
        {"share",
         [&] {
             for (PictureButton* b :
                  {controls(w).picCancel, controls(w).picNumber[2], controls(w).Picture4,
                   controls(w).picNumber[8], controls(w).picOperator[4]})
                 press(b);
         },
         "25"},
        {"Pi", [&] { press(controls(w).P); }, "3,14159265358979"},
        {"paste",
         [&] {
             fake.clipboard = "12,5";
             QTest::keyClick(w.get(), Qt::Key_V, Qt::ControlModifier);
         },
         "12,5"},
        {"a tape line dropped",
         [&] {
             // The newest number line that differs from the display.
             ui::TapeView* list = controls(tapeWindow(w)).List1;
             for (int row = list->model()->rowCount() - 1; row >= 0; --row) {
                 const QString line = list->model()->index(row, 0).data().toString();
                 if (calc::Engine::isDroppableLine(line.toStdString()) &&
                     line.trimmed() != controls(w).lblDisplay->displayText()) {
                     list->setCurrentIndex(list->model()->index(row, 0));
                     break;
                 }
             }
             // Dropped as a drag of it ends, with the data the tape's drag carries.
             const std::unique_ptr<QMimeData> data(ui::tapeLineData(tapeWindow(w)->currentLine()));
             dropOn(controls(w).lblDisplay, data.get());
         },
         nullptr},
        {"C", [&] { press(controls(w).picCancel); }, "0"},
        {"C again", [&] { press(controls(w).picCancel); }, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        told.clear();
        c.act();
        QCoreApplication::processEvents();
        const QString shown = controls(w).lblDisplay->displayText();
        if (c.display) {
            EXPECT_EQ(shown, c.display);
        }
        EXPECT_EQ(reading(controls(w).lblDisplay), (Reading{shown, 0, int(shown.size())}));
        const std::vector<Told> inserts =
            toldAbout(controls(w).lblDisplay, QAccessible::TextInserted);
        ASSERT_EQ(inserts.size(), 1u);
        EXPECT_EQ(inserts[0].inserted, shown);
        EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextUpdated).empty());
        EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextSelectionChanged).empty());
    }

    // Without a screen reader nothing is sent, and the text is still there when one asks.
    listen(false);
    told.clear();
    press(controls(w).picCancel);
    EXPECT_TRUE(told.empty());
    EXPECT_EQ(readOut(controls(w).lblDisplay), "0");
}

TEST_F(AccessibilityTest, TabGoesThroughTheKeypadRowsThenTheFunctionsAndSpacePresses)
{
    // From the display: the keypad row by row, the function keys, the memory box, the
    // description box and its button, the switches, and round to the display again.
    QStringList order;
    for (int tabs = 0; tabs < 40; ++tabs) {
        key(Qt::Key_Tab);
        if (focus() == controls(w).lblDisplay)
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
    const QImage plain = controls(w).picNumber[7]->grab().toImage();
    controls(w).picNumber[7]->setFocus();
    EXPECT_NE(controls(w).picNumber[7]->grab().toImage(), plain);

    // Space presses the focused button; Enter stays "=" wherever the focus is.
    key(Qt::Key_Space);
    controls(w).picOperator[2]->setFocus();
    key(Qt::Key_Space);
    controls(w).picNumber[6]->setFocus();
    key(Qt::Key_Space);
    EXPECT_EQ(controls(w).lblDisplay->text(), "6,");
    key(Qt::Key_Return);
    EXPECT_EQ(controls(w).lblDisplay->text(), "42");
    EXPECT_EQ(focus(), controls(w).picNumber[6]);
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
    for (const Case& c : {Case{controls(w).Image3[0], true}, Case{controls(w).Image6[0], false}}) {
        SCOPED_TRACE(c.holder->objectName().toStdString());
        QAccessibleInterface* iface = accessible(c.holder);
        EXPECT_TRUE(iface->state().checkable);
        EXPECT_EQ(bool(iface->state().checked), c.onAtStart);
        EXPECT_FALSE(iface->state().invisible);

        EXPECT_EQ(iface->role(), QAccessible::CheckBox);
        const QString nameAtStart = iface->text(QAccessible::Name);

        // Pressed through the screen reader: the picture that shows acts, the other picture
        // shows now, and the switch flips and says so once; its name stays.
        told.clear();
        PictureButton* shownBefore = c.holder->shownFace();
        press(c.holder);
        EXPECT_EQ(bool(iface->state().checked), !c.onAtStart);
        EXPECT_NE(c.holder->shownFace(), shownBefore);
        EXPECT_EQ(iface->text(QAccessible::Name), nameAtStart);
        const std::vector<Told> flips = toldAbout(c.holder, QAccessible::StateChanged);
        ASSERT_EQ(flips.size(), 1u);
        EXPECT_TRUE(flips[0].changed.checked);
        EXPECT_TRUE(toldAbout(c.holder, QAccessible::NameChanged).empty());

        // Space on the focused switch flips it back, and the focus stays on it.
        c.holder->setFocus();
        key(Qt::Key_Space);
        EXPECT_EQ(bool(iface->state().checked), c.onAtStart);
        EXPECT_EQ(iface->text(QAccessible::Name), nameAtStart);
        // The stay-on-top flag made the window anew: the focus is back on the switch there.
        EXPECT_EQ(w->focusWidget(), c.holder);
    }
    EXPECT_EQ(onTopState(w), OnTop::Off) << "on top, then back to normal";
}

TEST_F(AccessibilityTest, TheTapeIsAListOfItsLinesThatTellsNewLinesAndTheCurrentOne)
{
    ui::spisok* tape = tapeWindow(w);
    ui::TapeView* list = controls(tape).List1;
    QAccessibleInterface* iface = accessible(list);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->role(), QAccessible::List);
    EXPECT_EQ(iface->text(QAccessible::Name), QString::fromUtf8("Счет"));
    EXPECT_EQ(accessible(tape)->role(), QAccessible::Window);

    // State: a screen reader listening. Action: 2 + 3 =. Expected: each new line is told as
    // rows inserted at the end, and every row reads its line.
    listen(true);
    const int before = iface->childCount();
    for (PictureButton* b : {controls(w).picNumber[2], controls(w).picOperator[1],
                             controls(w).picNumber[3], controls(w).picOperator[4]})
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
    const int row = after - 3; // "=": the list stands on the result below it already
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
    controls(tape).Clear->trigger();
    EXPECT_EQ(iface->childCount(), list->model()->rowCount());
    if (iface->childCount() > 0) {
        EXPECT_EQ(iface->child(0)->text(QAccessible::Name),
                  list->model()->index(0, 0).data().toString());
    }
}

TEST_F(AccessibilityTest, TheTapeStartsAtItsNewestLineAndARowsPressUsesIt)
{
    ui::spisok* tape = tapeWindow(w);
    ui::TapeView* list = controls(tape).List1;
    for (PictureButton* b : {controls(w).picNumber[4], controls(w).picOperator[1],
                             controls(w).picNumber[5], controls(w).picOperator[4]})
        press(b);
    tape->show();
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    // The newest result, above the asterisks that close it.
    const auto newest = [list] { return list->model()->rowCount() - 2; };

    // From the keyboard, the list takes the focus on its newest result, chosen by nobody.
    w->activateWindow();
    ASSERT_TRUE(waitForActive(w.get()));
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), newest());
    EXPECT_EQ(list->chosenRow(), -1);

    // A line the user chose stays current when the focus comes back, until a new line comes.
    int chosen = newest();
    while (chosen > 0 && list->model()->index(chosen, 0).data().toString().trimmed() != "4,")
        --chosen;
    list->setCurrentIndex(list->model()->index(chosen, 0));
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), chosen);
    QTest::keyClick(controls(tape).FindLine, Qt::Key_Escape);
    press(controls(w).picNumber[7]);
    press(controls(w).picOperator[4]);
    tape->activateWindow();
    ASSERT_TRUE(waitForActive(tape));
    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    list->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(list->currentIndex().row(), newest());

    // A miss shows "Не найдено" as a notification, which a screen reader says as it shows.
    QAccessibleInterface* miss = accessible(controls(tape).FindLine->missLabel());
    ASSERT_NE(miss, nullptr);
    EXPECT_EQ(miss->role(), QAccessible::Notification);
    EXPECT_EQ(miss->text(QAccessible::Name), QString::fromUtf8("Не найдено"));
    QTest::keyClick(controls(tape).FindLine, Qt::Key_Escape);

    // A row's press action takes its line to the display, as Enter on it does.
    QAccessibleInterface* row = accessible(list)->child(chosen);
    ASSERT_NE(row, nullptr);
    ASSERT_NE(row->actionInterface(), nullptr);
    EXPECT_EQ(row->actionInterface()->actionNames(),
              QStringList{QAccessibleActionInterface::pressAction()});
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(controls(w).lblDisplay->displayText(), "4,");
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
    for (PictureButton* b : {controls(w).picNumber[4], controls(w).picOperator[1],
                             controls(w).picNumber[5], controls(w).picOperator[4]})
        press(b);
    ui::spisok* tape = tapeWindow(w);
    ui::TapeView* list = controls(tape).List1;
    ASSERT_TRUE(tape->isVisible());
    const std::pair<QObject*, int> newest{list, list->model()->rowCount() - 2}; // the result
    fake.screenReader = true;
    fake.onAccessibleEvent = recordFocus;
    focusesTold.clear();

    key(Qt::Key_F6);
    ASSERT_TRUE(waitForActive(tape));
    EXPECT_TRUE(QTest::qWaitFor([&] { return list->hasFocus(); }, 2000));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !focusesTold.empty() && focusesTold.back() == newest; }, 2000));

    QTest::keyClick(list, Qt::Key_F, Qt::ControlModifier);
    ASSERT_FALSE(list->hasFocus());
    focusesTold.clear();
    list->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(focusesTold.empty()) << "nothing told while the focus comes in";
    EXPECT_TRUE(QTest::qWaitFor([&] { return !focusesTold.empty(); }, 2000));
    const std::vector<std::pair<QObject*, int>> once = {newest};
    EXPECT_EQ(focusesTold, once);
    QTest::keyClick(controls(tape).FindLine, Qt::Key_Escape);
    fake.screenReader = false;
}

TEST_F(AccessibilityTest, WindowsAndDialogsSayWhatTheyAre)
{
    QAccessibleInterface* main = accessible(w.get());
    EXPECT_EQ(main->role(), QAccessible::Window);

    // The root dialog: a dialog whose index box is labelled by its prompt and whose compute
    // button takes the focus with Tab.
    press(controls(w).picNumber[9]);
    press(controls(w).Picture1);
    ui::PickDialog* dialog = ui::PickDialog::openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(accessible(dialog)->role(), QAccessible::Dialog);
    EXPECT_EQ(accessible(dialog)->text(QAccessible::Description), QString::fromUtf8("Число 9"));
    const auto labels = accessible(controls(dialog).Combo1)->relations(QAccessible::Label);
    ASSERT_EQ(labels.size(), 1);
    EXPECT_EQ(labels[0].first->text(QAccessible::Name),
              QString::fromUtf8("Выберите показатель корня"));
    EXPECT_TRUE(accessible(controls(dialog).Picture1)->state().focusable);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    controls(dialog).Combo1->setFocus();
    QTest::keyClick(focus(), Qt::Key_Tab);
    EXPECT_EQ(focus(), controls(dialog).Picture1);
    // Space computes the root of 9. While a screen reader listens, the display takes the focus
    // back, and its reading says the result (3, selected): told once more, it was heard twice.
    listen(true);
    QTest::keyClick(controls(dialog).Picture1, Qt::Key_Space);
    EXPECT_EQ(controls(w).lblDisplay->text(), "3");
    w->activateWindow();
    QTRY_COMPARE(focus(), controls(w).lblDisplay);
    EXPECT_EQ(reading(controls(w).lblDisplay), (Reading{"3", 0, 1}));
    QTest::qWait(50);
    EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextInserted).empty());
    listen(false);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // The about window has its own name and ends with the focus on OK.
    controls(w).proga->trigger();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    const AboutControls a = controls(about);
    EXPECT_EQ(accessible(about)->role(), QAccessible::Dialog);
    // The home page and the mail address are links that a press action follows.
    for (QLabel* link : {a.Label1, a.Label2}) {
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return a.cmdOK->isVisible(); }, 15000));
    EXPECT_EQ(about->focusWidget(), a.cmdOK);
}

TEST_F(AccessibilityTest, AboutWindowReadsItsVersionAndItsLinksAreReachedWithTab)
{
    // State: the about window at its end, OK focused. Action: Tab round, Enter and Space on
    // each link. Expected: the title and the version read as one label (a screen reader reading
    // a dialog out skips labels of one or two words); Tab reaches both links, each underlined
    // while it has the focus; Enter and Space follow the link, and Enter on OK still closes.
    controls(w).proga->trigger();
    ui::oProge* about = shownAboutWindow();
    ASSERT_NE(about, nullptr);
    const AboutControls a = controls(about);
    EXPECT_EQ(accessible(a.lblTitle)->text(QAccessible::Name),
              a.lblTitle->text() + ' ' + a.lblVersion->text());
    EXPECT_TRUE(a.lblVersion->text().contains("Version"));
    EXPECT_TRUE(childNames(about).contains("lblTitle"));
    EXPECT_FALSE(childNames(about).contains("lblVersion")) << "no object of its own";
    for (QTimer* timer : {a.Timer1, a.Timer2, a.Timer3, a.FinaleTimer})
        timer->stop();
    for (QWidget* shown :
         std::initializer_list<QWidget*>{a.Label2, a.Label5, a.cmdSysInfo, a.cmdOK})
        shown->show();
    about->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(about));
    a.cmdOK->setFocus();
    std::vector<QWidget*> round;
    for (int i = 0; i < 4; ++i) {
        key(Qt::Key_Tab);
        round.push_back(focus());
        if (focus() == a.Label1 || focus() == a.Label2) {
            EXPECT_TRUE(focus()->font().underline()) << "a focused link is underlined";
        }
    }
    const std::vector<QWidget*> expected = {a.cmdSysInfo, a.Label1, a.Label2, a.cmdOK};
    EXPECT_EQ(round, expected);
    EXPECT_FALSE(a.Label1->font().underline()) << "underlined only while focused";

    for (QLabel* link : {a.Label1, a.Label2}) {
        link->setFocus();
        key(Qt::Key_Return);
        key(Qt::Key_Space);
    }
    ASSERT_EQ(fake.openedUrls.size(), 4u);
    EXPECT_EQ(fake.openedUrls[0], fake.openedUrls[1]);
    EXPECT_EQ(fake.openedUrls[0].scheme(), "http");
    EXPECT_EQ(fake.openedUrls[3].scheme(), "mailto");
    ASSERT_EQ(shownAboutWindow(), about) << "following a link leaves the window open";

    a.cmdOK->setFocus();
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
    press(controls(w).picNumber[9]);
    press(controls(w).Picture1);
    ui::PickDialog* dialog = ui::PickDialog::openDialog();
    ASSERT_NE(dialog, nullptr);
    QComboBox* box = controls(dialog).Combo1;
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

// What the announcer said, in order: each showing of one of its notifications is one utterance.
class Heard : public QObject {
public:
    explicit Heard(QWidget* owner) : notices(owner->findChildren<QLabel*>("AnnouncerText"))
    {
        for (QLabel* notice : notices)
            notice->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            said << static_cast<QLabel*>(watched)->text();
        return false;
    }
    QList<QLabel*> notices;
    QStringList said;
};

// The main keyboard's operators, while a screen reader holds the keypad: the program's own
// keyboard holds, the first of them says where the switch is, and the switch makes them act.
TEST_F(AccessibilityTest, MainKeyboardOperatorsFollowTheSwitchAndTheHintIsSaid)
{
    listen(true);
    Heard heard(w.get());
    ASSERT_FALSE(heard.notices.isEmpty());
    struct Case {
        bool switchOn;
        Qt::Key op;
        Qt::KeyboardModifiers mods;
        Qt::Key equals;
        const char* display; // after 8, the operator, 2, "="
    };
    const Case cases[] = {
        // Off: 8 and 2 make one number.
        {false, Qt::Key_Plus, Qt::ShiftModifier, Qt::Key_Return, "82,"},
        {false, Qt::Key_Slash, {}, Qt::Key_Equal, "82,"},
        {true, Qt::Key_Plus, Qt::ShiftModifier, Qt::Key_Equal, "10"},
        {true, Qt::Key_Minus, {}, Qt::Key_Equal, "6"},
        {true, Qt::Key_Asterisk, Qt::ShiftModifier, Qt::Key_Return, "16"},
    };
    const struct Restore {
        ~Restore() { ui::chooseMainKeyboardOperators(false); }
    } restore;
    for (const Case& c : cases) {
        SCOPED_TRACE(QKeySequence(c.op).toString().toStdString());
        controls(w).znaki->setChecked(c.switchOn);
        key(Qt::Key_Escape);
        QTest::keyClicks(focus(), "8");
        key(c.op, c.mods);
        QTest::keyClicks(focus(), "2");
        key(c.equals);
        EXPECT_EQ(controls(w).lblDisplay->text(), c.display);
    }
    QCoreApplication::processEvents();
    // Said once in the run, telling the switch and the screen reader's laptop layout.
    QStringList hints;
    for (const QString& text : heard.said)
        if (text.contains(u("«Знаки действий с основной клавиатуры»")))
            hints << text;
    ASSERT_EQ(hints.size(), 1);
    EXPECT_TRUE(hints[0].contains(u("«Ноутбук»")));
    // The help and the list of keys say it too.
    key(Qt::Key_F1);
    controls(w).klavishi->trigger();
    ASSERT_EQ(fake.messages.size(), 2u);
    for (const auto& message : fake.messages)
        EXPECT_TRUE(message.text.contains(u("«Ноутбук»"))) << message.text.toStdString();
    // Without a screen reader the help is the program's two lines.
    fake.screenReader = false;
    key(Qt::Key_F1);
    EXPECT_FALSE(fake.messages.back().text.contains(u("Ноутбук")));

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
    EXPECT_EQ(controls(w).lblDisplay->text(), "10");
}

// A result is said once wherever the window's focus is: on the display as its text inserted
// and selected (where the screen reader speaks an insert), anywhere else by the announcer.
TEST_F(AccessibilityTest, EveryResultIsSaidOnceWhereverTheFocusIs)
{
    listen(true);
    Heard heard(w.get());
    ASSERT_FALSE(heard.notices.isEmpty());
    struct Case {
        const char* focus; // the control that has the focus, "Tab" for one Tab from the display
        std::vector<Qt::Key> keys;
        const char* said;
    };
    const Case cases[] = {
        {"lblDisplay", {Qt::Key_5, Qt::Key_Plus, Qt::Key_5, Qt::Key_Return}, "10"},
        {"Tab", {Qt::Key_5, Qt::Key_Plus, Qt::Key_5, Qt::Key_Return}, "10"},
        {"Label1", {Qt::Key_1, Qt::Key_2, Qt::Key_Asterisk, Qt::Key_3, Qt::Key_Enter}, "36"},
        {"Image3(0)", {Qt::Key_9, Qt::Key_Minus, Qt::Key_4, Qt::Key_Return}, "5"},
        {"Picture5", {Qt::Key_2, Qt::Key_Slash, Qt::Key_8, Qt::Key_Return}, "0,25"},
        // C and CE: one utterance each, their result.
        {"lblDisplay", {Qt::Key_7, Qt::Key_Escape}, "0"},
        {"lblDisplay", {Qt::Key_7, Qt::Key_Delete}, "0,"},
        {"Tab", {Qt::Key_7, Qt::Key_Delete}, "0,"},
        {"lblDisplay", {Qt::Key_7, Qt::Key_8, Qt::Key_Backspace}, "7,"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        QTest::keyClick(controls(w).lblDisplay, Qt::Key_Escape);
        controls(w).lblDisplay->setFocus(Qt::TabFocusReason);
        if (QString(c.focus) == "Tab")
            key(Qt::Key_Tab);
        else
            w->findChild<QWidget*>(c.focus)->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        told.clear();
        heard.said.clear();
        for (Qt::Key k : c.keys) {
            // The keypad's operators, as the calculator's own keyboard has them.
            const bool keypad = k == Qt::Key_Plus || k == Qt::Key_Minus || k == Qt::Key_Asterisk ||
                                k == Qt::Key_Slash || k == Qt::Key_Enter;
            key(k, keypad ? Qt::KeypadModifier : Qt::NoModifier);
        }
        ASSERT_TRUE(flashesEnded(*w));
        QCoreApplication::processEvents();
        EXPECT_EQ(controls(w).lblDisplay->displayText(), c.said);
        const std::vector<Told> inserts =
            toldAbout(controls(w).lblDisplay, QAccessible::TextInserted);
        const bool onDisplay = focus() == controls(w).lblDisplay;
        QStringList fromDisplay;
        for (const Told& t : inserts)
            fromDisplay << t.inserted;
        // Digits typed are the screen reader's own key echo: only the result is said.
        EXPECT_EQ(fromDisplay, onDisplay ? QStringList{c.said} : QStringList());
        EXPECT_EQ(heard.said, onDisplay ? QStringList() : QStringList{c.said});
        EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextUpdated).empty());
        EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextRemoved).empty());
    }
    EXPECT_EQ(w->findChild<QWidget*>("Announcer")->size(), QSize(0, 0)) << "nothing shown";

    // Without a screen reader nothing is said.
    listen(false);
    heard.said.clear();
    controls(w).picNumber[7]->setFocus();
    for (Qt::Key k : {Qt::Key_2, Qt::Key_Return})
        key(k);
    EXPECT_TRUE(heard.said.isEmpty());
}

// "Запомнить" says what it stored, "Вставить" what came back, or that nothing is stored.
TEST_F(AccessibilityTest, MemoryKeysSayWhatTheyDid)
{
    listen(true);
    Heard heard(w.get());
    struct Case {
        const char* typed; // before the memory key
        int memoryKey;     // index into Picture3
        QStringList said;
    };
    const Case cases[] = {
        {"", 1, {u("Память пуста")}},
        {"8", 0, {u("Запомнено 8,")}},
        {"", 1, {"8,"}},
        {"25", 0, {u("Запомнено 25,")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        QTest::keyClick(controls(w).lblDisplay, Qt::Key_Escape);
        QTest::keyClicks(controls(w).lblDisplay, c.typed);
        controls(w).Picture3[c.memoryKey]->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
        heard.said.clear();
        key(Qt::Key_Space);
        ASSERT_TRUE(flashesEnded(*w));
        QCoreApplication::processEvents();
        EXPECT_EQ(heard.said, c.said);
    }
}

// A refused paste is said as well as shown; the display's copy key is said once, with the
// display, and its tooltip (for the mouse) is never read.
TEST_F(AccessibilityTest, RefusedPasteAndTheDisplaysCopyKeyAreSaid)
{
    listen(true);
    Heard heard(w.get());
    QAccessibleInterface* display = accessible(controls(w).lblDisplay);
    EXPECT_EQ(display->text(QAccessible::Description),
              u("Ctrl+C копирует содержание в буфер обмена"));
    EXPECT_EQ(controls(w).lblDisplay->toolTip(), u("Клик копирует содержание в буфер обмена"));
    key(Qt::Key_Tab);
    key(Qt::Key_Backtab);
    ASSERT_EQ(focus(), controls(w).lblDisplay);
    EXPECT_EQ(display->text(QAccessible::Description), QString()) << "said once";

    fake.clipboard = "abc";
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(heard.said, QStringList{u("В буфере обмена нет числа")});
    EXPECT_EQ(controls(w).lblDisplay->displayText(), "0");
}

// The popup menus: items read with their checked state and their keys, the menu named, and
// opened with its first item current while a screen reader listens.
TEST_F(AccessibilityTest, MenusTellTheirItemsStateAndKeys)
{
    struct Item {
        QAction* action;
        QAccessible::Role role;
        QString name;
        QStringList keys;
    };
    ui::spisok* tape = tapeWindow(w);
    const std::vector<std::pair<QMenu*, std::vector<Item>>> menus = {
        {controls(w).Meny,
         {{controls(w).help, QAccessible::MenuItem, u("Справка"), {";;F1"}},
          {controls(w).klavishi, QAccessible::MenuItem, u("Клавиши"), {}},
          {controls(w).znaki,
           QAccessible::CheckBox,
           u("Знаки действий с основной клавиатуры"),
           {}}}},
        {controls(tape).Meny,
         {{controls(tape).sawe,
           QAccessible::MenuItem,
           u("Сохранить расчет в тектовом файле"),
           {";;<Control>s"}},
          {controls(tape).Print, QAccessible::MenuItem, u("Печать..."), {";;<Control>p"}},
          {controls(tape).Restore,
           QAccessible::MenuItem,
           u("Вернуть очищенные строки"),
           {";;<Control>z"}}}},
    };
    for (const auto& [menu, items] : menus) {
        SCOPED_TRACE(menu->parentWidget()->objectName().toStdString());
        QAccessibleInterface* iface = accessible(menu);
        EXPECT_EQ(iface->role(), QAccessible::PopupMenu);
        EXPECT_FALSE(iface->text(QAccessible::Name).isEmpty());
        for (const Item& item : items) {
            SCOPED_TRACE(item.name.toStdString());
            const int index = int(menu->actions().indexOf(item.action));
            QAccessibleInterface* child = iface->child(index);
            ASSERT_NE(child, nullptr);
            EXPECT_EQ(child->object(), item.action);
            // Found in its menu where Qt tells it as the focus: Orca drops an item it is not.
            EXPECT_EQ(iface->indexOfChild(child), index);
            EXPECT_EQ(child->parent(), iface);
            EXPECT_EQ(child->role(), item.role);
            EXPECT_EQ(child->text(QAccessible::Name), item.name);
            EXPECT_EQ(child->actionInterface()->keyBindingsForAction(
                          QAccessibleActionInterface::pressAction()),
                      item.keys);
        }
    }
    QAccessibleInterface* keysSwitch =
        accessible(controls(w).Meny)
            ->child(int(controls(w).Meny->actions().indexOf(controls(w).znaki)));
    const bool before = controls(w).znaki->isChecked();
    EXPECT_EQ(bool(keysSwitch->state().checked), before);

    // Opened from the keyboard while a screen reader listens: the first item is current, and
    // Enter on the current item acts.
    listen(true);
    key(Qt::Key_F10, Qt::ShiftModifier);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return controls(w).Meny->activeAction() == controls(w).help; }, 2000));
    EXPECT_TRUE(accessible(controls(w).Meny)->child(0)->state().focused);
    controls(w).Meny->hide();
    // The press action of the switch flips it, as a click does.
    const struct Restore {
        ~Restore() { ui::chooseMainKeyboardOperators(false); }
    } restore;
    keysSwitch->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(controls(w).znaki->isChecked(), !before);
    EXPECT_EQ(bool(keysSwitch->state().checked), !before);
}

// Enter (or F3) in the find line says the line it found, the focus staying in the find line;
// typing finds without saying.
TEST_F(AccessibilityTest, FindSaysTheLineEnterFound)
{
    // 12 + 12 = 24: two lines of "   12,", found by a text no date or time holds.
    for (PictureButton* b :
         {controls(w).picNumber[1], controls(w).picNumber[2], controls(w).picOperator[1],
          controls(w).picNumber[1], controls(w).picNumber[2], controls(w).picOperator[4]})
        press(b);
    ui::spisok* tape = tapeWindow(w);
    activate(tape);
    listen(true);
    controls(tape).List1->setFocus();
    key(Qt::Key_F, Qt::ControlModifier);
    ui::TapeFindLine* find = controls(tape).FindLine;
    ASSERT_EQ(focus(), find);
    Heard heard(find);
    ASSERT_FALSE(heard.notices.isEmpty());
    QTest::keyClicks(find, "12,");
    EXPECT_TRUE(heard.said.isEmpty()) << "typing finds without saying";
    const long long typedFound = tape->tape().currentIndex();
    key(Qt::Key_Return);
    EXPECT_EQ(heard.said, QStringList{"   12,"});
    EXPECT_NE(tape->tape().currentIndex(), typedFound) << "Enter finds the next line";
    EXPECT_EQ(focus(), find);
    key(Qt::Key_F3, Qt::ShiftModifier);
    EXPECT_EQ(heard.said, QStringList({"   12,", "   12,"}));
    EXPECT_EQ(tape->tape().currentIndex(), typedFound);
    // A miss is the find line's own notification, not a line.
    QTest::keyClicks(find, "x");
    key(Qt::Key_Return);
    EXPECT_EQ(heard.said.size(), 2);
    EXPECT_TRUE(find->missLabel()->isVisible());
    key(Qt::Key_Escape);
}

// A message box takes the activation, and the window's return reads its focus anew: a result
// that comes as the box closes, before the user's next key, is left to that reading on the
// display, and said by the announcer elsewhere.
TEST_F(AccessibilityTest, AResultAsAMessageBoxClosesIsSaidOnce)
{
    listen(true);
    Heard heard(w.get());
    ui::spisok* tape = tapeWindow(w);
    fake.onMessage = [&](const RecordedMessage&) {
        activate(tape);
        activate(w.get());
    };
    for (QWidget* focusHere :
         std::initializer_list<QWidget*>{controls(w).lblDisplay, controls(w).picNumber[7]}) {
        SCOPED_TRACE(focusHere->objectName().toStdString());
        focusHere->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Escape);
        key(Qt::Key_5);
        key(Qt::Key_Slash, Qt::KeypadModifier);
        key(Qt::Key_0);
        ASSERT_TRUE(flashesEnded(*w));
        told.clear();
        heard.said.clear();
        key(Qt::Key_Enter, Qt::KeypadModifier);
        ASSERT_TRUE(flashesEnded(*w));
        QTest::qWait(50);
        ASSERT_FALSE(fake.messages.empty());
        EXPECT_EQ(focus(), focusHere);
        const bool onDisplay = focusHere == controls(w).lblDisplay;
        EXPECT_EQ(heard.said, onDisplay ? QStringList() : QStringList{"5"});
        EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextInserted).empty());
    }
    fake.onMessage = nullptr;
}

// A result that came while the tape window was active is said when the calculator is active
// again, unless the display takes the focus then (its reading says it).
TEST_F(AccessibilityTest, AResultTakenFromTheTapeIsSaidOnReturn)
{
    for (PictureButton* b : {controls(w).picNumber[4], controls(w).picOperator[1],
                             controls(w).picNumber[5], controls(w).picOperator[4]})
        press(b);
    listen(true);
    Heard heard(w.get());
    ui::spisok* tape = tapeWindow(w);
    struct Case {
        QWidget* focusHere;
        QStringList said;
    };
    for (const Case& c :
         {Case{controls(w).picNumber[7], {"4,"}}, Case{controls(w).lblDisplay, {}}}) {
        SCOPED_TRACE(c.focusHere->objectName().toStdString());
        activate(w.get());
        c.focusHere->setFocus(Qt::TabFocusReason);
        key(Qt::Key_Escape);
        ASSERT_TRUE(flashesEnded(*w));
        key(Qt::Key_F6);
        ASSERT_TRUE(waitForActive(tape));
        QCoreApplication::processEvents();
        int row = controls(tape).List1->model()->rowCount() - 1;
        while (row > 0 &&
               controls(tape).List1->model()->index(row, 0).data().toString().trimmed() != "4,")
            --row;
        controls(tape).List1->setCurrentIndex(controls(tape).List1->model()->index(row, 0));
        heard.said.clear();
        told.clear();
        key(Qt::Key_Return);
        ASSERT_TRUE(waitForActive(w.get()));
        EXPECT_EQ(controls(w).lblDisplay->displayText(), "4,");
        QTest::qWait(50);
        EXPECT_EQ(heard.said, c.said);
        EXPECT_TRUE(toldAbout(controls(w).lblDisplay, QAccessible::TextInserted).empty());
    }
}

} // namespace
