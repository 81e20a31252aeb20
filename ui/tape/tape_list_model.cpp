#include "tape_list_model.h"

#include <algorithm>

namespace ui {

TapeListModel::TapeListModel(calc::Tape& tape, QObject* parent)
    : QAbstractListModel(parent), tape(tape), shownRows(static_cast<int>(tape.size()))
{
    tape.setObserver(this);
}

TapeListModel::~TapeListModel() { tape.setObserver(nullptr); }

int TapeListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : shownRows;
}

QVariant TapeListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= shownRows)
        return {};
    if (role == Qt::DisplayRole) {
        const std::string& line = tape.at(static_cast<std::size_t>(index.row()));
        // A line may hold a whole text dropped from another program (megabytes, line breaks).
        // Laying that out at every repaint would freeze the window, so the list shows its
        // start on one line; the tape and "Log.txt" keep the line whole.
        constexpr std::size_t ShownBytes = 512;
        if (line.size() <= ShownBytes && line.find_first_of("\r\n") == std::string::npos)
            return QString::fromStdString(line);
        std::size_t cut = std::min(line.size(), ShownBytes);
        while (cut > 0 && cut < line.size() &&
               (static_cast<unsigned char>(line[cut]) & 0xC0) == 0x80)
            --cut; // not inside a character
        QString shown = QString::fromUtf8(line.data(), static_cast<qsizetype>(cut));
        shown.replace(QLatin1Char('\r'), QLatin1Char(' '))
            .replace(QLatin1Char('\n'), QLatin1Char(' '));
        if (cut < line.size())
            shown += QChar(0x2026);
        return shown;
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
    beginInsertRows({}, static_cast<int>(first), static_cast<int>(first + count - 1));
    shownRows = static_cast<int>(tape.size());
    endInsertRows();
}

void TapeListModel::tapeReset()
{
    beginResetModel();
    shownRows = static_cast<int>(tape.size());
    endResetModel();
}

} // namespace ui
