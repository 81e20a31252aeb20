// Finding a text in the tape: the find line below the list and its search.

#include "ui/tape/spisok.h"

#include "tape/model/find.h"
#include "ui/tape/accessible_tape_list.h"
#include "ui/tape/tape_find_line.h"
#include "ui/tape/tape_list_model.h"
#include "ui/tape/tape_search.h"

#include <chrono>

namespace ui {

void spisok::Find_Open()
{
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
    // The list does not have the focus: the line is said from the find line.
    FindLine->sayFound(row.data().toString());
}

} // namespace ui
