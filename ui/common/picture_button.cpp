#include "ui/common/picture_button.h"

#include "platform/platform.h"
#include "ui/common/accessible.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace ui {

bool isAbove(const QWidget* a, const QWidget* b)
{
    const QObjectList& siblings = a->parent()->children();
    return siblings.indexOf(const_cast<QWidget*>(a)) > siblings.indexOf(const_cast<QWidget*>(b));
}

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

void sendClick(QWidget* button, QEvent::Type type)
{
    const QPointF at = QRectF(button->rect()).center();
    QMouseEvent click(type, at, button->mapToGlobal(at), Qt::LeftButton,
                      type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(button, &click);
}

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

} // namespace

PictureButton::~PictureButton()
{
    accessible::forget(this);
}

PictureButton::PictureButton(QWidget* parent, const QString& name, const Artwork& art,
                             bool hoverOutline)
    : QWidget(parent), art(art), hasOutline(hoverOutline)
{
    // To a screen reader a picture button is a push button with its name; its press action
    // presses it as the mouse does, so the calculator can be used without a pointer. A switch
    // is a check box (Qt 6.4's bridge drops a button's checkable state, so a screen reader
    // would not say on or off) that keeps the name of its first picture whichever shows: its
    // checked state says whether that picture's words hold.
    accessible::makeControl(
        this, {.role = [this] { return isSwitch() ? QAccessible::CheckBox : QAccessible::Button; },
               .addStates =
                   [this](QAccessible::State& state) {
                       if (isSwitch()) {
                           state.checkable = true;
                           state.checked = switchedOn();
                       } else if (coveredBySibling(this)) {
                           state.invisible = true;
                       }
                   },
               .press = [this] { pressAsMouse(); }});
    setObjectName(name);
    setFocusPolicy(Qt::TabFocus);
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setAccessibleName(art.caption);
}

void PictureButton::pairWith(PictureButton* other)
{
    partner = other;
    other->partner = this;
    // The other picture is part of this switch: it takes no focus of its own, shows the ring
    // while the switch has the focus, and is no object of its own for a screen reader.
    other->setFocusPolicy(Qt::NoFocus);
    other->setFocusProxy(this);
    accessible::hide(other);
    wasOn = switchedOn();
}

bool PictureButton::switchedOn() const
{
    return partner && partner->parent() == parent() && partner->parent() && isAbove(partner, this);
}

PictureButton* PictureButton::shownFace()
{
    if (partner && partner->focusProxy() == this && switchedOn())
        return partner;
    return this;
}

void PictureButton::pressAsMouse()
{
    PictureButton* face = shownFace();
    sendClick(face, QEvent::MouseButtonPress);
    sendClick(face, QEvent::MouseButtonRelease);
}

bool PictureButton::event(QEvent* event)
{
    // Raising or lowering either picture of a switch may flip it.
    if (event->type() == QEvent::ZOrderChange && partner) {
        PictureButton* holder = partner->focusProxy() == this ? this : partner;
        const bool on = holder->switchedOn();
        if (on != holder->wasOn) {
            holder->wasOn = on;
            if (accessible::screenReaderActive()) {
                QAccessible::State changed;
                changed.checked = true;
                QAccessibleStateChangeEvent flipped(holder, changed);
                accessible::tell(flipped);
            }
        }
    }
    return QWidget::event(event);
}

void PictureButton::keyPressEvent(QKeyEvent* event)
{
    // Space presses on its press and releases on its release, as a held mouse button would.
    if (event->key() != Qt::Key_Space || event->modifiers() != Qt::NoModifier) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || spacePressed)
        return;
    PictureButton* face = shownFace();
    spacePressed = face;
    sendClick(face, QEvent::MouseButtonPress);
}

void PictureButton::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() != Qt::Key_Space) {
        QWidget::keyReleaseEvent(event);
        return;
    }
    event->accept();
    if (event->isAutoRepeat() || !spacePressed)
        return;
    QWidget* face = spacePressed;
    spacePressed = nullptr;
    sendClick(face, QEvent::MouseButtonRelease);
}

