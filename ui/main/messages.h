#pragma once

// The texts, titles and icons of the main window's message boxes, exactly as the user sees them.

#include "engine/engine.h"
#include "platform/platform.h"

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
extern const char* const KeysMenuText;    // "Клавиши"
extern const char* const KeysMessageText; // the list of keys
extern const char* const MainKeysMenuText; // "Знаки действий с основной клавиатуры"
extern const char* const MainKeysHintText; // where the operators are while that item is off

// Said to a screen reader.
extern const char* const MenuName;           // the popup menu's name
extern const char* const DisplayKeysHint;    // the display's keyboard copy, said once
extern const char* const MemoryStoredSpeech; // before the number "Запомнить" stored
extern const char* const MemoryEmptySpeech;  // "Вставить" with nothing stored
// The operators while a screen reader holds the numeric keypad: the spoken hint, and a line
// of the help.
extern const char* const ScreenReaderKeysText;

} // namespace ui
