#pragma once

// The drop-down height of a combo box, shared by the root and power dialogs.

class QComboBox;

namespace ui {

// Makes the combo box drop its list so that box and list together are lDropDownHeight pixels
// high. A combo box inside a frame is left as it is.
void SetComboHeight(QComboBox* YourCombo, int lDropDownHeight);

// The list height SetComboHeight gave the combo box, or 0 when it gave none.
int comboListHeight(const QComboBox* combo);

} // namespace ui
