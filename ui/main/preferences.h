#pragma once

// The user's choices kept between runs, in Qt's settings of the program in the user's
// configuration folder (~/.config/Tarnwick/Calculator Tarnwick.ini on Linux).

namespace ui {

// Whether the main keyboard's + - * / = act as the numeric keypad's operators do.
bool mainKeyboardOperatorsChosen();
// Keeps the choice; returns false when it could not be stored (it then holds for this run).
bool chooseMainKeyboardOperators(bool on);

} // namespace ui
