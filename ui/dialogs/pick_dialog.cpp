#include "ui/dialogs/pick_dialog.h"

#include "engine/numtext.h"
#include "platform/platform.h"
#include "ui/common/accessible.h"
#include "ui/common/painted.h"
#include "ui/common/picture_button.h"
#include "ui/common/twips.h"
#include "ui/dialogs/combo_height.h"
#include "ui/dialogs/index_box.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace ui {

namespace {

QPointer<PickDialog> Open;

constexpr unsigned BackColour = 0x000040;
constexpr int ComboDropDownPixels = 200;
constexpr int BelowMainTopTwips = 2900;

} // namespace

PickDialog::PickDialog(QWidget& main, TapeVisibility tape, const QString& name, int widthTwips,
                       int heightTwips)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      Main(&main), showTape(std::move(tape))
{
    // One dialog at a time: a new opening replaces whatever is still open.
    if (Open)
        Open->close();
    Open = this;

    accessible::makeWindow(this, QAccessible::Dialog);
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(px(widthTwips), px(heightTwips));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgr(BackColour));
    setPalette(pal);
    setMouseTracking(true);
    // The dialog belongs to the main window's run; it never outlives it.
    connect(&main, &QObject::destroyed, this, [this] { delete this; });
}

PickDialog::~PickDialog() = default;

PickDialog* PickDialog::openDialog()
{
    return Open.data();
}

void PickDialog::addCombo(int left, int top, int width)
{
    // Typing is thrown away (Combo1_KeyPress), so the box has no edit part: nothing but picking
    // an item changes its text, and a screen reader reads it as a box that says its value.
    Combo1 = new IndexBox(this);
    Combo1->setObjectName("Combo1");
    accessible::makeChoice(Combo1);
    Combo1->setGeometry(px(left), px(top), px(width), Combo1->sizeHint().height());
    Combo1->installEventFilter(this);
}

void PickDialog::addButton(const QString& caption, int left, int top, int width, int height)
{
    Artwork art;
    art.caption = caption;
    Picture1 = new PictureButton(this, "Picture1", art, true);
    Picture1->setGeometry(twipRect(left, top, width, height));
    connect(Picture1, &PictureButton::mouseDown, this, &PickDialog::Picture1_MouseDown);
    connect(Picture1, &PictureButton::mouseMove, this, &PickDialog::Picture1_MouseMove);
    connect(Picture1, &PictureButton::mouseUp, this, &PickDialog::Picture1_MouseUp);
    connect(Picture1, &PictureButton::clicked, this, &PickDialog::Picture1_Click);
}

Painted* PickDialog::addFrame(const QString& name, unsigned colour, int lineWidth, int left,
                              int top, int width, int height)
{
    // The frame's pen runs along its edge, half inside and half outside, as a shape's does.
    const QRect frame = twipRect(left, top, width, height);
    const int margin = lineWidth / 2 + 1;
    const QRect bounds = frame.adjusted(-margin, -margin, margin, margin);
    const QRectF edge = QRectF(frame).translated(-bounds.topLeft());
    const QColor ink = bgr(colour);
    auto* shape = new Painted(this, name, [edge, ink, lineWidth](QPainter& p, const QRect&) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(ink, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(edge);
    });
    shape->setGeometry(bounds);
    shape->setAttribute(Qt::WA_TransparentForMouseEvents);
    return shape;
}

