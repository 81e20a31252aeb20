#pragma once

// The few things a window test reaches past the user: the engine's state, to check it and to
// set up a display no key sequence makes; the tape window a main window made; and the steps no
// user can take offscreen. Everything else a test reaches as the user does, through the
// controls found by their names (window_controls.h).

#include "ui/about/oproge.h"
#include "ui/main/frmcalc.h"
#include "ui/tape/spisok.h"

#include <QRect>

#include <memory>
#include <string>

namespace ui {

class TestSeam {
public:
    using OnTop = frmCalc::OnTop;

    static calc::Engine& engine(frmCalc& w) { return w.engine; }
    static spisok* tapeWindow(const frmCalc& w) { return w.Tape.get(); }
    static OnTop onTopState(const frmCalc& w) { return w.OnTopState; }
    static PictureButton* keyButton(const frmCalc& w, calc::Key key) { return w.keyButton(key); }
    // The pair placed on a screen with this available area, as the start places it on the
    // primary screen's.
    static void placePair(frmCalc& w, const QRect& available) { w.placePair(available); }
    // The grouped copy brought up to date, as each change of the display does (benchmarks).
    static void showGrouped(frmCalc& w) { w.showGrouped(); }

    // A drag of the program's own that carries no line (the description box's text): only a
    // real drag has a source, which a test cannot start offscreen. The cursor it gets over the
    // bare window and over the display, and its drop on the display.
    static Qt::DropAction ownDragOverWindow(frmCalc& w) { return w.Form_DragOver(std::string()); }
    static Qt::DropAction ownDragOverDisplay(frmCalc& w)
    {
        return w.lblDisplay_DragOver(std::string());
    }
    static void dropOwnDragOnDisplay(frmCalc& w) { w.lblDisplay_DragDrop(std::string()); }

    // The about window's control places in its own units, finer than the pixels they round
    // to, and the counters of its strip's steps and its frame cycle.
    static Place place(const oProge& w, const QWidget* control) { return w.place(control); }
    static int stepCounter(const oProge& w) { return w.StepCounter; }
    static int frameCounter(const oProge& w) { return w.FrameCounter; }
};

} // namespace ui

using OnTop = ui::TestSeam::OnTop;

inline calc::Engine& engine(ui::frmCalc& w)
{
    return ui::TestSeam::engine(w);
}
inline calc::Engine& engine(const std::unique_ptr<ui::frmCalc>& w)
{
    return engine(*w);
}

inline ui::spisok* tapeWindow(const ui::frmCalc& w)
{
    return ui::TestSeam::tapeWindow(w);
}
inline ui::spisok* tapeWindow(const std::unique_ptr<ui::frmCalc>& w)
{
    return tapeWindow(*w);
}

inline OnTop onTopState(const std::unique_ptr<ui::frmCalc>& w)
{
    return ui::TestSeam::onTopState(*w);
}
