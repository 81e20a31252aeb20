/*
 * Runs the tape's find box: keys become next, previous and close signals, and two labels placed
 * inside the box's right end show a miss or a search under way. foundWanted ties the keys to
 * sayFound: Enter or F3 sets it, and editing, a miss or a sayFound clears it, so only a line a key
 * asked for is spoken.
 */
#include "ui/tape/tape_find_line.h"

#include "ui/common/accessible.h"
#include "ui/common/accessible_announcer.h"
#include "ui/tape/tape_search.h"

#include <QKeyEvent>
#include <QLabel>

#include <utility>

namespace ui {

namespace {

const char* const MissText = "Не найдено";
const char* const SearchingText = "Поиск…";
const char* const Placeholder = "Найти в ленте";

} // namespace

TapeFindLine::TapeFindLine(QWidget* parent) : QLineEdit(parent)
{
    setObjectName("FindLine");
    setPlaceholderText(QString::fromUtf8(Placeholder));
    setAccessibleName(QString::fromUtf8(Placeholder));
    setClearButtonEnabled(false);
    // The palette before any miss colour, so clearing a miss puts back exactly this one.
    plain = palette();

    // A miss is announced as it shows: "Не найдено" is heard without asking.
    missText = new QLabel(this);
    accessible::makeNotification(missText);
    missText->setText(QString::fromUtf8(MissText));
    missText->setObjectName("FindMiss");
    // Clicks pass through the label to the text box beneath it.
    missText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette labelPal = missText->palette();
    labelPal.setColor(QPalette::WindowText, QColor(160, 0, 0));
    missText->setPalette(labelPal);
    missText->hide();

    searchText = new QLabel(QString::fromUtf8(SearchingText), this);
    searchText->setObjectName("FindBusy");
    searchText->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette busyPal = searchText->palette();
    busyPal.setColor(QPalette::WindowText, QColor(90, 90, 90));
    searchText->setPalette(busyPal);
    searchText->hide();

    Search = new TapeSearch(this);
    announcer = new accessible::Announcer(this);
    // A newly typed text means the next found line was not asked for by a key, so it stays
    // unspoken.
    connect(this, &QLineEdit::textEdited, this, [this] { foundWanted = false; });
}

void TapeFindLine::sayFound(const QString& line)
{
    // Reads and clears the flag at once, so one key press speaks at most one found line.
    if (std::exchange(foundWanted, false))
        announcer->say(line);
}

void TapeFindLine::setMiss(bool miss)
{
    // A miss says itself.
    if (miss)
        foundWanted = false;
    // The foundWanted reset above happens even when the miss state is unchanged; only the repaint
    // is skipped.
    if (this->miss == miss)
        return;
    this->miss = miss;
    QPalette pal = plain;
    if (miss)
        pal.setColor(QPalette::Base, QColor(255, 200, 200));
    setPalette(pal);
    placeWords();
}

void TapeFindLine::setSearching(bool searching)
{
    if (this->searching == searching)
        return;
    this->searching = searching;
    placeWords();
}

void TapeFindLine::placeWords()
{
    // A search under way hides an older miss; the box keeps its colour until the answer.
    const bool showMiss = miss && !searching;
    missText->setVisible(showMiss);
    searchText->setVisible(searching);
    const QLabel* shown = searching ? searchText : showMiss ? missText : nullptr;
    // The right margin is the shown label's width plus 4 pixels, e.g. a label 60 wide leaves 64,
    // so typed text stops short of it; with no label it is 0.
    setTextMargins(0, 0, shown ? shown->sizeHint().width() + 4 : 0, 0);
    setAccessibleDescription(shown ? shown->text() : QString());
    for (QLabel* words : {missText, searchText}) {
        const QSize size = words->sizeHint();
        // Both labels are placed, shown or hidden, so one that shows later already sits 4 pixels
        // from the right end, centred vertically.
        words->setGeometry(width() - size.width() - 4, (height() - size.height()) / 2, size.width(),
                           size.height());
    }
}

void TapeFindLine::keyPressEvent(QKeyEvent* event)
{
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        foundWanted = true;
        Q_EMIT nextWanted();
        return;
    case Qt::Key_F3:
        foundWanted = true;
        if (shift)
            Q_EMIT previousWanted();
        else
            Q_EMIT nextWanted();
        return;
    case Qt::Key_Escape:
        Q_EMIT closeWanted();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void TapeFindLine::resizeEvent(QResizeEvent* event)
{
    QLineEdit::resizeEvent(event);
    placeWords();
}

} // namespace ui
