#include "koren.h"

#include "frmcalc.h"
#include "numtext.h"
#include "painted.h"
#include "platform.h"
#include "spisok.h"
#include "twips.h"

#include <QComboBox>
#include <QLabel>

#include <cmath>

namespace ui {

namespace {

const char* const Caption = "Извлечение корня";
const char* const PromptText = "Выберите показатель корня";
const char* const ButtonCaption = "Вычислить";
const char* const TapeIntro = "Извлекаем корень из подкоренного числа";
const char* const TapeIndex = " с показателем корня равным";
const char* const TapeResult = "Получаем искомый корень равный ";
const char* const EvenRootText = "Корень четной степени из отрицательного числа не существует.";

constexpr unsigned Yellow = 0x00FFFF;
constexpr unsigned Green = 0x00C000;
constexpr unsigned Red = 0x0000FF;
constexpr unsigned Blue = 0xFF0000;
constexpr unsigned LightYellow = 0x80FFFF;

constexpr double RadicandPoints = 15.75;
constexpr int BarEndTwips = 3870;

} // namespace

koren::koren(frmCalc& main) : PickDialog(main, "koren", 4110, 2160)
{
    setWindowTitle(QString::fromUtf8(Caption));
    // Frames first: they lie beneath every other control.
    Shape1 = addFrame("Shape1", Blue, 5, 0, 30, 4095, 2115);
    Shape2 = addFrame("Shape2", LightYellow, 3, 60, 90, 3975, 1995);
    Line1[0] = addLine("Line1(0)", Red, 4, 780, 1050, 1140, 1050);
    Line1[1] = addLine("Line1(1)", Red, 4, 1140, 1050, 1260, 1530);
    Line1[2] = addLine("Line1(2)", Red, 4, 1530, 720, 1260, 1560);
    Line1[3] = addLine("Line1(3)", Red, 4, 1530, 750, BarEndTwips, 750);
    Label3 =
        addLabel("Label3", QString::fromUtf8(PromptText), Yellow, 9.75, false, 150, 180, 1965, 450);
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setWordWrap(true);
    addCombo(510, 690, 735);
    Label2 = addLabel("Label2", QString(), Green, RadicandPoints, true, 1500, 1170, 540, 360);
    addButton(QString::fromUtf8(ButtonCaption), 2670, 1530, 1200, 450);
}

void koren::setRadicandText(const QString& text)
{
    Label2->setText(text);
    const int room = px(BarEndTwips) - Label2->x();
    QFont font = Label2->font();
    int size = pointPixels(RadicandPoints);
    font.setPixelSize(size);
    while (size > 9 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--size);
    Label2->setFont(font);
    Label2->resize(std::max(Label2->width(), std::min(room, Label2->sizeHint().width())),
                   Label2->height());
}

double koren::rootOf(double radicand, double index)
{
    const double magnitude = std::fabs(radicand);
    double root = index == 2 ? std::sqrt(magnitude) : std::pow(magnitude, 1.0 / index);
    // pow and the library's cbrt can miss an exact root by a bit (27 -> 3.0000000000000004):
    // the root's own 15-digit text is taken instead when raising it gives the radicand back.
    const std::optional<double> rounded = calc::ReadNumber(calc::NumberText(root));
    if (rounded && std::pow(*rounded, index) == magnitude)
        root = *rounded;
    return radicand < 0 ? -root : root;
}

void koren::Picture1_Click()
{
    const std::optional<double> radicand = calc::ReadNumber(Label2->text().toStdString());
    const std::optional<double> index = calc::ReadNumber(Combo1->currentText().toStdString());
    // Both texts are numbers by construction: the display's and one of "2".."10".
    if (!radicand || !index || !Main) {
        close();
        return;
    }
    Radicand = *radicand;
    RootIndex = *index;
    if (Radicand < 0 && std::fmod(RootIndex, 2) == 0) {
        frmCalc* main = Main;
        close();
        platform::current().messageBox(main, QString::fromUtf8(EvenRootText),
                                       QString::fromUtf8(Caption), platform::Icon::Exclamation);
        return;
    }
    RootResult = rootOf(Radicand, RootIndex);

    Main->engine.setDisplay(calc::NumberText(RootResult));
    writeTape(TapeIntro, Radicand, TapeIndex, RootIndex, TapeResult, RootResult);
    close();
}

} // namespace ui
