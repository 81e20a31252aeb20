#include "ui/tape/tape_list_model.h"

#include <algorithm>
#include <limits>

namespace ui {

namespace {

// A list view counts its rows in an int: a tape of more lines shows that many.
int rowsFor(std::size_t lines)
{
    return static_cast<int>(std::min<std::size_t>(lines, std::numeric_limits<int>::max()));
}

} // namespace

TapeListModel::TapeListModel(const calc::Tape& tape, QObject* parent)
    : QAbstractListModel(parent), tape(tape), shownRows(rowsFor(tape.size()))
{
    tape.setObserver(this);
}

TapeListModel::~TapeListModel()
{
    tape.setObserver(nullptr);
}

int TapeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownRows;
}

QVariant TapeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows)
        return {};
    if (role == Qt::DisplayRole) {
        // A line may hold a whole text dropped from another program (megabytes, line breaks).
        // Laying that out at every repaint would freeze the window, so the list shows its
        // start on one line; the tape and "Log.txt" keep the line whole.
        constexpr std::size_t ShownBytes = 512;
        bool whole = true;
        const std::string line =
            tape.all().head(static_cast<std::size_t>(index.row()), ShownBytes, whole);
        if (whole && line.find_first_of("\r\n") == std::string::npos)
            return QString::fromStdString(line);
        QString shown = QString::fromStdString(line);
        shown.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (!whole)
            shown += QChar(0x2026);
        return shown;
    }
    if (role == Qt::ToolTipRole) {
        // The whole line, for one that does not fit in the list; a dropped text of megabytes
        // shows its first few thousand characters.
        constexpr std::size_t TipBytes = 4096;
        bool whole = true;
        QString tip = QString::fromStdString(
            tape.all().head(static_cast<std::size_t>(index.row()), TipBytes, whole));
        if (!whole)
            tip += QChar(0x2026);
        return tip;
    }
    return {};
}

Qt::ItemFlags TapeListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled;
}

void TapeListModel::linesAppended(std::size_t first, std::size_t count)
{
    if (count == 0)
        return;
    // The rows show up between begin and end, as views expect.
    const int from = rowsFor(first);
    const int to = rowsFor(first + count);
    if (from == to)
        return;
    beginInsertRows({}, from, to - 1);
    shownRows = to;
    endInsertRows();
}

void TapeListModel::tapeReset()
{
    beginResetModel();
    shownRows = rowsFor(tape.size());
    endResetModel();
}

} // namespace ui
