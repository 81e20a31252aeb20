// The main window put together: its tape window, dialogs and about window wired in, and the
// run's start (Form_Load, the window shown beside its tape) and end (Form_Unload, which writes
// the tape and ends the program).

#include "ui/main/frmcalc.h"

#include "tape/logfile/format.h"
#include "tape/model/tape.h"
#include "ui/common/accessible.h"
#include "ui/common/pictures.h"
#include "ui/common/twips.h"
#include "ui/main/main_look.h"
#include "ui/main/pair_place.h"
#include "ui/tape/spisok.h"

#include <QAccessible>
#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QTimer>

namespace ui {

using namespace mainlook;

namespace {

// Time for a window manager to frame the windows just shown.
constexpr int FramesSettleMs = 300;

} // namespace

frmCalc::frmCalc(const QString& logPath)
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      engine(*this), Tape(std::make_unique<spisok>(logPath))
{
    setObjectName("frmCalc");
    accessible::makeWindow(this, QAccessible::Window);
    // The height leaves four pixels below the lower switch: with less, the switch ends 2 px
    // above the window's edge and a window frame seems to cut it off.
    setFixedSize(px(4275), px(5985));
    setBackground(this, bgr(0x000040));
    setFont(arial(14.25));
    setWindowIcon(appIcon());
    setMouseTracking(true);
    setAcceptDrops(true);
    buildControls();
    connect(Tape.get(), &spisok::closedByUser, Image5, &QWidget::show);
    Tape->setCalculator({
        // A line chosen with Enter goes to the display, and the next key is typed here.
        .useLine =
            [this](const std::string& line) {
                lblDisplay_DragDrop(line);
                comeForward();
            },
        .showMain = [this] { comeForward(); },
        .messageParent = [this] { return this; },
    });
    qApp->installEventFilter(this);
}

frmCalc::~frmCalc()
{
    qApp->removeEventFilter(this);
    Tape->endRun();
}

void frmCalc::start()
{
    Form_Load();
    // A stop request while the load's message was open has run the shut-down already.
    if (unloading)
        return;
    // Keys typed right after start drive the calculator, not the description box.
    setFocusPolicy(Qt::StrongFocus);
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    move(screen.center() - QPoint(width() / 2, height() / 2));
    show();
    setFocus();
    // The tape stands at the right edge, at its held width, from the start, not only from the
    // first docking and width ticks.
    placePair(screen);
    // A window manager adds its frames only after the windows are shown: once they are known,
    // a pair pushed past the screen's edge by them is placed again.
    QTimer::singleShot(FramesSettleMs, this, [this, screen] {
        if (!screen.contains(Tape->frameGeometry()) || !screen.contains(frameGeometry()))
            placePair(screen);
    });
    Timer1->start();
}

void frmCalc::placePair(const QRect& available)
{
    // Docked first, so that the tape has its docked width to place by.
    dockTape();
    move(pairOrigin(available, frameGeometry().size(), Tape->frameGeometry().size()));
    dockTape();
}

void frmCalc::Form_Load()
{
    setWindowTitle(QStringLiteral(CALC_TITLE));
    Tape->Form_Load();
    Tape->showTape();
    engine.reset();
    TypingDescription = false;
}

void frmCalc::closeEvent(QCloseEvent* event)
{
    event->accept();
    if (!unloading)
        Form_Unload();
}

void frmCalc::requestStop()
{
    Tape->stopAsking();
    if (!unloading) {
        close();
        return;
    }
    // The shut-down waits in a message about the tape: every event loop ends, the message's
    // too, and the shut-down goes on without asking.
    QCoreApplication::exit(0);
}

void frmCalc::Form_Unload()
{
    unloading = true;
    const auto [date, time] = headerDateTime();
    Tape->appendLine(calc::EndOfWorkLine(date, time));
    Tape->appendLine(std::string(calc::SeparatorLine));
    const bool kept = Tape->writeAtEnd();
    Tape->endRun();
    Timer1->stop();
    // Lines lost without the user's answer: the run ends with a failure, for whoever started it.
    QCoreApplication::exit(kept ? 0 : 1);
}

void frmCalc::writeTapeAtLostDisplay()
{
    if (unloading)
        return;
    unloading = true;
    const auto [date, time] = headerDateTime();
    Tape->writeAtLostDisplay({calc::EndOfWorkLine(date, time), std::string(calc::SeparatorLine)});
}

} // namespace ui
