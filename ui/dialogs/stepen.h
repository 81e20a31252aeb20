#pragma once

// The power dialog "Возвести в степень  Х= <number>": a large "x" with a pulsing exponent "n",
// the exponent 2..10 picked in Combo1. The compute button brings the main window and the tape
// window back and hands back the exponent; the power and its refusal are the engine's.

#include "ui/dialogs/pick_dialog.h"

class QTimer;

namespace ui {

class stepen : public PickDialog {
    Q_OBJECT
public:
    stepen(QWidget& main, TapeVisibility tape);

    static stepen* current() { return qobject_cast<stepen*>(openDialog()); }

    // Label2 holds the base as the display showed it; the caption shows it too.
    void setBaseText(const QString& text);

    // The font size of Label3 in points, which Timer1 makes pulse.
    double label3PointSize() const { return Label3Points; }

    void Form_Load() override;

private:
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QTimer* Timer1 = nullptr;

    void Picture1_Click() override;
    void Timer1_Timer();
    void setLabel3Points(double points);
    double Label3Points = 0;
};

} // namespace ui
