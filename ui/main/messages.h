#pragma once

// The texts, titles and icons of the main window's message boxes, exactly as the user sees them.

#include "engine.h"
#include "platform.h"

#include <QString>

namespace ui {

struct MessageText {
    QString text;
    QString title;
    platform::Icon icon;
};

MessageText messageText(calc::Message which);

extern const char* const HelpMenuText;    // "Справка"
extern const char* const AboutMenuText;   // "О программе"
extern const char* const HelpMessageText; // the two-line help
extern const char* const DisplayTip;      // the display labels' tooltip
extern const char* const NoNumberTip; // a refused paste: "В буфере обмена нет числа"

} // namespace ui
