/*
 * Builds the root dialog on PickDialog's twip layout. Frames and radical-sign lines are added
 * first so later controls lie above them. The index box sits at the sign's index position, Label2
 * under the bar holds the radicand, and the compute button emits computed with the picked index.
 * setRadicandText must follow construction, since it measures against Label2's place.
 */
#include "ui/dialogs/koren.h"

#include "ui/common/painted.h"
#include "ui/common/twips.h"

#include <QComboBox>
#include <QLabel>

namespace ui {

namespace {

const char* const Caption = "Извлечение корня";
const char* const PromptText = "Выберите показатель корня";
const char* const ButtonCaption = "Вычислить";

constexpr unsigned Yellow = 0x00FFFF;
constexpr unsigned Green = 0x00C000;
constexpr unsigned Red = 0x0000FF;
constexpr unsigned Blue = 0xFF0000;
constexpr unsigned LightYellow = 0x80FFFF;

constexpr double RadicandPoints = 15.75;
constexpr int BarEndTwips = 3870;

} // namespace

koren::koren(QWidget& main, TapeVisibility tape)
    : PickDialog(main, std::move(tape), "koren", 4110, 2160)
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
    Label3->setBuddy(Combo1); // the index box is read out with its prompt
    Label2 = addLabel("Label2", QString(), Green, RadicandPoints, true, 1500, 1170, 540, 360);
    addButton(QString::fromUtf8(ButtonCaption), 2670, 1530, 1200, 450);
}

void koren::setRadicandText(const QString& text)
{
    Label2->setText(text);
    // The room runs from Label2's left to the bar's end. 3870 twips is 258 px and Label2 starts at
    // 1500 twips, or 100 px, leaving 158 px.
    const int room = px(BarEndTwips) - Label2->x();
    QFont font = Label2->font();
    int size = pointPixels(RadicandPoints);
    font.setPixelSize(size);
    // Starting from pointPixels(15.75) = 21 px, the font shrinks one pixel at a time until the
    // text fits or the size reaches 9.
    while (size > 9 && QFontMetrics(font).horizontalAdvance(text) > room)
        font.setPixelSize(--size);
    Label2->setFont(font);
    // The width never shrinks below the set width. It grows toward the size hint but never past
    // the room.
    Label2->resize(std::max(Label2->width(), std::min(room, Label2->sizeHint().width())),
                   Label2->height());
}

void koren::Picture1_Click()
{
    const std::optional<int> index = pickedIndex();
    // With no readable index, or once the main window is gone, the dialog closes without
    // computing.
    if (!index || !Main) {
        close();
        return;
    }
    emit computed(*index);
}

} // namespace ui
