#include "picture_button.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

int mouseButtonCode(Qt::MouseButtons buttons)
{
    int code = 0;
    if (buttons & Qt::LeftButton)
        code |= 1;
    if (buttons & Qt::RightButton)
        code |= 2;
    if (buttons & Qt::MiddleButton)
        code |= 4;
    return code;
}

int shiftCode(Qt::KeyboardModifiers modifiers)
{
    int code = 0;
    if (modifiers & Qt::ShiftModifier)
        code |= 1;
    if (modifiers & Qt::ControlModifier)
        code |= 2;
    if (modifiers & Qt::AltModifier)
        code |= 4;
    return code;
}

namespace {

// A switch picture that lies under its partner is out of sight, for a screen reader too.
bool coveredBySibling(const QWidget* widget)
{
    const QWidget* parent = widget->parentWidget();
    if (!parent)
        return false;
    const QObjectList& siblings = parent->children(); // bottom to top
    for (qsizetype i = siblings.indexOf(widget) + 1; i < siblings.size(); ++i) {
        const auto* above = qobject_cast<const PictureButton*>(siblings[i]);
        if (above && !above->isHidden() && above->geometry().contains(widget->geometry()))
            return true;
    }
    return false;
}

// To a screen reader a picture button is a push button with its name; its press action
// presses it as the mouse does, so the calculator can be used without a pointer.
class PictureButtonAccessible : public QAccessibleWidget {
public:
    explicit PictureButtonAccessible(QWidget* button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        if (coveredBySibling(widget()))
            state.invisible = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList{pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override
    {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QWidget* button = widget();
        const QPointF at = QRectF(button->rect()).center();
        const QPointF global = button->mapToGlobal(at);
        QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QCoreApplication::sendEvent(button, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(button, &release);
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String(PictureButton::staticMetaObject.className()) && object &&
        object->isWidgetType())
        return new PictureButtonAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

} // namespace

PictureButton::PictureButton(QWidget* parent, const QString& name, const Artwork& art,
                             bool hoverOutline)
    : QWidget(parent), art(art), hasOutline(hoverOutline)
{
    // Before the first accessible name is set, which already asks for the interface.
    [[maybe_unused]] static const bool accessible =
        (QAccessible::installFactory(accessibleFor), true);
    setObjectName(name);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(art.caption);
}

void PictureButton::setBorderStyle(int style)
{
    if (style == BorderStyle)
        return;
    BorderStyle = style;
    update();
}

void PictureButton::setOutlineVisible(bool visible)
{
    if (visible == OutlineVisible)
        return;
    OutlineVisible = visible;
    update();
}

void PictureButton::hoverAt(int x, int y)
{
    if (!hasOutline)
        return;
    const bool inside = x > 0 && x < width() && y > 0 && y < height();
    setOutlineVisible(inside);
    if (inside) {
        if (mouseGrabber() != this)
            grabMouse();
    } else if (mouseGrabber() == this) {
        releaseMouse();
    }
    repaint();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRectF all(rect());
    // A fixed-single border takes a pixel from every side, as a bordered picture box does.
    const QRectF plate = BorderStyle == 1 ? all.adjusted(1, 1, -1, -1) : all;
    paintArtwork(p, plate, art);
    if (BorderStyle == 1) {
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(all.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (OutlineVisible) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.setPen(QPen(QColor(255, 0, 0), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(plate.adjusted(1, 1, -1, -1));
    }
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()), at.x(),
                   at.y());
}

void PictureButton::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    hoverAt(at.x(), at.y());
    emit mouseMove(mouseButtonCode(event->buttons()), shiftCode(event->modifiers()), at.x(),
                   at.y());
}

void PictureButton::mouseReleaseEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mouseUp(mouseButtonCode(event->button()), shiftCode(event->modifiers()), at.x(), at.y());
    if (event->button() == Qt::LeftButton && rect().contains(at))
        emit clicked();
}

} // namespace ui
