#include "dialogs.h"

#include "koren.h"
#include "stepen.h"

namespace ui {

void showRootDialog(frmCalc& main, const QString& displayText)
{
    auto* dialog = new koren(main);
    dialog->Form_Load();
    dialog->setRadicandText(displayText);
    dialog->show();
}

void showPowerDialog(frmCalc& main, const QString& displayText)
{
    auto* dialog = new stepen(main);
    dialog->Form_Load();
    dialog->setBaseText(displayText);
    dialog->show();
}

} // namespace ui
