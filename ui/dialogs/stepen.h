#pragma once

// The power dialog "Возвести в степень  Х= <number>": a large "x" with a pulsing exponent "n",
// the exponent 2..10 picked in Combo1. The compute button puts the power on the main display
// and seven lines on the tape, then closes the dialog; a power beyond the range of doubles is
// refused with the centillion message and changes nothing.

#include "pick_dialog.h"

class QTimer;

namespace ui {

class stepen : public PickDialog {
    Q_OBJECT
public:
    explicit stepen(frmCalc& main);

    static stepen* current() { return qobject_cast<stepen*>(openDialog()); }

    // Label2 holds the base as the display showed it; the caption shows it too.
    void setBaseText(const QString& text);

    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;

    // The font size of Label3 in points, which Timer1 makes pulse.
    double label3PointSize() const { return Label3Points; }

    double PowBase = 0;
    double PowExponent = 0;
    double PowResult = 0;

    void Form_Load() override;
    void Picture1_Click() override;
    void Timer1_Timer();

private:
    void setLabel3Points(double points);
    double Label3Points = 0;
};

} // namespace ui
