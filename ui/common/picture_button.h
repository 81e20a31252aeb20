#pragma once

// A picture box used as a button: it draws its artwork, a thin frame while held (border
// style 1) and, for keys with a hover outline, a red outline while the pointer is strictly
// inside it. While the outline shows, the button grabs the mouse so that it sees the pointer
// leave and can hide the outline again. Mouse events are passed on as the program's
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
    bool outlineVisible() const { return OutlineVisible; }
    void setOutlineVisible(bool visible);
    const Artwork& artwork() const { return art; }

    // The hover rule: strictly inside shows the outline and captures the mouse.
    void hoverAt(int x, int y);

signals:
    void mouseDown(int button, int shift, int x, int y);
    void mouseMove(int button, int shift, int x, int y);
    void mouseUp(int button, int shift, int x, int y);
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    Artwork art;
    bool hasOutline;
    int BorderStyle = 0;
    bool OutlineVisible = false;
};

int mouseButtonCode(Qt::MouseButtons buttons);
int shiftCode(Qt::KeyboardModifiers modifiers);

} // namespace ui
