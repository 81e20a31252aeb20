#pragma once

// The display labels lblDisplay and lblDubl: a click copies the display, and both take drops
// (a tape line dragged from the tape window, or plain text from another program). What a
// click or a drop does is the main window's handler; the label only reports it.
//
// The label shows its text as one line. A text dropped from another program may be several
// megabytes long or hold line breaks; laying that out would freeze the window, so the label
// then shows only the start of its first line. A long line shrinks its font to fit, and is
// shortened in the middle only below a readable size (see FitLabel). The engine keeps the text
// whole (the clipboard copy gives all of it).

#include "ui/common/fit_label.h"

#include <functional>

namespace ui {

class DisplayLabel : public FitLabel {
    Q_OBJECT
public:
    DisplayLabel(QWidget* parent, const QString& name);

    // Shows a display text; long or multi-line texts are shown shortened (see above).
    void setDisplayText(const QString& text);
    // What setDisplayText was given last.
    const QString& displayText() const { return fullText; }

    // Texts up to this length and without a line break are shown as they are.
    static constexpr int ShownAsIs = 256;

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
    QString fullText;
};

} // namespace ui
