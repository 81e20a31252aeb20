#pragma once

// The root dialog koren and the power dialog stepen, opened by the main window's root and
// power buttons for the display text (a number other than 0). A dialog hides the main window
// and the tape window while it is open and hands back the picked index with its computed
// signal; the owner computes, closes the dialog and tells a refusal.

#include <QString>

#include <functional>

class QWidget;

namespace ui {

class PickDialog;

// Shows or hides the tape window, which goes and comes with the main window.
using TapeVisibility = std::function<void(bool visible)>;

PickDialog* showRootDialog(QWidget& main, TapeVisibility tape, const QString& displayText);
PickDialog* showPowerDialog(QWidget& main, TapeVisibility tape, const QString& displayText);

} // namespace ui