Painted* PickDialog::addLine(const QString& name, unsigned colour, int lineWidth, int x1, int y1,
                             int x2, int y2)
{
    const QPoint a = twipPoint(x1, y1), b = twipPoint(x2, y2);
    const int margin = lineWidth / 2 + 1;
    const QRect bounds = QRect(a, b).normalized().adjusted(-margin, -margin, margin, margin);
    const QPointF from = a - bounds.topLeft(), to = b - bounds.topLeft();
    const QColor ink = bgr(colour);
    auto* line = new Painted(this, name, [from, to, ink, lineWidth](QPainter& p, const QRect&) {
        p.setPen(QPen(ink, lineWidth, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(from, to);
    });
    line->setGeometry(bounds);
    line->setAttribute(Qt::WA_TransparentForMouseEvents);
    return line;
}

QLabel* PickDialog::addLabel(const QString& name, const QString& text, unsigned colour,
                             double points, bool bold, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, this);
    label->setObjectName(name);
    label->setGeometry(twipRect(left, top, width, height));
    QFont font("Arial");
    font.setPixelSize(pointPixels(points));
    font.setBold(bold);
    label->setFont(font);
    QPalette pal = label->palette();
    pal.setColor(QPalette::WindowText, bgr(colour));
    label->setPalette(pal);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return label;
}

void PickDialog::Form_Load()
{
    platform::current().setTopmost(this, true);
    for (int i = 2; i <= 10; ++i)
        Combo1->addItem(QString::number(i));
    Combo1->setCurrentIndex(0);
    SetComboHeight(Combo1, ComboDropDownPixels);
    if (!Main)
        return;
    if (!platform::current().placesWindows()) {
        // Windows hidden here would come back wherever the compositor puts them, and the
        // dialog could not stand where the keypad was: it opens over the main window instead,
        // as its child, and keeps it from taking keys meanwhile.
        setWindowModality(Qt::WindowModal);
        platform::makeTransientFor(this, Main);
        return;
    }
    const QRect mainFrame = Main->frameGeometry();
    // The button that opened the dialog may still hold the pointer for its hover outline; a
    // hidden window must not keep it.
    if (auto* grabber = QWidget::mouseGrabber(); grabber && grabber->window() == Main) {
        grabber->releaseMouse();
        if (auto* button = qobject_cast<PictureButton*>(grabber))
            button->setOutlineVisible(false);
    }
    Main->hide();
    if (showTape)
        showTape(false);
    hidWindows = true;
    mainAt = mainFrame.topLeft();
    move(mainFrame.left(), mainFrame.top() + px(BelowMainTopTwips));
}

void PickDialog::Form_Unload()
{
    if (unloaded)
        return;
    unloaded = true;
    if (QWidget::mouseGrabber() == Picture1)
        Picture1->releaseMouse();
    if (!Main || !hidWindows)
        return;
    showWindows();
    Main->activateWindow();
}

void PickDialog::showWindows()
{
    if (!Main)
        return;
    Main->show();
    // A window manager may map a re-shown window elsewhere (metacity a stay-on-top one a title
    // bar higher, i3 with its frame where the window's inside was): it is put back where it
    // stood, however often the dialog opens.
    if (hidWindows)
        platform::putBack(Main, mainAt);
    if (showTape)
        showTape(true);
}

std::optional<int> PickDialog::pickedIndex() const
{
    const std::optional<double> index = calc::ReadNumber(Combo1->currentText().toStdString());
    if (!index)
        return std::nullopt;
    return static_cast<int>(*index);
}

void PickDialog::closeEvent(QCloseEvent* event)
{
    Form_Unload();
    event->accept();
}

void PickDialog::Form_MouseMove(int, int, int, int)
{
    Picture1->setPressed(false);
}

void PickDialog::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    Form_MouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()), at.x(),
                   at.y());
}

void PickDialog::Combo1_KeyPress(int& KeyAscii)
{
    KeyAscii = 0;
}

bool PickDialog::dialogKey(const QKeyEvent* key)
{
    // Alt+Down, Alt+Up and F4 open the index list, as in every drop-down box.
    const bool alt = key->modifiers() & Qt::AltModifier;
    const bool arrowUpDown = key->key() == Qt::Key_Down || key->key() == Qt::Key_Up;
    if ((alt && arrowUpDown) || key->key() == Qt::Key_F4) {
        Combo1->showPopup();
        return true;
    }
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Picture1_Click();
        return true;
    case Qt::Key_Escape:
        close();
        return true;
    case Qt::Key_Up:
    case Qt::Key_Left:
        pickNext(-1);
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        pickNext(1);
        return true;
    default:
        return false;
    }
}

void PickDialog::pickNext(int step)
{
    const int next = std::clamp(Combo1->currentIndex() + step, 0, Combo1->count() - 1);
    Combo1->setCurrentIndex(next);
}

void PickDialog::showActive()
{
    show();
    activateWindow();
    Combo1->setFocus();
}

void PickDialog::keyPressEvent(QKeyEvent* event)
{
    if (!dialogKey(event))
        QWidget::keyPressEvent(event);
}

bool PickDialog::eventFilter(QObject* watched, QEvent* event)
{
    // Text from an input method is typing too; the box would pick the item it begins.
    if (watched == Combo1 && event->type() == QEvent::InputMethod)
        return true;
    if (watched == Combo1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (dialogKey(key))
            return true;
        // The index moves with the arrows only, one step at a time, as it always has.
        switch (key->key()) {
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            break;
        }
        // Tab moves the focus on, as it does everywhere.
        const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
        if (!key->text().isEmpty() && !tab) {
            int KeyAscii = key->text().at(0).unicode();
            Combo1_KeyPress(KeyAscii);
            if (KeyAscii == 0)
                return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void PickDialog::Picture1_MouseDown(int, int, int, int)
{
    Picture1->setPressed(true);
}

void PickDialog::Picture1_MouseMove(int, int, int X, int Y)
{
    Picture1->hoverAt(X, Y);
}

void PickDialog::Picture1_MouseUp(int, int, int, int)
{
    Picture1->setPressed(false);
}

} // namespace ui
