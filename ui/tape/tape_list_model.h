#pragma once

// Shows the tape's lines in a list view: one model row per line, no widget per line, so a
// tape of a million lines costs one row count.

#include "tape/model/tape.h"

#include <QAbstractListModel>

namespace ui {

class TapeListModel : public QAbstractListModel, private calc::TapeObserver {
    Q_OBJECT
public:
    explicit TapeListModel(const calc::Tape& tape, QObject* parent = nullptr);
    ~TapeListModel() override;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void linesAppended(std::size_t first, std::size_t count) override;
    void tapeReset() override;

    const calc::Tape& tape;
    int shownRows = 0;
};

} // namespace ui
