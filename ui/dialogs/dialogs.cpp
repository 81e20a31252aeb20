#include "dialogs.h"

namespace ui {

void showRootDialog(frmCalc&, const QString&) {}
void showPowerDialog(frmCalc&, const QString&) {}

} // namespace ui
