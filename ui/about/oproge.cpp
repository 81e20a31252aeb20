// The about window itself: its controls in the window's own units, the opening, the picture's
// knock, OK and closing.

#include "ui/about/oproge.h"

#include "platform/platform.h"
#include "ui/about/about_art.h"
#include "ui/about/about_texts.h"
#include "ui/common/accessible.h"
#include "ui/common/painted.h"
#include "ui/common/pictures.h"
#include "ui/common/twips.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <functional>

namespace ui {

using namespace abouttext;

namespace {

// Teal is the window's background. The frames and the strip fill their areas with it, so they
// blend into the window.
const QColor Teal(0, 192, 192);
const QColor Cyan(0, 255, 255);
const QColor Blue(0, 0, 255);

// Converts twips into the window's own units. A Place keeps those units, and only pixelRect turns
// them into pixels.
Place fromTwips(double left, double top, double width, double height)
{
    return {left / TwipsPerUnitX, top / TwipsPerUnitY, width / TwipsPerUnitX,
            height / TwipsPerUnitY};
}

// The first installed family of a list; Arial is matched to a metric twin by the system.
QFont windowFont(std::initializer_list<const char*> families, double points, bool bold = true)
{
    QString chosen = "Arial";
    for (const char* family : families) {
        if (QFontDatabase::hasFamily(family)) {
            chosen = family;
            break;
        }
    }
    QFont font(chosen);
    font.setPixelSize(pointPixels(points));
    font.setBold(bold);
    return font;
}

// Bold, through windowFont's default.
QFont msSansSerif(double points)
{
    return windowFont({"MS Sans Serif", "Microsoft Sans Serif"}, points);
}

void setColour(QWidget* widget, QPalette::ColorRole role, const QColor& colour)
{
    // The widget's current palette is copied and changed, so its other colour roles are kept.
    QPalette pal = widget->palette();
    pal.setColor(role, colour);
    widget->setPalette(pal);
}

// A control that reports a click: pressed and released over it with the left button.
template <typename Base> class Clickable : public Base {
public:
    using Base::Base;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton)
            pressed = true;
    }
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // A click needs a left press on this control and a left release inside its own rectangle.
        // Dragging out before release cancels it. Because pressed is cleared on every release,
        // releasing another button first also drops the press.
        const bool click = pressed && event->button() == Qt::LeftButton &&
                           this->rect().contains(event->position().toPoint());
        pressed = false;
        // onClick may be empty, as on the plain labels.
        if (click && onClick)
            onClick();
    }

private:
    bool pressed = false;
};

} // namespace

// buildControls must run before Form_Load, which fills texts and places into the controls it
// created. readTogether comes last and needs both labels. WA_DeleteOnClose makes the window delete
// itself once closed.
oProge::oProge(QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName("oProge");
    accessible::makeWindow(this, QAccessible::Dialog);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(6045), px(5175));
    setAutoFillBackground(true);
    setColour(this, QPalette::Window, Teal);
    setWindowIcon(appIcon());
    // The buttons' face; the labels set their own fonts.
    setFont(windowFont({"MS Sans Serif", "Microsoft Sans Serif"}, 8.25, false));
    buildControls();
    Form_Load();
    accessible::readTogether(lblTitle, lblVersion);
}

oProge::~oProge() = default;

