#pragma once

// The display labels lblDisplay and lblDubl: a click copies the display, and both take drops
// (a tape line dragged from the tape window, or plain text from another program). What a
// click or a drop does is the main window's handler; the label only reports it.

#include <QLabel>

#include <functional>

namespace ui {

class DisplayLabel : public QLabel {
    Q_OBJECT
public:
    DisplayLabel(QWidget* parent, const QString& name);

    std::function<void()> onClick;
    // A drag moving over the label / dropped on it; the handler decides what to accept.
    std::function<void(QDragMoveEvent*)> onDragMove;
    std::function<void(QDropEvent*)> onDrop;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool pressedHere = false;
};

} // namespace ui