void PictureButton::focusInEvent(QFocusEvent* event)
{
    update();
    if (partner)
        partner->update();
    QWidget::focusInEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    // A Space held while the focus went elsewhere lets go, as a mouse button let go outside.
    if (spacePressed) {
        QWidget* face = spacePressed;
        spacePressed = nullptr;
        QMouseEvent release(QEvent::MouseButtonRelease, QPointF(-1, -1), QPointF(-1, -1),
                            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(face, &release);
    }
    update();
    if (partner)
        partner->update();
    QWidget::focusOutEvent(event);
}

void PictureButton::setPressed(bool pressed)
{
    if (pressed == Pressed)
        return;
    Pressed = pressed;
    update();
    emit pressedChanged(pressed);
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
        // Where windows may not grab the pointer (Wayland grants it only to popups), the
        // leave event hides the outline instead.
        if (mouseGrabber() != this && isVisible() && platform::current().placesWindows()) {
            // Told when a modal box blocks the window, so the capture does not keep the box
            // from being clicked.
            window()->installEventFilter(this);
            grabMouse();
        }
    } else if (mouseGrabber() == this) {
        releaseMouse();
    }
    repaint();
}

void PictureButton::dropCapture()
{
    if (mouseGrabber() == this)
        releaseMouse();
    setOutlineVisible(false);
}

void PictureButton::hideEvent(QHideEvent* event)
{
    dropCapture();
    QWidget::hideEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    if (mouseGrabber() != this)
        setOutlineVisible(false);
    QWidget::leaveEvent(event);
}

void PictureButton::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::ActivationChange && !window()->isActiveWindow())
        dropCapture();
    QWidget::changeEvent(event);
}

bool PictureButton::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == window() && event->type() == QEvent::WindowBlocked)
        dropCapture();
    return QWidget::eventFilter(watched, event);
}

static void paintFocusRing(QPainter& p, const QRect& all)
{
    // Two solid pixels of yellow just inside the hover outline's band, edged inside by a
    // pixel of black: it stands out on the dark window and on light artwork alike. Filled
    // bands, not a pen, so each side keeps its width at fractional scales.
    const QRect ring = all.adjusted(2, 2, -2, -2);
    const auto frame = [&p](const QRect& r, int width, const QColor& colour) {
        p.fillRect(QRect(r.left(), r.top(), r.width(), width), colour);
        p.fillRect(QRect(r.left(), r.bottom() - width + 1, r.width(), width), colour);
        p.fillRect(QRect(r.left(), r.top(), width, r.height()), colour);
        p.fillRect(QRect(r.right() - width + 1, r.top(), width, r.height()), colour);
    };
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    frame(ring.adjusted(2, 2, -2, -2), 1, Qt::black);
    frame(ring, 2, QColor(255, 255, 0));
    p.restore();
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect all = rect();
    if (Pressed) {
        // The pressed look: two pixels of sunken edge, and the picture keeps its size at the
        // top left of the smaller inside, so it seems pushed in.
        const QRect inside = all.adjusted(2, 2, -2, -2);
        p.save();
        p.setClipRect(inside);
        paintArtwork(p, QRectF(all.translated(2, 2)), art);
        p.restore();
        const int r = all.right(), b = all.bottom();
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, r - 1, 0);
        p.drawLine(0, 0, 0, b - 1);
        p.setPen(QColor(32, 32, 32));
        p.drawLine(1, 1, r - 2, 1);
        p.drawLine(1, 1, 1, b - 2);
        p.setPen(QColor(255, 255, 255));
        p.drawLine(0, b, r, b);
        p.drawLine(r, 0, r, b);
        p.setPen(QColor(212, 208, 200));
        p.drawLine(1, b - 1, r - 1, b - 1);
        p.drawLine(r - 1, 1, r - 1, b - 1);
    } else {
        paintArtwork(p, QRectF(all), art);
    }
    if (OutlineVisible) {
        // The outline shape covers the button's inside, two pixels wide.
        const QRect inside = Pressed ? all.adjusted(2, 2, -2, -2) : all;
        // Antialiased, so that at fractional scales its sides keep one width.
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(255, 0, 0), 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(inside).adjusted(1, 1, -1, -1));
    }
    if (hasFocus())
        paintFocusRing(p, all);
    if (!isEnabled())
        p.fillRect(all, QColor(0, 0, 64, 150)); // greyed into the window's dark blue
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    const QPoint at = event->position().toPoint();
    emit mouseDown(mouseButtonCode(event->button()), shiftCode(event->modifiers()), at.x(), at.y());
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
