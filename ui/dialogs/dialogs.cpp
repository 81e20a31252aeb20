#include "ui/dialogs/dialogs.h"

#include "ui/dialogs/koren.h"
#include "ui/dialogs/stepen.h"

namespace ui {

namespace {

// The number the dialog works on, as a screen reader reads the dialog.
QString numberRead(const QString& displayText)
{
    // A whole number being typed shows its separator ("9,"), which is not read.
    QString number = displayText;
    if (number.endsWith(u','))
        number.chop(1);
    return QString::fromUtf8("Число %1").arg(number);
}

} // namespace

PickDialog* showRootDialog(QWidget& main, TapeVisibility tape, const QString& displayText)
{
    auto* dialog = new koren(main, std::move(tape));
    dialog->Form_Load();
    dialog->setRadicandText(displayText);
    dialog->setAccessibleDescription(numberRead(displayText));
    dialog->showActive();
    return dialog;
}

PickDialog* showPowerDialog(QWidget& main, TapeVisibility tape, const QString& displayText)
{
    auto* dialog = new stepen(main, std::move(tape));
    dialog->Form_Load();
    dialog->setBaseText(displayText);
    dialog->setAccessibleDescription(numberRead(displayText));
    dialog->showActive();
    return dialog;
}

} // namespace ui
