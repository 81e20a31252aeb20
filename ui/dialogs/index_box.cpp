#include "ui/dialogs/index_box.h"

#include "ui/common/accessible.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

namespace ui {

namespace {

// A line edit keeps its text this far from the field's sides.
constexpr int FieldTextMargin = 2;

} // namespace

IndexBox::~IndexBox()
{
    accessible::forget(this);
}

IndexBox::IndexBox(QWidget* parent) : QComboBox(parent)
{
    setEditable(false);
}

void IndexBox::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The frame, field and arrow of a box with an edit part.
    option.editable = true;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The index in the field, where a line edit put it.
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The field's own background covers the inside corners of the focus frame, as a line
    // edit's did.
    painter.fillRect(field, palette().brush(QPalette::Base));
    const QFontMetrics metrics = fontMetrics();
    const int top = field.top() + (field.height() - metrics.height() + 1) / 2;
    const QRect line(field.left() + FieldTextMargin, top, field.width() - 2 * FieldTextMargin,
                     metrics.height());
    painter.setClipRect(field);
    painter.setPen(
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text));
    painter.drawText(line, Qt::AlignLeft | Qt::AlignTop, currentText());
}

} // namespace ui
