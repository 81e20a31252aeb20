// The tape window built: its controls, its popup menu, its size and the width it holds.

#include "ui/tape/spisok.h"

#include "platform/platform.h"
#include "ui/common/accessible.h"
#include "ui/common/menu_keys.h"
#include "ui/common/painted.h"
#include "ui/common/twips.h"
#include "ui/tape/accessible_tape_list.h"
#include "ui/tape/spisok_texts.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_list_model.h"
#include "ui/tape/tape_search.h"

#include <QAction>
#include <QFile>
#include <QLinearGradient>
#include <QMenu>

#include <algorithm>

namespace ui {

using namespace spisok_texts;

namespace {

constexpr int WidthTwips = 4330;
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
    // Limits told before the window first shows: the width fixed, and a height of at least a
    // pixel, which a tiling window manager needs to float the window at its own size.
    setMinimumHeight(1);
    holdWidth();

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
    // The tape's current line is the line the user chose (selected); the list's current row
    // without a selection is only where the keyboard and a screen reader stand.
    connect(List1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { record.select(List1->chosenRow()); });
    exposeTapeList(List1, [this] { List1_Enter(); });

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
    accessible::exposeMenu(Meny, QString::fromUtf8(MenuName));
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
    holdWidth();
    Form_Resize();
}

void spisok::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    holdWidth();
}

void spisok::holdWidth()
{
    // The window's limits hold its outer width: the user sizes only the height, and a width
    // set otherwise is undone at once. The window manager's frame is known once it has framed
    // the window, which moves the window's inside.
    const int frameExtra = isWindow() ? frameGeometry().width() - width() : 0;
    const int wanted = px(WidthTwips) - frameExtra;
    if (minimumWidth() != wanted || maximumWidth() != wanted)
        setFixedWidth(wanted);
}

} // namespace ui
