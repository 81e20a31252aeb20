// The main window's controls: the display labels over their frame, the keypad built from one
// table of keys and places, the memory frame, the description box, the switches and Timer1.

#include "ui/main/frmcalc.h"

#include "ui/common/accessible.h"
#include "ui/common/accessible_announcer.h"
#include "ui/common/painted.h"
#include "ui/common/pictures.h"
#include "ui/common/twips.h"
#include "ui/main/display_label.h"
#include "ui/main/main_look.h"
#include "ui/main/messages.h"

#include <QFrame>
#include <QLineEdit>
#include <QTimer>

#include <utility>

namespace ui {

using namespace mainlook;

namespace {

struct KeyPlace {
    calc::Key key;
    const char* name;
    Artwork art;
    int left, top, width, height; // twips
    const char* accessibleName;
    const char* tip; // tooltip, or nullptr
};

// The keypad: 600x450 twips keys on a grid of columns 120, 900, 1680, 2820, 3600, then the
// root, power, share and memory keys below it. The order is the order of creation, which
// stacks the buttons and orders them for the keyboard focus and for accessibility.
const KeyPlace Keypad[] = {
    {calc::Key::Digit7, "picNumber(7)", words("7"), 120, 960, 600, 450, "7", nullptr},
    {calc::Key::Digit8, "picNumber(8)", words("8"), 900, 960, 600, 450, "8", nullptr},
    {calc::Key::Digit9, "picNumber(9)", words("9"), 1680, 960, 600, 450, "9", nullptr},
    {calc::Key::Cancel, "picCancel", words("C"), 2820, 960, 600, 450, "Очистить все", nullptr},
    {calc::Key::CancelEntry, "picCancelEntry", words("CE"), 3600, 960, 600, 450,
     "Удалить текущую запись", nullptr},
    {calc::Key::Digit4, "picNumber(4)", words("4"), 120, 1560, 600, 450, "4", nullptr},
    {calc::Key::Digit5, "picNumber(5)", words("5"), 900, 1560, 600, 450, "5", nullptr},
    {calc::Key::Digit6, "picNumber(6)", words("6"), 1680, 1560, 600, 450, "6", nullptr},
    {calc::Key::Divide, "picOperator(0)", words("/"), 2820, 1560, 600, 450, "разделить", nullptr},
    {calc::Key::Add, "picOperator(1)", words("+"), 3600, 1560, 600, 450, "плюс", nullptr},
    {calc::Key::Digit1, "picNumber(1)", words("1"), 120, 2160, 600, 450, "1", nullptr},
    {calc::Key::Digit2, "picNumber(2)", words("2"), 900, 2160, 600, 450, "2", nullptr},
    {calc::Key::Digit3, "picNumber(3)", words("3"), 1680, 2160, 600, 450, "3", nullptr},
    {calc::Key::Multiply, "picOperator(2)", picture(Glyph::Multiply), 2820, 2160, 600, 450,
     "умножить", nullptr},
    {calc::Key::Subtract, "picOperator(3)", words(QString(QChar(0x2212))), 3600, 2160, 600, 450,
     "минус", nullptr},
    {calc::Key::Digit0, "picNumber(0)", words("0"), 120, 2760, 600, 450, "0", nullptr},
    {calc::Key::Pi, "P", picture(Glyph::Pi), 900, 2760, 600, 450, "Число ПИ", "Число ПИ"},
    {calc::Key::Decimal, "picDecimal", words(","), 1680, 2760, 600, 450, "запятая", nullptr},
    {calc::Key::Equals, "picOperator(4)", words("="), 2820, 2760, 600, 450, "равно", nullptr},
    {calc::Key::Percent, "picPercent", words("%"), 3600, 2760, 600, 450, "процент",
     "Х% от числа Y"},
    {calc::Key::Backspace, "Picture6", picture(Glyph::Backspace), 1680, 3330, 600, 450,
     "Удалить знак", nullptr},
    {calc::Key::Power, "Picture2", picture(Glyph::Power), 120, 3330, 600, 450, "Возвести в степень",
     "Возвести это число в степень"},
    {calc::Key::Root, "Picture1", picture(Glyph::Root), 900, 3330, 600, 450, "Извлечь корень",
     "извлечь корень из этого числа"},
    {calc::Key::Share, "Picture4", words("Определить в %\nотношение X к Y"), 2730, 3300, 1485, 525,
     "Определить в % отношение X к Y", nullptr},
    {calc::Key::MemoryStore, "Picture3(0)", words("Запомнить", "Запомнить"), 120, 3870, 1200, 450,
     "Запомнить", nullptr},
    {calc::Key::MemoryRecall, "Picture3(1)", words("Вставить", "Запомнить"), 3030, 3870, 1200, 450,
     "Вставить", nullptr},
};

// The keys of the keyboard that press these keys beyond their own digit or sign, told to a
// screen reader with each key's press action.
const std::pair<calc::Key, QKeyCombination> KeyBindings[] = {
    {calc::Key::Cancel, Qt::Key_Escape},
    {calc::Key::CancelEntry, Qt::Key_Delete},
    {calc::Key::Backspace, Qt::Key_Backspace},
    {calc::Key::Equals, Qt::Key_Return},
};

// The smallest pixel sizes a long display or memory text shrinks to before it is shortened.
constexpr int DisplayMinPixels = 13;
constexpr int MemoryMinPixels = 10;

} // namespace

void frmCalc::buildControls()
{
    Shape1 = new QFrame(this);
    Shape1->setObjectName("Shape1");
    Shape1->setGeometry(twipRect(60, 210, 4155, 555));
    paintFrame(Shape1, QColor(0, 255, 0), QColor(0, 128, 128));
    // A shape takes no mouse: over it the bare window's handlers run.
    Shape1->setAttribute(Qt::WA_TransparentForMouseEvents);

    for (DisplayLabel** label : {&lblDisplay, &lblDubl}) {
        const bool dubl = label == &lblDubl;
        *label = new DisplayLabel(this, dubl ? "lblDubl" : "lblDisplay");
        DisplayLabel* l = *label;
        if (!dubl)
            accessible::makeReadOut(l, QString::fromUtf8("Дисплей"));
        l->setGeometry(dubl ? twipRect(120, 240, 4035, 435) : twipRect(120, 270, 4035, 435));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // The last digit keeps a little air before the green frame.
        l->setContentsMargins(0, 0, 3, 0);
        l->setFitFonts(arial(18), DisplayMinPixels);
        setColours(l, QColor(0, 255, 0), Qt::black);
        l->setCursor(displayCursor());
        l->setPlainTip(QString::fromUtf8(DisplayTip));
        l->setTextFormat(Qt::PlainText);
        l->onClick = [this] { lblDisplay_Click(); };
        l->onDragMove = [this, dubl](QDragMoveEvent* e) { labelDragMove(e, dubl); };
        l->onDrop = [this, dubl](QDropEvent* e) { labelDrop(e, dubl); };
    }
    lblDisplay->setDisplayText("0");
    // One display for a screen reader, which takes the keyboard focus for the window (a label
    // takes no keys, so the key preview still gets them all); the grouped copy is left out.
    // The mouse's tooltip is not read: the keyboard's copy is, the first time only.
    accessible::showResult(lblDisplay, "0", false);
    accessible::setReadOutHint(lblDisplay, QString::fromUtf8(DisplayKeysHint));
    setFocusProxy(lblDisplay);
    accessible::hide(lblDubl);
    // Says what the display cannot say while the focus is elsewhere.
    announcer = new accessible::Announcer(this);
    watchInput();

    Line2 = new Painted(this, "Line2",
                        [](QPainter& p, const QRect& r) { p.fillRect(r, QColor(255, 0, 0)); });
    Line2->setGeometry(px(150), px(660) - 1, px(1305 - 150), 3);
    Line2->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The red line lies across the lower edge of the display: a text long enough to reach it
    // is set small enough to pass above it.
    for (DisplayLabel* l : {lblDisplay, lblDubl})
        l->setKeepClear(Line2->geometry().translated(-l->pos()).adjusted(0, -1, 0, 0));

    buildKeypad();

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    Frame1->setGeometry(twipRect(1410, 3870, 1575, 375));
    setBackground(Frame1, bgr(0x000040));
    Frame1->setAttribute(Qt::WA_NoMousePropagation);
    auto* Shape3 = new QFrame(Frame1);
    Shape3->setObjectName("Shape3");
    Shape3->setGeometry(0, 0, Frame1->width(), Frame1->height());
    paintFrame(Shape3, QColor(0, 128, 128), QColor());
    Label1 = new FitLabel(Frame1);
    Label1->setObjectName("Label1");
    accessible::makeReadOut(Label1, QString::fromUtf8("Память"));
    Label1->setGeometry(2, 2, Frame1->width() - 4, Frame1->height() - 4);
    Label1->setFitFonts(arial(11.25), MemoryMinPixels);
    Label1->setAlignment(Qt::AlignCenter);
    setColours(Label1, QColor(0, 255, 0), QColor());
    Label1->setTextFormat(Qt::PlainText);

    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setGeometry(twipRect(150, 4470, 2850, 375));
    Text1->setMaxLength(35);
    // Comic Sans MS where it is installed; elsewhere a plain sans serif with Cyrillic letters,
    // not whatever script face the font configuration offers in its place.
    QFont comic;
    comic.setFamilies({"Comic Sans MS", "Comic Neue", "Liberation Sans", "Arial", "DejaVu Sans"});
    comic.setPixelSize(pointPixels(9));
    comic.setBold(true);
    Text1->setFont(comic);
    QPalette textPal = Text1->palette();
    textPal.setColor(QPalette::Text, QColor(0, 0, 255));
    textPal.setColor(QPalette::Base, Qt::white);
    Text1->setPalette(textPal);
    Text1->setToolTip(QString::fromUtf8("Небольшое описание к счету (Не более 35 символов)"));
    Text1->setAccessibleName(QString::fromUtf8("Описание расчета"));

    Picture5 = new PictureButton(this, "Picture5", words("Вставить\nтекст"), true);
    Picture5->setGeometry(twipRect(3030, 4380, 1200, 570));
    Picture5->setAccessibleName(QString::fromUtf8("Вставить текст"));
    connect(Picture5, &PictureButton::mouseDown, this, &frmCalc::Picture5_MouseDown);
    connect(Picture5, &PictureButton::mouseUp, this, [this] { Picture5->setPressed(false); });

    Line1_0 = new Painted(this, "Line1(0)",
                          [](QPainter& p, const QRect& r) { p.fillRect(r, QColor(0, 128, 128)); });
    Line1_0->setGeometry(px(30), px(4950) - 1, px(4200 - 30), 2);
    Line1_0->setAttribute(Qt::WA_TransparentForMouseEvents);

    buildSwitches();

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmCalc::Timer1_Timer);

