#include "spisok.h"

#include "accessible_tape_list.h"
#include "drag_answer.h"
#include "menu_keys.h"
#include "painted.h"
#include "picture_button.h"
#include "platform.h"
#include "tape/logfile/format.h"
#include "tape/logfile/read_write.h"
#include "tape/model/cp1251.h"
#include "tape/model/find.h"
#include "tape_find_line.h"
#include "tape_list_model.h"
#include "tape_print.h"
#include "tape_search.h"
#include "tape_view.h"
#include "twips.h"

#include "calc_version.h"

#include "numtext.h"
#include "pictures.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDateTime>
#include <QDrag>
#include <QFile>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLinearGradient>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrinter>
#include <QProgressDialog>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <ctime>
#include <memory>
#include <optional>

namespace ui {

namespace {

const char* const Caption = "Счет";
const char* const DragHint = "Перетащи строку на дисплей и пересчитай с нужного места";
const char* const ClearText = "Очистить историю расчетов";
const char* const SaveText = "Сохранить расчет в тектовом файле";
const char* const HelpText = "Справка";
const char* const RestoreText = "Вернуть очищенные строки";
const char* const PrintText = "Печать...";
const char* const HelpMessage = "Вы можете возвратиться на любую строчку\r\n"
                                "просто перетащив ее, на дисплей.\r\n"
                                "прижав левой кнопкой мыши.\r\n";
const char* const SaveTitle = "Сохранение расчетов в текстовом документе";
const char* const SaveFilter = "Текстовые файлы (*.txt)";
const char* const SaveFilterUtf8 = "Текст UTF-8 (*.txt)";
const char* const SaveDefaultName = "Счет.txt";
const char* const TapeLineMime = "application/x-tarnwick-tape-line";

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

namespace {

// The text as "Log.txt" can hold it: decimal digits of any script as 0-9, invisible direction
// marks left out; none when another sign (a word of the locale's script) has no byte there.
std::optional<QString> headerText(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        if (c.isDigit() && c.digitValue() >= 0)
            out += QChar(u'0' + c.digitValue());
        else if (c.category() == QChar::Other_Format)
            continue;
        else if (c != u'?' && calc::Utf8ToCp1251(QString(c).toStdString()) == "?")
            return std::nullopt;
        else
            out += c;
    }
    return out.simplified();
}

} // namespace

std::pair<std::string, std::string> headerDateTime(const QLocale& locale, const QDateTime& now)
{
    // The C locale's short date names the month in English ("12 Dec 2026"); the tape writes
    // the day, month and year as numbers.
    const bool plain = locale.language() == QLocale::C;
    const QString dateFormat =
        plain ? QStringLiteral("dd.MM.yyyy") : locale.dateFormat(QLocale::ShortFormat);
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format may carry the time zone; the tape shows hours, minutes and seconds.
    timeFormat.remove(QLatin1String("(t)"));
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    if (!timeFormat.contains(QLatin1Char('s')))
        timeFormat = "H:mm:ss";
    // The user's formats, written the C locale's way: digits 0-9 and "AM"/"PM". A format
    // with words the file cannot hold (the hour and minute words of Korean) gives way to
    // numbers alone.
    const QLocale digits = QLocale::c();
    const QString date = headerText(digits.toString(now.date(), dateFormat))
                             .value_or(digits.toString(now.date(), QStringLiteral("dd.MM.yyyy")));
    const QString time = headerText(digits.toString(now.time(), timeFormat))
                             .value_or(digits.toString(now.time(), QStringLiteral("H:mm:ss")));
    return {date.toStdString(), time.toStdString()};
}

std::pair<std::string, std::string> headerDateTime()
{
    return headerDateTime(QLocale::system(), QDateTime::currentDateTime());
}

namespace {

// A dead run's part ends as its own close would have ended it, at the time of its last entry.
std::vector<std::string> deadRunEndLines(std::time_t lastEntry)
{
    const auto [date, time] =
        headerDateTime(QLocale::system(), QDateTime::fromSecsSinceEpoch(lastEntry));
    return {calc::EndOfWorkLine(date, time), calc::SeparatorLine};
}

} // namespace

spisok::spisok(const QString& logPath)
    : QWidget(nullptr,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      LogPath(logPath), logFile(QFile::encodeName(logPath).toStdString())
{
    // A long tape is read while the windows are built.
    logFile.readAhead();
    logFile.keepJournal(deadRunEndLines);
    setObjectName("spisok");
    setWindowTitle(QString::fromUtf8(Caption));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, bgr(0xE0E0E0));
    setPalette(pal);
    resize(px(6585), px(6030));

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
                lines.setCurrentIndex(current.isValid() ? current.row() : -1);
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

spisok::~spisok() = default;

void spisok::readAhead(const QString& logPath)
{
    calc::LogKeeper::ReadAhead(QFile::encodeName(logPath).toStdString());
}

void spisok::setMainWindow(QWidget* main, QWidget* image5)
{
    mainWindow = main;
    Image5 = image5;
}

void spisok::ensureLoaded()
{
    if (!loaded)
        Form_Load();
}

void spisok::tell(const QString& text)
{
    platform::current().messageBox(isVisible() ? this : mainWindow, text,
                                   QString::fromUtf8(Caption), platform::Icon::Exclamation);
}

void spisok::Form_Load()
{
    loaded = true;
    calc::LogKeeper::Loaded read =
        logFile.load(QDateTime::currentDateTime().toString("yyyyMMdd-HHmmss").toStdString());
    // The lines and the header are in before any message: a stop request while it is open
    // runs the shut-down, which writes them.
    lines.replace(std::move(read.lines));
    loadTail();
    logFile.tapeChanged(lines.all());
    if (read.unwritable) {
        tell(QString("Журнал расчетов не может быть сохранен в папке\n%1\n(%2).\n\n"
                     "Расчеты этого сеанса не будут записаны в файл \"Log.txt\".")
                 .arg(QFile::decodeName(read.unwritable->folder.c_str()),
                      QString::fromStdString(read.unwritable->error)));
    }
    if (read.journalFailed && !read.unwritable) {
        tell(QString(
                 "Расчеты этого сеанса не удается сохранять по ходу работы в папке\n%1\n(%2).\n\n"
                 "Они будут записаны в файл \"Log.txt\" при закрытии калькулятора.")
                 .arg(QFile::decodeName(calc::FolderOf(logFile.logPath()).c_str()),
                      QString::fromStdString(*read.journalFailed)));
    }
    if (read.unreadable && read.unreadable->readOnly) {
        tell(QString("Файл журнала расчетов\n%1\nне может быть изменен этим пользователем (%2).\n\n"
                     "Этот файл не будет изменен; расчеты этого сеанса будут сохранены в файл\n%3")
                 .arg(LogPath, QString::fromStdString(read.unreadable->error),
                      QFile::decodeName(read.unreadable->recoveryPath.c_str())));
    } else if (read.unreadable) {
        tell(QString("Не удалось прочитать файл журнала расчетов\n%1\n(%2).\n\n"
                     "Этот файл не будет изменен; расчеты этого сеанса будут сохранены в файл\n%3")
                 .arg(LogPath, QString::fromStdString(read.unreadable->error),
                      QFile::decodeName(read.unreadable->recoveryPath.c_str())));
    }
}

void spisok::loadTail()
{
    if (Image5 == nullptr || Image5->isHidden()) {
        const auto [date, time] = headerDateTime();
        lines.append(calc::StartOfWorkLine(date, time));
        lines.append(calc::SeparatorLine);
    }
    ScrollToNewest();
    Timer1->start();
}

void spisok::Form_Unload()
{
    ensureLoaded();
    // Lines that did not reach "Log.txt" stay with the file keeper for the next load.
    tellWrite(logFile.unload(lines.all()));
    if (Image5)
        Image5->setVisible(true);
    Timer1->stop();
    loaded = false;
    lines.clear();
    // An unloaded window loses its topmost state: re-opened, it is topmost only when the main
    // window makes it so.
    if (windowFlags() & Qt::WindowStaysOnTopHint)
        setWindowFlag(Qt::WindowStaysOnTopHint, false);
}

void spisok::closeEvent(QCloseEvent* event)
{
    if (!ending && loaded)
        Form_Unload();
    event->accept();
}

bool spisok::writeLog()
{
    ensureLoaded();
    const calc::LogKeeper::Write written = logFile.write(lines.all());
    tellWrite(written);
    return written.ok();
}

void spisok::writeAtLostDisplay(const std::vector<std::string>& endLines)
{
    // An unloaded window's lines are already with the file keeper, which wrote or kept them.
    if (ending || !loaded)
        return;
    ending = true;
    calc::TapeLines all = lines.all();
    for (const std::string& line : endLines)
        all.push_back(line);
    logFile.endRun(logFile.write(all).ok());
}

bool spisok::writeAtEnd()
{
    ensureLoaded();
    for (;;) {
        const calc::LogKeeper::Write written = logFile.write(lines.all());
        if (written.ok()) {
            logFile.endRun(true);
            return true;
        }
        const std::string journal = logFile.journalPath();
        // A folder told at start as one the tape cannot be written to, with no journal there
        // either: the user knows, and nothing is kept to try again with.
        if (journal.empty() && written.outcome == calc::LogKeeper::Outcome::FailedAlreadyTold) {
            logFile.endRun(false);
            return false;
        }
        QString text = QString("Не удалось записать журнал расчетов в файл\n%1\n(%2).\n\n"
                               "Прежнее содержимое файла не изменено.")
                           .arg(QFile::decodeName(written.target.c_str()),
                                QString::fromStdString(written.error));
        if (!journal.empty()) {
            text += QString("\n\nРасчеты этого сеанса сохранены в файле\n%1\n"
                            "и будут добавлены в журнал при следующем запуске калькулятора.")
                        .arg(QFile::decodeName(journal.c_str()));
        }
        text += QString("\n\nПовторить попытку?");
        if (!platform::current().retryBox(isVisible() ? this : mainWindow, text,
                                          QString::fromUtf8(Caption),
                                          platform::Icon::Exclamation)) {
            logFile.endRun(false);
            return false;
        }
    }
}

void spisok::tellWrite(const calc::LogKeeper::Write& written)
{
    if (written.outcome != calc::LogKeeper::Outcome::FailedTellNow)
        return;
    tell(
        QString("Не удалось записать журнал расчетов в файл\n%1\n(%2).\n\n"
                "Прежнее содержимое файла не изменено.")
            .arg(QFile::decodeName(written.target.c_str()), QString::fromStdString(written.error)));
}

void spisok::appendLine(const std::string& line)
{
    ensureLoaded();
    logFile.lineAdded(line);
    lines.append(line);
}

void spisok::appendLine(const QString& line)
{
    appendLine(line.toStdString());
}

void spisok::ScrollToNewest()
{
    ensureLoaded();
    if (lines.empty())
        return;
    List1->scrollToRow(static_cast<int>(std::min<long long>(lines.newestIndex(), INT_MAX - 1)));
    List1->selectionModel()->clear();
    lines.setCurrentIndex(-1);
}

std::string spisok::currentLine()
{
    ensureLoaded();
    return lines.currentLine();
}

calc::Tape& spisok::tape()
{
    ensureLoaded();
    return lines;
}

bool spisok::isTapeVisible()
{
    ensureLoaded();
    return isVisible();
}

void spisok::setTapeVisible(bool visible)
{
    ensureLoaded();
    // Hidden and shown again (a dialog open meanwhile), the window keeps its place, whatever
    // the window manager does with a re-shown stay-on-top window.
    const bool reshown = visible && !isVisible() && placeWhileHidden;
    if (!visible && isVisible())
        placeWhileHidden = frameGeometry().topLeft();
    setVisible(visible);
    if (reshown) {
        move(*placeWhileHidden);
        placeWhileHidden.reset();
    }
}

void spisok::showTape()
{
    ensureLoaded();
    // The load's message may have seen the run end meanwhile.
    if (!ending)
        show();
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

void spisok::Clear_Click()
{
    ensureLoaded();
    const auto [date, time] = headerDateTime();
    clearings.push_back({lines.all(), calc::StartOfWorkLine(date, time)});
    lines.clear();
    logFile.cleared();
    lines.append(clearings.back().startLine);
    lines.append(calc::SeparatorLine);
    logFile.tapeChanged(lines.all());
    Restore->setVisible(true);
}

void spisok::Restore_Click()
{
    if (clearings.empty()) {
        platform::current().beep();
        return;
    }
    ensureLoaded();
    Clearing undone = std::move(clearings.back());
    clearings.pop_back();
    // The clearing's header goes and its lines take its place; a header no longer found (the
    // file was changed elsewhere) leaves every line, the returned ones first.
    const calc::TapeLines& now = lines.all();
    std::size_t at = now.findPair(undone.startLine, calc::SeparatorLine);
    std::size_t headerLines = 2;
    if (at == now.size()) {
        at = 0;
        headerLines = 0;
    }
    calc::TapeLines restored = now.slice(0, at);
    restored.append(undone.lines);
    restored.append(now, at + headerLines, now.size());
    lines.replace(std::move(restored));
    logFile.clearUndone();
    logFile.tapeChanged(lines.all());
    Restore->setVisible(!clearings.empty());
    ScrollToNewest();
}

void spisok::keyPressEvent(QKeyEvent* event)
{
    if (tapeKey(event))
        return;
    QWidget::keyPressEvent(event);
}

bool spisok::tapeKey(const QKeyEvent* key)
{
    const QKeyCombination combination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key()));
    if (combination == (Qt::CTRL | Qt::Key_F))
        Find_Open();
    else if (combination == QKeyCombination(Qt::Key_F3))
        Find_Next();
    else if (combination == (Qt::SHIFT | Qt::Key_F3))
        Find_Previous();
    else if (combination == (Qt::CTRL | Qt::Key_P))
        Print_Click();
    else if (key->matches(QKeySequence::Copy))
        Copy_Click();
    else if (combination == QKeyCombination(Qt::Key_Escape) && FindLine->isVisible())
        Find_Close();
    else if (key->matches(QKeySequence::Undo))
        Restore_Click();
    else if (isMenuKey(key))
        popupFromKeyboard();
    else if (combination == QKeyCombination(Qt::Key_F1))
        help_Click();
    else if (combination == (Qt::CTRL | Qt::Key_S))
        sawe_Click();
    else if (combination == QKeyCombination(Qt::Key_F6) && mainWindow)
        toMainWindow();
    else
        return false;
    return true;
}

void spisok::comeForward()
{
    show();
    raise();
    activateWindow();
    List1->setFocus(Qt::ShortcutFocusReason);
}

void spisok::toMainWindow()
{
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
}

void spisok::Find_Open()
{
    ensureLoaded();
    if (FindLine->isHidden()) {
        FindLine->show();
        placeFindLine();
    }
    // Not as a shortcut: a line edit selects its text inside its focus-in then, so a screen
    // reader would hear of its caret before its focus and not announce the line.
    FindLine->setFocus(Qt::OtherFocusReason);
    FindLine->selectAll();
}

void spisok::Find_Close()
{
    // A search still under way ends with the line; the line found so far stays selected.
    FindLine->Search->cancel();
    FindLine->setSearching(false);
    FindLine->hide();
    placeFindLine();
    // The found line stays selected, and the list has the keys again.
    List1->setFocus(Qt::OtherFocusReason);
    tellCurrentRow(List1);
}

void spisok::Find_Typed()
{
    // The line selected may still hold the longer text: the search starts on it.
    const long long current = lines.currentIndex();
    find(current < 0 ? 0 : static_cast<std::size_t>(current), true);
}

void spisok::Find_Next()
{
    if (FindLine->text().isEmpty()) {
        Find_Open();
        return;
    }
    const long long current = lines.currentIndex();
    find(current < 0 ? 0 : static_cast<std::size_t>(current) + 1, true);
}

void spisok::Find_Previous()
{
    if (FindLine->text().isEmpty()) {
        Find_Open();
        return;
    }
    const long long current = lines.currentIndex();
    // Nothing selected: from the newest line back.
    find(current <= 0 ? std::nullopt : std::optional<std::size_t>(current - 1), false);
}

void spisok::find(std::optional<std::size_t> from, bool forward)
{
    ensureLoaded();
    std::string text = FindLine->text().toStdString();
    if (calc::TapeFinder(text).empty()) {
        FindLine->Search->cancel();
        FindLine->setSearching(false);
        FindLine->setMiss(false);
        return;
    }
    const calc::TapeLines& all = lines.all();
    // Past the end, forwards, is the first line again; backwards, the newest line.
    const std::size_t start = from.value_or(all.size());
    // A small tape answers within the wait, before the key returns; a large one shows that it
    // is searching and answers in Find_Found.
    FindLine->Search->start(all, std::move(text), start, forward, std::chrono::milliseconds(10));
    FindLine->setSearching(FindLine->Search->running());
}

void spisok::Find_Found(std::optional<std::size_t> found)
{
    FindLine->setSearching(false);
    FindLine->setMiss(!found || *found >= static_cast<std::size_t>(model->rowCount()));
    if (FindLine->isMiss())
        return;
    const QModelIndex row = model->index(static_cast<int>(*found), 0);
    List1->selectionModel()->setCurrentIndex(row, QItemSelectionModel::ClearAndSelect);
    List1->scrollToRow(row.row());
}

void spisok::Copy_Click()
{
    ensureLoaded();
    if (lines.currentIndex() < 0) {
        platform::current().beep();
        return;
    }
    // A number line is three blanks and the number: the number goes alone, ready to be pasted
    // anywhere.
    std::string line = lines.currentLine();
    if (line.starts_with("   ") && calc::ReadNumber(line))
        line.erase(0, 3);
    platform::current().setClipboardText(QString::fromStdString(line));
}

void spisok::Print_Click()
{
    ensureLoaded();
    // One print at a time: asked again, the one under way comes to the front.
    if (auto* running = findChild<TapePrintJob*>(); running && !running->isFinished()) {
        if (QWidget* box = running->progressBox()) {
            box->raise();
            box->activateWindow();
        }
        return;
    }
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(QString::fromUtf8(Caption));
    if (!platform::current().printDialog(this, *printer))
        return;
    const auto [date, time] = headerDateTime();
    auto* job = new TapePrintJob(std::move(printer), lines.all(), QStringLiteral(CALC_TITLE),
                                 QString::fromStdString(date + " " + time), this);
    job->setObjectName("PrintJob");
    connect(job, &TapePrintJob::finished, this, [this, job](bool, const QString& error) {
        job->deleteLater();
        if (!error.isEmpty())
            tell(error);
    });
    job->start();
}

void spisok::sawe_Click()
{
    InitDir = platform::current().desktopFolder();
    // Windows-1251 with CR LF, as "Log.txt", unless the user chooses UTF-8 with LF.
    const platform::SaveChoice chosen = platform::current().saveFileName(
        this, QString::fromUtf8(SaveTitle), InitDir, QString::fromUtf8(SaveDefaultName),
        {QString::fromUtf8(SaveFilter), QString::fromUtf8(SaveFilterUtf8)}, "txt");
    if (chosen.path.isEmpty())
        return;
    SaveFileName = chosen.path;
    const std::string path = QFile::encodeName(SaveFileName).toStdString();
    const calc::FileResult result = chosen.type == 1 ? calc::WriteUtf8TextFile(path, lines.all())
                                                     : calc::WriteLogFile(path, lines.all());
    if (!result.ok) {
        tell(QString("Не удалось сохранить расчет в файл\n%1\n(%2).")
                 .arg(SaveFileName, QString::fromStdString(result.error)));
    }
}

void spisok::help_Click()
{
    platform::current().messageBox(this, QString::fromUtf8(HelpMessage),
                                   QString::fromUtf8(HelpText), platform::Icon::Information);
}

void spisok::List1_KeyPress(int KeyAscii)
{
    if (KeyAscii < 1 || KeyAscii > 254 || !mainWindow)
        return;
    mainWindow->show();
    mainWindow->raise();
    mainWindow->activateWindow();
    platform::current().beep();
}

void spisok::List1_MouseDown(int Button, int, int X, int Y)
{
    List1->setToolTip(QString::fromUtf8(DragHint));
    if (Button & 2) {
        Meny->popup(List1->viewport()->mapToGlobal(QPoint(X, Y)));
        return;
    }
    // The drag carries no text: a drop target reads the current line of the tape. The line
    // is offered to other programs only while it is small: the display server refuses a
    // request of megabytes, and that refusal would end the program.
    auto* drag = new QDrag(List1);
    auto* data = new QMimeData;
    const std::string line = lines.currentLine();
    data->setData(TapeLineMime,
                  line.size() <= MaxDragLineBytes ? QByteArray::fromStdString(line) : QByteArray());
    drag->setMimeData(data);
    drag->setDragCursor(documentCursorPixmap(), Qt::CopyAction);
    drag->setDragCursor(noDropCursorPixmap(), Qt::MoveAction);
    drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
}

void spisok::List1_Enter()
{
    // The selected line goes to the display as its drag onto lblDisplay would take it.
    if (lines.currentIndex() >= 0 && useLine)
        useLine();
}

void spisok::popupFromKeyboard()
{
    // Over the list at the pointer, as a right click; otherwise below the selected line, or at
    // the list's top when no line is selected or in view.
    QWidget* area = List1->viewport();
    QPoint elsewhere = area->rect().topLeft();
    if (lines.currentIndex() >= 0) {
        const QRect row =
            List1->visualRect(List1->model()->index(static_cast<int>(lines.currentIndex()), 0));
        if (area->rect().intersects(row))
            elsewhere = row.bottomLeft();
    }
    Meny->popup(keyboardMenuPlace(area, area->mapToGlobal(elsewhere)));
}

Qt::DropAction spisok::Form_DragOver(QObject* source)
{
    // Over the window's background no line can be dropped.
    return source == List1 ? Qt::MoveAction : Qt::IgnoreAction;
}

Qt::DropAction spisok::List1_DragOver(QObject* source)
{
    // Drags from other programs are no concern of the tape.
    if (source == nullptr)
        return Qt::IgnoreAction;
    const bool numeric = calc::ReadNumber(lines.currentLine()).has_value();
    if (!numeric)
        return Qt::MoveAction;
    const auto* widget = qobject_cast<const QWidget*>(source);
    const bool display = widget && mainWindow && widget->objectName() == "lblDisplay" &&
                         mainWindow->isAncestorOf(widget);
    return source == List1 || display ? Qt::CopyAction : Qt::IgnoreAction;
}

void spisok::dragEnterEvent(QDragEnterEvent* event)
{
    dragMoveEvent(event);
}

void spisok::dragMoveEvent(QDragMoveEvent* event)
{
    answerDrag(event, Form_DragOver(event->source()));
}

// A line dropped on the tape does nothing.
void spisok::dropEvent(QDropEvent* event)
{
    event->ignore();
}

bool spisok::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == List1 && event->type() == QEvent::KeyRelease) {
        return passKey && passKey(*static_cast<QKeyEvent*>(event));
    } else if (watched == List1 && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (tapeKey(key))
            return true;
        // Enter on a line takes it to the display; with no line chosen it is the calculator's.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            lines.currentIndex() >= 0) {
            List1_Enter();
            return true;
        }
        // A key of the calculator counts in the main window, which comes forward for it.
        if (passKey && passKey(*key))
            return true;
        const QString text = key->text();
        if (!text.isEmpty()) {
            // The character code as the ANSI code page has it (a Cyrillic letter is 192..255).
            const std::string ansi = calc::Utf8ToCp1251(QString(text.at(0)).toStdString());
            if (!ansi.empty())
                List1_KeyPress(static_cast<unsigned char>(ansi[0]));
        }
    } else if (watched == List1->viewport() &&
               (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove)) {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        answerDrag(drag, List1_DragOver(drag->source()));
        return true;
    } else if (watched == List1->viewport() && event->type() == QEvent::Drop) {
        event->ignore();
        return true;
    } else if (watched == List1->viewport() && (event->type() == QEvent::MouseButtonPress ||
                                                event->type() == QEvent::MouseButtonDblClick)) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const int button = mouseButtonCode(mouse->buttons());
        // The press selects its line first, so a drag carries the line under the pointer.
        const QModelIndex under = List1->indexAt(mouse->position().toPoint());
        if (under.isValid())
            List1->setCurrentIndex(under);
        const QPoint at = mouse->position().toPoint();
        List1_MouseDown(button, 0, at.x(), at.y());
        // The press has done its work (selection, drag or menu); under X11 the drag has even
        // seen the button go up already, so the list must not take it as a press held down.
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
