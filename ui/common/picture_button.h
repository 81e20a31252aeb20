#pragma once

// A picture used as a button: it draws its artwork, the pressed look while it is held (the
// picture sunk into a thin frame) and, for keys with a hover
// outline, a red outline while the pointer is strictly inside it. While the outline shows, the
// button grabs the mouse so that it sees the pointer leave and can hide the outline again. Mouse
// events are passed on as the program's handlers take them: button (1 left, 2 right, 4 middle),
// shift state, X and Y in pixels. It takes the keyboard focus with Tab (not with a click), shows a
// solid two-pixel focus ring, and Space presses it as the left mouse button does.
//
// Two pictures at one place, the upper one showing, make a switch (pairWith): the first one
// holds the focus and stands for the switch to a screen reader, which reads it by the first
// picture's name, checked while the other picture lies above it; Space and the screen reader's
// press act on the picture that shows.

#include "ui/common/artwork.h"

#include <QWidget>

namespace ui {

class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, const QString& name, const Artwork& art, bool hoverOutline);
    ~PictureButton() override;

    // The pressed look: shown while the button is held, or its key's press is shown.
    bool pressed() const { return Pressed; }
    void setPressed(bool pressed);
    bool hasHoverOutline() const { return hasOutline; }
    bool outlineVisible() const { return OutlineVisible; }
    void setOutlineVisible(bool visible);
    const Artwork& artwork() const { return art; }

    // The hover rule: strictly inside shows the outline and captures the mouse; anywhere
    // else hides it and releases the capture.
    void hoverAt(int x, int y);

    // Makes this picture and `other` one switch (see above).
    void pairWith(PictureButton* other);
    bool isSwitch() const { return partner != nullptr; }
    // A switch is on while its other picture lies above this one.
    bool switchedOn() const;
    // The picture that shows: this one, or the other picture of a switch lying above it.
    PictureButton* shownFace();
    // A left-button press and release at the centre of the picture that shows.
    void pressAsMouse();

signals:
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);
    void clicked();
    // The pressed look came or went.
    void pressedChanged(bool pressed);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The capture must never outlive the button's chance to see the pointer leave: a hidden
    // button, or a window that another (a message box, a dialog) has taken the activation
    // from, gives it up, or that window could not be clicked.
    void dropCapture();

    Artwork art;
    bool hasOutline;
    bool Pressed = false;
    bool OutlineVisible = false;
    PictureButton* partner = nullptr; // the other picture of a switch
    bool wasOn = false;               // the switch's state last told
    QWidget* spacePressed = nullptr;  // the picture a held Space pressed
};

// Whether a lies above b among their siblings: of two pictures at one place, the one that shows.
bool isAbove(const QWidget* a, const QWidget* b);

int mouseButtonCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);

} // namespace ui