    buildMenu();
}

void frmCalc::buildKeypad()
{
    for (const KeyPlace& place : Keypad) {
        auto* b = new PictureButton(this, QString::fromUtf8(place.name), place.art, true);
        b->setGeometry(twipRect(place.left, place.top, place.width, place.height));
        b->setAccessibleName(QString::fromUtf8(place.accessibleName));
        if (place.tip)
            b->setToolTip(QString::fromUtf8(place.tip));
        const calc::Key key = place.key;
        keypad[static_cast<int>(key)] = b;
        connect(b, &PictureButton::mouseDown, this, [this, key] { keyDown(key); });
        // A release over the button with the left button is its click.
        connect(b, &PictureButton::mouseUp, this, [this, key, b](int Button, int, int X, int Y) {
            keyUp(key, Button == 1 && b->rect().contains(X, Y));
        });
    }
    for (const auto& [key, keyboard] : KeyBindings)
        accessible::setKeyBinding(keyButton(key), keyboard);
    for (int d = 0; d < 10; ++d)
        picNumber[d] = keyButton(calc::DigitKey(d));
    for (int i = 0; i < 5; ++i)
        picOperator[i] = keyButton(calc::OperatorKey(i));
    picDecimal = keyButton(calc::Key::Decimal);
    picCancel = keyButton(calc::Key::Cancel);
    picCancelEntry = keyButton(calc::Key::CancelEntry);
    picPercent = keyButton(calc::Key::Percent);
    P = keyButton(calc::Key::Pi);
    Picture1 = keyButton(calc::Key::Root);
    Picture2 = keyButton(calc::Key::Power);
    Picture6 = keyButton(calc::Key::Backspace);
    Picture4 = keyButton(calc::Key::Share);
    Picture3 = {keyButton(calc::Key::MemoryStore), keyButton(calc::Key::MemoryRecall)};
    // The root and power buttons open their dialogs on a click, and lose the hover outline
    // when released, since the dialog hides the window under the pointer.
    for (PictureButton* b : {Picture1, Picture2})
        connect(b, &PictureButton::mouseUp, this, [b] { b->setOutlineVisible(false); });
    connect(Picture1, &PictureButton::clicked, this, &frmCalc::Picture1_Click);
    connect(Picture2, &PictureButton::clicked, this, &frmCalc::Picture2_Click);
}

