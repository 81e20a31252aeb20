#pragma once

// A picture box used as a button: it draws its artwork, a thin sunken frame while held
// (border style 1) and, for keys with a hover outline, a red outline while the pointer is
// strictly inside it. While the outline shows, the button grabs the mouse so that it sees the
// pointer leave and can hide the outline again. Mouse events are passed on as the program's
// handlers take them: button (1 left, 2 right, 4 middle), shift state, X and Y in pixels.

#include "artwork.h"

#include <QWidget>

namespace ui {

class PictureButton : public QWidget {
    Q_OBJECT
public:
    PictureButton(QWidget* parent, const QString& name, const Artwork& art, bool hoverOutline);

    int borderStyle() const { return BorderStyle; }
    void setBorderStyle(int style);
    bool hasHoverOutline() const { return hasOutline; }
    bool outlineVisible() const { return OutlineVisible; }
    void setOutlineVisible(bool visible);
    const Artwork& artwork() const { return art; }

    // The hover rule: strictly inside shows the outline and captures the mouse; anywhere
    // else hides it and releases the capture.
    void hoverAt(int x, int y);

signals:
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);
    void clicked();
    // Border style 0 / 1 changed (the pressed look).
    void borderStyleChanged(int style);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The capture must never outlive the button's chance to see the pointer leave: a hidden
    // button, or a window that another (a message box, a dialog) has taken the activation
    // from, gives it up, or that window could not be clicked.
    void dropCapture();

    Artwork art;
    bool hasOutline;
    int BorderStyle = 0;
    bool OutlineVisible = false;
};

int mouseButtonCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);

} // namespace ui
