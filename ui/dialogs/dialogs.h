#pragma once

// The root dialog koren and the power dialog stepen, opened by the main window's root and
// power buttons for the display text (a number other than 0).

#include <QString>

namespace ui {

class frmCalc;

void showRootDialog(frmCalc& main, const QString& displayText);
void showPowerDialog(frmCalc& main, const QString& displayText);

} // namespace ui
