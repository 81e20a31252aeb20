#include "tape_list_model.h"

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
    if (role == Qt::DisplayRole)
        return QString::fromStdString(tape.at(static_cast<std::size_t>(index.row())));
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
