// The tape window built: its controls, its popup menu, its size and the width it holds.

#include "ui/tape/spisok.h"

#include "platform/platform.h"
#include "ui/common/accessible.h"
#include "ui/common/menu_keys.h"
#include "ui/common/painted.h"
#include "ui/common/twips.h"
#include "ui/tape/spisok_texts.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_list_model.h"
#include "ui/tape/tape_search.h"

#include <QAction>
#include <QFile>
#include <QLinearGradient>
#include <QMenu>
#include <QTimer>

#include <algorithm>

namespace ui {

using namespace spisok_texts;

namespace {

constexpr int FixedWidthTwips = 4330;
constexpr int Image1_1HeightTwips = 1170;

void paintStrip(QPainter& p, const QRect& r)
{
    QLinearGradient g(r.topLeft(), r.topRight());
    g.setColorAt(0, QColor(120, 0, 0));
    g.setColorAt(0.5, QColor(230, 190, 40));
    g.setColorAt(1, QColor(120, 0, 0));
    p.fillRect(r, g);
}

void paintBottom(QPainter& p, const QRect& r)
{
    QLinearGradient g(r.topLeft(), r.bottomLeft());
    g.setColorAt(0, QColor(224, 224, 224));
    g.setColorAt(1, QColor(64, 0, 0));
    p.fillRect(r, g);
    p.setPen(QPen(QColor(230, 190, 40), 2));
    for (int x = r.left() - r.height(); x < r.right(); x += 18)
        p.drawLine(x, r.bottom(), x + r.height(), r.top() + r.height() / 2);
}

} // namespace

spisok::spisok(const QString& logPath)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      LogPath(logPath), record(QFile::encodeName(logPath).toStdString(), deadRunEndLines())
{
    setObjectName("spisok");
    accessible::makeWindow(this, QAccessible::Window);
    setWindowTitle(QString::fromUtf8(Caption));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgr(0xE0E0E0));
    setPalette(pal);
    resize(px(6585), px(6030));
    // A tiling compositor floats the window, at its own size, only for limits told before it shows.
    platform::fixWidthWhereCompositorPlaces(this, px(FixedWidthTwips), px(1350));

    model = new TapeListModel(lines, this);

    Frame1_0 = new QWidget(this);
    Frame1_0->setObjectName("Frame1_0");
    Frame1_0->setGeometry(twipRect(300, 150, 3645, 255));
    Frame1_0->setAutoFillBackground(true);
    QPalette framePal = Frame1_0->palette();
    framePal.setColor(QPalette::Window, bgr(0x000040));
    Frame1_0->setPalette(framePal);
    Image1_0 = new Painted(Frame1_0, "Image1_0", paintStrip);
    Image1_0->setGeometry(twipRect(30, 0, 3585, 270));

    List1 = new TapeView(this);
    List1->setObjectName("List1");
    List1->setGeometry(twipRect(300, 390, 3645, 2760));
    List1Height = List1->height();
    List1->setModel(model);
    List1->setSelectionBehavior(QAbstractItemView::SelectRows);
    List1->setSelectionMode(QAbstractItemView::SingleSelection);
    List1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QFont listFont("Arial");
    listFont.setPixelSize(pointPixels(8.25));
    List1->setFont(listFont);
    QPalette listPal = List1->palette();
    listPal.setColor(QPalette::Base, bgr(0xC0E0FF));
    listPal.setColor(QPalette::Text, bgr(0xFF0000));
    List1->setPalette(listPal);
    List1->installEventFilter(this);
    List1->setAcceptDrops(true);
    List1->viewport()->setAcceptDrops(true);
    setAcceptDrops(true);
    List1->viewport()->installEventFilter(this);
    connect(List1->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex& current) {
                record.select(current.isValid() ? current.row() : -1);
            });

    Image1_1 = new Painted(this, "Image1_1", paintBottom);
    Image1_1->setGeometry(px(-420), px(6030 - Image1_1HeightTwips), px(4710),
                          px(Image1_1HeightTwips));
    Image1_1->lower();

    FindLine = new TapeFindLine(this);
    FindLine->setFont(listFont);
    FindLine->hide();
    connect(FindLine, &QLineEdit::textEdited, this, &spisok::Find_Typed);
    connect(FindLine, &TapeFindLine::nextWanted, this, &spisok::Find_Next);
    connect(FindLine, &TapeFindLine::previousWanted, this, &spisok::Find_Previous);
    connect(FindLine, &TapeFindLine::closeWanted, this, &spisok::Find_Close);
    connect(FindLine->Search, &TapeSearch::done, this, &spisok::Find_Found);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(500);
    connect(Timer1, &QTimer::timeout, this, &spisok::Timer1_Timer);

    buildMenu();
}

void spisok::buildMenu()
{
    Meny = new QMenu(this);
    Meny->setObjectName("Meny");
    Clear = Meny->addAction(QString::fromUtf8(ClearText), this, &spisok::Clear_Click);
    Clear->setObjectName("Clear");
    sawe = Meny->addAction(QString::fromUtf8(SaveText), this, &spisok::sawe_Click);
    sawe->setObjectName("sawe");
    help = Meny->addAction(QString::fromUtf8(HelpText), this, &spisok::help_Click);
    help->setObjectName("help");
    Print = Meny->addAction(QString::fromUtf8(PrintText), this, &spisok::Print_Click);
    Print->setObjectName("Print");
    Restore = Meny->addAction(QString::fromUtf8(RestoreText), this, &spisok::Restore_Click);
    Restore->setObjectName("Restore");
    Restore->setVisible(false);
    // The keys tapeKey takes for them.
    showMenuKey(sawe, QKeySequence(Qt::CTRL | Qt::Key_S));
    showMenuKey(help, QKeySequence(Qt::Key_F1));
    showMenuKey(Print, QKeySequence(Qt::CTRL | Qt::Key_P));
    showMenuKey(Restore, QKeySequence(Qt::CTRL | Qt::Key_Z));
}

void spisok::help_Click()
{
    platform::current().messageBox(this, QString::fromUtf8(HelpMessage),
                                   QString::fromUtf8(HelpText), platform::Icon::Information);
}

void spisok::Form_Resize()
{
    const int innerHeight = twips(height());
    if (innerHeight < 1350)
        return;
    Image1_1->move(Image1_1->x(), px(innerHeight - Image1_1HeightTwips));
    List1Height = px(innerHeight - 1300);
    placeFindLine();
}

void spisok::placeFindLine()
{
    if (FindLine->isHidden()) {
        List1->resize(List1->width(), List1Height);
        return;
    }
    // The find line takes the bottom of the list's room; the window keeps its size.
    const int lineHeight = std::min(FindLine->sizeHint().height(), List1Height);
    List1->resize(List1->width(), List1Height - lineHeight);
    FindLine->setGeometry(List1->x(), List1->y() + List1Height - lineHeight, List1->width(),
                          lineHeight);
}

void spisok::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    Form_Resize();
}

void spisok::Timer1_Timer()
{
    // The outer width is held; the user sizes only the height.
    const int frameExtra = frameGeometry().width() - width();
    const int wanted = px(FixedWidthTwips) - frameExtra;
    if (width() != wanted)
        resize(wanted, height());
}

} // namespace ui
