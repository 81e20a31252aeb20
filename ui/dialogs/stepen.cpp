#include "ui/dialogs/stepen.h"

#include "ui/common/painted.h"
#include "ui/common/twips.h"

#include <QComboBox>
#include <QLabel>
#include <QTimer>

namespace ui {

namespace {

const char* const Caption = "Возвести в степень  Х= ";
const char* const ChoiceText = "Выбор степени";
const char* const BaseGlyph = "x";
const char* const ExponentGlyph = "n";
const char* const ButtonCaption = "Вычислить";

constexpr unsigned Yellow = 0x00FFFF;
constexpr unsigned Red = 0x0000FF;
constexpr unsigned Blue = 0xFF0000;

constexpr double ExponentPoints = 11.25;
constexpr int PulseMilliseconds = 250;

} // namespace

stepen::stepen(QWidget& main, TapeVisibility tape)
    : PickDialog(main, std::move(tape), "stepen", 3135, 1395)
{
    setWindowTitle(QString::fromUtf8(Caption));
    // Frames first: they lie beneath every other control.
    Shape2 = addFrame("Shape2", Blue, 5, 0, 30, 3135, 1365);
    Shape1 = addFrame("Shape1", Yellow, 3, 60, 90, 3015, 1245);
    addCombo(1770, 360, 885);
    Label1 =
        addLabel("Label1", QString::fromUtf8(ChoiceText), Yellow, 9, true, 270, 390, 1335, 225);
    // The words stay whole where this font runs a little wider than the window's design.
    Label1->resize(std::max(Label1->width(), Label1->sizeHint().width()), Label1->height());
    Label1->setBuddy(Combo1); // the index box is read out with its prompt
    Label4 =
        addLabel("Label4", QString::fromUtf8(BaseGlyph), Yellow, 24, true, 1830, 780, 270, 555);
    Label3 = addLabel("Label3", QString::fromUtf8(ExponentGlyph), Red, ExponentPoints, true, 2130,
                      750, 225, 360);
    setLabel3Points(ExponentPoints);
    // Below the client area: the base is kept here, never seen.
    Label2 = addLabel("Label2", QString(), Yellow, 9, false, 240, 1680, 1335, 225);
    addButton(QString::fromUtf8(ButtonCaption), 270, 780, 1200, 450);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(PulseMilliseconds);
    connect(Timer1, &QTimer::timeout, this, &stepen::Timer1_Timer);
}

void stepen::setBaseText(const QString& text)
{
    Label2->setText(text);
    setWindowTitle(windowTitle() + text);
}

void stepen::Form_Load()
{
    PickDialog::Form_Load();
    Timer1->start();
}

void stepen::setLabel3Points(double points)
{
    Label3Points = points;
    QFont font = Label3->font();
    font.setPixelSize(pointPixels(points));
    Label3->setFont(font);
}

void stepen::Timer1_Timer()
{
    setLabel3Points(Label3Points < 12 ? Label3Points + 3 : 11);
}

void stepen::Picture1_Click()
{
    if (!Main) {
        close();
        return;
    }
    // The windows come back before the power is computed, and stay under a refusal.
    showWindows();
    const std::optional<int> exponent = pickedIndex();
    if (!exponent) {
        close();
        return;
    }
    emit computed(*exponent);
}

} // namespace ui
