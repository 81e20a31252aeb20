#pragma once

// The root dialog "Извлечение корня": the display's number under a drawn radical sign, the
// index 2..10 picked in Combo1 at the index position of the sign. The compute button puts the
// root on the main display and seven lines on the tape, then closes the dialog.

#include "pick_dialog.h"

#include <array>

namespace ui {

class koren : public PickDialog {
    Q_OBJECT
public:
    explicit koren(frmCalc& main);

    static koren* current() { return qobject_cast<koren*>(openDialog()); }

    // Label2 shows the radicand as the display showed it; a long number gets a smaller font
    // so it stays whole under the bar of the sign.
    void setRadicandText(const QString& text);

    // The root of a number: a negative number has a real root for an odd index only (the
    // caller asks); an exact root comes out exact (27 with index 3 is 3, not a bit more).
    static double rootOf(double radicand, double index);

    QLabel* Label3 = nullptr;
    std::array<Painted*, 4> Line1{};

    double Radicand = 0;
    double RootIndex = 0;
    double RootResult = 0;

    void Picture1_Click() override;
};

} // namespace ui
