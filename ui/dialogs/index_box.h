#pragma once

// The index box of the root and power dialogs: a drop-down box without an edit part, so a
// screen reader reads it as a box that picks a value and says the value, drawn as the box with
// a field it has always looked like, with the index in the field and no text caret.

#include <QComboBox>

namespace ui {

class IndexBox : public QComboBox {
public:
    explicit IndexBox(QWidget* parent);
    ~IndexBox() override;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace ui