void oProge::buildControls()
{
    // Created bottom to top: labels, images and lines under the picture boxes and buttons,
    // so the strip covers the link rows.
    auto label = [this](const char* name, const QString& caption, const Place& where,
                        const QFont& font, const QColor& colour) {
        // Every label is Clickable, but only those given an onClick react.
        auto* l = new Clickable<QLabel>(this);
        l->setObjectName(name);
        l->setTextFormat(Qt::PlainText);
        l->setText(caption);
        l->setFont(font);
        setColour(l, QPalette::WindowText, colour);
        setPlace(l, where);
        return l;
    };
    auto line = [this](const char* name, double x1, double x2, double y) {
        // A line is a blue band two pixels tall, centred on y: its top is y less one pixel's
        // twips. It lets mouse events through to the controls below and starts hidden.
        auto* l = new Painted(this, name, [](QPainter& p, const QRect& r) { p.fillRect(r, Blue); });
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
        setPlace(l, fromTwips(x1, y - TwipsPerPixel, x2 - x1, 2 * TwipsPerPixel));
        l->hide();
        return l;
    };

    lblVersion = label("lblVersion", "", fromTwips(1320, 3360, 810, 240), msSansSerif(9.75),
                       QColor(255, 0, 0));
    Line1_0 = line("Line1(0)", 0, 6000, 4650);
    lblTitle =
        label("lblTitle", "", fromTwips(1320, 3150, 1710, 240), msSansSerif(9.75), Qt::black);
    Image1 = new Painted(this, "Image1", [](QPainter& p, const QRect& r) {
        aboutart::paintLargePicture(p, QRectF(r));
    });
    setPlace(Image1, fromTwips(90, 30, 3720, 3075));

    // makeLink gives a screen reader its own way to run the same click handler as the mouse.
    auto* link1 = label("Label1", " " + text(HomePage), fromTwips(3030, 3690, 2865, 240),
                        msSansSerif(9.75), Blue);
    link1->onClick = [this] { Label1_Click(); };
    accessible::makeLink(link1, [this] { Label1_Click(); });
    Label1 = link1;
    auto* link2 = label("Label2", " " + text(MailAddress), fromTwips(1710, 4230, 2700, 240),
                        windowFont({"Microsoft Sans Serif", "MS Sans Serif"}, 9.75), Blue);
    link2->onClick = [this] { Label2_Click(); };
    accessible::makeLink(link2, [this] { Label2_Click(); });
    Label2 = link2;
    Label2->hide();
    // sizeToText runs after the text and font are set, so each link's width fits its caption.
    for (QLabel* link : {Label1, Label2}) {
        link->setCursor(aboutart::linkCursor());
        sizeToText(link);
    }
    // It starts 960 twips left of the window, so the window's edge clips its left part.
    Line1_2 = line("Line1(2)", -960, 6150, 4050);

    Label3 = label("Label3", text(CreditText), fromTwips(4050, 1980, 1545, 1215),
                   windowFont({"Arial"}, 9.75), QColor(64, 64, 64));
    Label3->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Label3->setWordWrap(true);

    // Image2 paints nothing. Created after Image1 and lying inside Image1's area (x 2100..3765, y
    // 120..2895 twips), it is stacked above it and catches clicks on that part of the large
    // picture.
    auto* picture = new Clickable<QWidget>(this);
    picture->setObjectName("Image2");
    picture->onClick = [this] { Image2_Click(); };
    picture->setCursor(aboutart::pictureCursor());
    setPlace(picture, fromTwips(2100, 120, 1665, 2775));
    Image2 = picture;

    Label4 = label("Label4", text(HomePageCaption), fromTwips(90, 3720, 2925, 195),
                   msSansSerif(8.25), Qt::black);
    Label5 = label("Label5", text(MailCaption), fromTwips(120, 4260, 1470, 195), msSansSerif(8.25),
                   Qt::black);
    Label5->hide();
    sizeToText(Label4);
    sizeToText(Label5);

    auto button = [this](const char* name, const char* caption, const Place& where) {
        auto* b = new QPushButton(text(caption), this);
        b->setObjectName(name);
        setColour(b, QPalette::Button, Cyan);
        setPlace(b, where);
        b->hide();
        return b;
    };
    cmdSysInfo = button("cmdSysInfo", SysInfoCaption, fromTwips(420, 4770, 1245, 345));
    cmdOK = button("cmdOK", OkCaption, fromTwips(4380, 4770, 1260, 345));
    // As the default button, cmdOK takes Enter once it is shown; tab order then goes from OK to
    // System Info.
    cmdOK->setDefault(true);
    cmdOK->setAutoDefault(true);
    cmdSysInfo->setAutoDefault(true);
    setTabOrder(cmdOK, cmdSysInfo);
    connect(cmdOK, &QPushButton::clicked, this, &oProge::cmdOK_Click);
    connect(cmdSysInfo, &QPushButton::clicked, this, &oProge::cmdSysInfo_Click);

    for (int i = 0; i < aboutart::FrameCount; ++i) {
        Picture1[i] =
            new Painted(this, QString("Picture1(%1)").arg(i), [i](QPainter& p, const QRect& r) {
                p.fillRect(r, Teal);
                aboutart::paintFrame(p, i);
            });
        setPlace(Picture1[i], fromTwips(4140 + 1560 * i, 240, 1455, 1290));
        Picture1[i]->hide();
    }

    Picture2 = new Painted(this, "Picture2", [](QPainter& p, const QRect& r) {
        p.fillRect(r, Teal);
        // The strip ends narrower than its picture: the picture then shrinks to stay whole.
        const double fit = std::min({1.0, double(r.width()) / aboutart::StripPictureSize,
                                     double(r.height()) / aboutart::StripPictureSize});
        p.scale(fit, fit);
        aboutart::paintStripPicture(p);
    });
    setPlace(Picture2, fromTwips(120, 3540, 5865, 435));

    // A timer created enabled starts at once. Timer2 and Timer1 therefore run from construction
    // on, while Timer3 and FinaleTimer wait to be started; FinaleTimer then fires once.
    auto timer = [this](const char* name, int interval, bool enabled, void (oProge::*tick)()) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(interval);
        connect(t, &QTimer::timeout, this, tick);
        if (enabled)
            t->start();
        return t;
    };
    Timer3 = timer("Timer3", 10, false, &oProge::Timer3_Timer);
    Timer2 = timer("Timer2", 10, true, &oProge::Timer2_Timer);
    Timer1 = timer("Timer1", 150, true, &oProge::Timer1_Timer);
    FinaleTimer = timer("FinaleTimer", 500, false, &oProge::FinaleTimer_Timer);
    FinaleTimer->setSingleShot(true);
}

