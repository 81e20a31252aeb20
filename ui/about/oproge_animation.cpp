// The about window's animation: the frame cycle (Timer1), the strip that uncovers the home-page
// row (Timer2) and then the mail row (Timer3) while it bobs, and the finale that shows the
// buttons one after the other (FinaleTimer).

#include "ui/about/oproge.h"

#include <QPushButton>
#include <QTimer>

namespace ui {

int oProge::shownFrame(int counter)
{
    return (counter % 7 + 1) % 7;
}

void oProge::Timer1_Timer()
{
    Picture1[shownFrame(FrameCounter)]->hide();
    ++FrameCounter;
    // Kept below 14, a multiple of the cycle's length away, so the byte never wraps
    // and the cycle never skips.
    if (FrameCounter >= 14)
        FrameCounter -= 7;
    Picture1[shownFrame(FrameCounter)]->show();
}

void oProge::bobbingStep()
{
    setWidth(Picture2, Width(Picture2) - 50);
    setLeft(Picture2, Left(Picture2) + 50);
    StepCounter += 1;
    if (StepCounter % 10 < 5)
        setTop(Picture2, Top(Picture2) + 10);
    else
        setTop(Picture2, Top(Picture2) - 10);
}

void oProge::Timer2_Timer()
{
    if (Width(Picture2) < 100) {
        Timer2->stop();
        setWidth(Picture2, Left(Label2) + Width(Label2) + 250);
        setLeft(Picture2, Left(Label5));
        setTop(Picture2, Top(Label2) - 100);
        Line1_2->show();
        Timer3->start();
    }
    bobbingStep();
}

void oProge::Timer3_Timer()
{
    Label5->show();
    Label2->show();
    if (Width(Picture2) < 400) {
        Timer3->stop();
        Line1_0->show();
        // The finale's two waits are steps of a timer, not pauses: the window keeps taking
        // keys and clicks meanwhile, so the close box ends it at once.
        FinaleTimer->start(500);
    }
    bobbingStep();
}

void oProge::FinaleTimer_Timer()
{
    if (cmdSysInfo->isHidden()) {
        cmdSysInfo->show();
        FinaleTimer->start(300);
        return;
    }
    cmdOK->show();
    cmdOK->setFocus(); // Enter, Space and a screen reader start on it
}

} // namespace ui
