// What a screen reader sees of the main window: every picture button and switch is a push
// button with a Russian name and a press action, the display and the memory read out their
// numbers, and a switch lying under its partner is out of sight.

#include "display_label.h"
#include "fake_platform.h"
#include "frmcalc.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <map>

using ui::frmCalc;
using ui::PictureButton;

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

class AccessibilityTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        w = std::make_unique<frmCalc>(dir.filePath("Log.txt"));
        w->start();
    }
    void TearDown() override { w->close(); }

    FakePlatform fake;
    QTemporaryDir dir;
    std::unique_ptr<frmCalc> w;
};

} // namespace

TEST_F(AccessibilityTest, EveryPictureButtonIsAButtonWithItsRussianName)
{
    const QList<PictureButton*> buttons = w->findChildren<PictureButton*>();
    std::map<QString, QString> seen;
    for (PictureButton* b : buttons) {
        SCOPED_TRACE(b->objectName().toStdString());
        QAccessibleInterface* iface = accessible(b);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_TRUE(iface->actionInterface() && iface->actionInterface()->actionNames().contains(
                                                    QAccessibleActionInterface::pressAction()));
        seen[b->objectName()] = iface->text(QAccessible::Name);
    }
    // Compared whole, so a button without a name, or a new button missing here, shows.
    EXPECT_EQ(seen, ExpectedNames);
}

TEST_F(AccessibilityTest, PressActionWorksTheKeysAndTheDisplayReadsOutItsNumber)
{
    // State: display 0. Action: press 1, 2, +, 3, = through the screen reader's action.
    // Expected: the display reads 15 to the screen reader, and tells it is the display.
    for (PictureButton* b :
         {w->picNumber[1], w->picNumber[2], w->picOperator[1], w->picNumber[3], w->picOperator[4]})
        press(b);
    EXPECT_EQ(w->lblDisplay->text(), "15");
    QAccessibleInterface* display = accessible(w->lblDisplay);
    ASSERT_NE(display, nullptr);
    EXPECT_EQ(display->role(), QAccessible::StaticText);
    EXPECT_EQ(display->text(QAccessible::Name), "15");
    EXPECT_EQ(display->text(QAccessible::Description), QString::fromUtf8("Дисплей"));

    // The memory shows what Запомнить stored.
    press(w->Picture3[0]);
    ASSERT_FALSE(w->Label1->text().isEmpty());
    EXPECT_EQ(accessible(w->Label1)->text(QAccessible::Name), w->Label1->text());
}

TEST_F(AccessibilityTest, OnlyTheSwitchOnTopIsInSight)
{
    // At start Image3(1) lies over Image3(0), Image6(0) over Image6(1), Image5 is hidden.
    struct Case {
        PictureButton* button;
        bool invisible;
    };
    const Case cases[] = {{w->Image3[1], false}, {w->Image3[0], true}, {w->Image6[0], false},
                          {w->Image6[1], true},  {w->Image5, true},    {w->picNumber[5], false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button->objectName().toStdString());
        EXPECT_EQ(bool(accessible(c.button)->state().invisible), c.invisible);
    }
    // Image3(1) separates the windows and lies under Image3(0) afterwards.
    press(w->Image3[1]);
    EXPECT_TRUE(accessible(w->Image3[1])->state().invisible);
    EXPECT_FALSE(accessible(w->Image3[0])->state().invisible);
}