void frmCalc::buildSwitches()
{
    // The pictures of a pair letter alike, and Image5 like the docking pair beside it.
    auto makeSwitch = [this](const QString& name, const char* words, QRect where,
                             const char* fitAs) {
        auto* s = new PictureButton(
            this, name, {QString::fromUtf8(words), Glyph::Text, 0, QString::fromUtf8(fitAs)},
            false);
        s->setGeometry(where);
        s->setAccessibleName(QString::fromUtf8(words).replace('\n', ' '));
        connect(s, &PictureButton::mouseDown, this, [s] { s->setPressed(true); });
        connect(s, &PictureButton::mouseUp, this, [s] { s->setPressed(false); });
        return s;
    };
    const char* dockFit = "Разделить формы";
    const char* topFit = "Сделать калькулятор поверх всех окон";
    Image3[0] = makeSwitch("Image3(0)", "Склеить формы", twipRect(150, 5070, 1800, 450), dockFit);
    Image3[1] = makeSwitch("Image3(1)", "Разделить формы", twipRect(150, 5070, 1800, 450), dockFit);
    Image5 = makeSwitch("Image5", "Показать счет >", twipRect(2430, 5070, 1800, 450), dockFit);
    Image5->hide();
    Image6[1] = makeSwitch("Image6(1)", "Вернуть видимость к обычному режиму",
                           twipRect(150, 5550, 4080, 345), topFit);
    Image6[0] = makeSwitch("Image6(0)", "Сделать калькулятор поверх всех окон",
                           twipRect(150, 5550, 4080, 345), topFit);
    // Each pair is one switch, named to a screen reader after its first picture whichever
    // shows: "Склеить формы", checked while docked, and "Сделать калькулятор поверх всех
    // окон", checked while on top.
    Image3[0]->pairWith(Image3[1]);
    Image6[0]->pairWith(Image6[1]);
    for (int i = 0; i < 2; ++i) {
        connect(Image3[i], &PictureButton::clicked, this, [this, i] { Image3_Click(i); });
        connect(Image6[i], &PictureButton::clicked, this, [this, i] { Image6_Click(i); });
    }
    connect(Image5, &PictureButton::clicked, this, &frmCalc::Image5_Click);
    setUpPair();
}

std::vector<PictureButton*> frmCalc::allPictureButtons() const
{
    // The order in which the bare window area releases them.
    std::vector<PictureButton*> all = {picPercent, picDecimal,  picCancelEntry, picCancel,
                                       Picture4,   Picture1,    Picture2,       Picture5,
                                       Picture6,   Picture3[0], Picture3[1],    P};
    all.insert(all.end(), picNumber.begin(), picNumber.end());
    all.insert(all.end(), picOperator.begin(), picOperator.end());
    return all;
}

} // namespace ui
