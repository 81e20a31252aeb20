#include "dialogs.h"

#include "koren.h"
#include "stepen.h"

namespace ui {

PickDialog* showRootDialog(QWidget& main, TapeVisibility tape, const QString& displayText)
{
    auto* dialog = new koren(main, std::move(tape));
    dialog->Form_Load();
    dialog->setRadicandText(displayText);
    dialog->showActive();
    return dialog;
}

PickDialog* showPowerDialog(QWidget& main, TapeVisibility tape, const QString& displayText)
{
    auto* dialog = new stepen(main, std::move(tape));
    dialog->Form_Load();
    dialog->setBaseText(displayText);
    dialog->showActive();
    return dialog;
}

} // namespace ui
