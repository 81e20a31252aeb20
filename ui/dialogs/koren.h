#pragma once

// The root dialog "Извлечение корня": the display's number under a drawn radical sign, the
// index 2..10 picked in Combo1 at the index position of the sign. The compute button hands back
// the index; the root and its refusal are the engine's.

#include "ui/dialogs/pick_dialog.h"

#include <array>

namespace ui {

class koren : public PickDialog {
    Q_OBJECT
public:
    koren(QWidget& main, TapeVisibility tape);

    static koren* current() { return qobject_cast<koren*>(openDialog()); }

    // Label2 shows the radicand as the display showed it; a long number gets a smaller font
    // so it stays whole under the bar of the sign.
    void setRadicandText(const QString& text);

private:
    QLabel* Label3 = nullptr;
    std::array<Painted*, 4> Line1{};

    void Picture1_Click() override;
};

} // namespace ui