Place oProge::place(const QWidget* control) const
{
    // A control never passed to setPlace gets a default-constructed Place.
    return places.value(control);
}

QRect oProge::pixelRect(const Place& place)
{
    const double x = TwipsPerUnitX / TwipsPerPixel, y = TwipsPerUnitY / TwipsPerPixel;
    // Edges are rounded, not sizes, so controls that share an edge in units still touch in pixels.
    // With a factor of 1.5, Left 1 and Width 1 give pixels 2..3, and a neighbour at Left 2 starts
    // at pixel 3.
    const int left = qRound(place.Left * x), right = qRound((place.Left + place.Width) * x);
    const int top = qRound(place.Top * y), bottom = qRound((place.Top + place.Height) * y);
    return QRect(left, top, right - left, bottom - top);
}

void oProge::setPlace(QWidget* control, const Place& place)
{
    // The exact units are kept, so setLeft, setTop and setWidth build on them and not on rounded
    // pixels.
    places[control] = place;
    control->setGeometry(pixelRect(place));
}

void oProge::setLeft(QWidget* control, double value)
{
    Place p = place(control);
    p.Left = value;
    setPlace(control, p);
}

void oProge::setTop(QWidget* control, double value)
{
    Place p = place(control);
    p.Top = value;
    setPlace(control, p);
}

void oProge::setWidth(QWidget* control, double value)
{
    Place p = place(control);
    p.Width = value;
    setPlace(control, p);
}

void oProge::sizeToText(QLabel* label)
{
    // The label's size hint, in pixels, is turned back into units; left and top are kept.
    const QSize size = label->sizeHint();
    Place p = place(label);
    p.Width = size.width() * TwipsPerPixel / TwipsPerUnitX;
    p.Height = size.height() * TwipsPerPixel / TwipsPerUnitY;
    setPlace(label, p);
}

void oProge::Form_Load()
{
    platform::current().setTopmost(this, true);
    setWindowTitle(QStringLiteral(CALC_TITLE));
    setAccessibleName(text(AccessibleWindowName));
    lblVersion->setText(QString("Version %1.%2.%3")
                            .arg(CALC_VERSION_MAJOR)
                            .arg(CALC_VERSION_MINOR)
                            .arg(CALC_VERSION_PATCH));
    sizeToText(lblVersion);
    lblTitle->setText(QStringLiteral(CALC_TITLE));
    sizeToText(lblTitle);
    // FrameCounter is the loop variable and is left at 8 afterwards. Each frame moves to the same
    // place and is raised above all earlier controls, including the strip, which leaves frame 7 on
    // top.
    for (FrameCounter = 0; FrameCounter <= 7; ++FrameCounter) {
        QWidget* frame = Picture1[FrameCounter];
        setPlace(frame, {3872, 165, Width(frame), Height(frame)});
        frame->raise();
    }
}

void oProge::cmdOK_Click()
{
    close();
}

void oProge::Image2_Click()
{
    // Topmost is turned off before the message box is shown, and nothing here turns it back on.
    platform::current().setTopmost(this, false);
    platform::current().messageBox(this, text(KnockText), text(KnockTitle),
                                   platform::Icon::Critical);
}

void oProge::closeEvent(QCloseEvent* event)
{
    // Every timer is stopped on close, so no tick runs once the window deletes itself.
    Timer1->stop();
    Timer2->stop();
    Timer3->stop();
    FinaleTimer->stop();
    event->accept();
}

void oProge::keyPressEvent(QKeyEvent* event)
{
    // Enter and Escape are cmdOK's once it is shown; before, the close box closes the window.
    const int key = event->key();
    const bool closing = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
    // isHidden reads cmdOK's own hidden flag, which is set until cmdOK is shown. Other keys, and
    // these keys before then, go to QWidget's default handling.
    if (closing && !cmdOK->isHidden()) {
        cmdOK_Click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace ui
