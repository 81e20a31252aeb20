/*
 * Holds the main window's Russian texts as UTF-8 constants and maps each engine message to the
 * text, title and icon of its box. The multi-line help texts break lines with \r\n, and
 * MainKeysHintText with \n alone. messageText builds fresh QStrings from UTF-8 on each call and
 * keeps no state.
 */
#include "ui/main/messages.h"

namespace ui {

const char* const HelpMenuText = "Справка";
const char* const AboutMenuText = "О программе";
// The C and CE keys here carry the same keyboard keys, Esc and Delete, that KeysMessageText lists.
const char* const HelpMessageText =
    "С - очистить все (Esc)\r\nСЕ - Удалить текущию запись (Delete)";
const char* const DisplayTip = "Клик копирует содержание в буфер обмена";
const char* const NoNumberTip = "В буфере обмена нет числа";
const char* const KeysMenuText = "Клавиши";
const char* const KeysMessageText =
    "0-9 , . %  -  цифры, запятая, процент\r\n"
    "+ - * /  -  знаки действий на цифровой клавиатуре\r\n"
    "Enter  -  равно\r\n"
    "Backspace  -  удалить последний знак\r\n"
    "Esc  -  очистить все (C)\r\n"
    "Delete  -  удалить текущую запись (CE)\r\n"
    "Ctrl+C  -  копировать дисплей\r\n"
    "Ctrl+V  -  вставить число из буфера обмена\r\n"
    "F1  -  справка\r\n"
    "F6  -  перейти между калькулятором и счетом\r\n"
    "Shift+F10  -  меню\r\n"
    "\r\n"
    "Знаки + - * / = с основной клавиатуры действуют, когда в меню\r\n"
    "включен пункт «Знаки действий с основной клавиатуры».\r\n"
    "Программа чтения с экрана Orca в раскладке «Настольный компьютер»\r\n"
    "занимает цифровую клавиатуру: включите этот пункт\r\n"
    "или выберите в Orca раскладку «Ноутбук».\r\n"
    "\r\n"
    "В окне счета:\r\n"
    "Enter  -  строку на дисплей\r\n"
    "Ctrl+C  -  копировать строку\r\n"
    "Ctrl+F, F3  -  найти\r\n"
    "Ctrl+S  -  сохранить в текстовом файле\r\n"
    "Ctrl+P  -  печать\r\n"
    "Ctrl+Z  -  вернуть очищенные строки";
const char* const MainKeysMenuText = "Знаки действий с основной клавиатуры";
// Unlike the other multi-line texts, this one breaks its lines with \n alone.
const char* const MainKeysHintText =
    "Знаки действий набираются на цифровой клавиатуре.\n"
    "Чтобы набирать их на основной, включите в меню (правая кнопка мыши\n"
    "или Shift+F10) пункт «Знаки действий с основной клавиатуры».";
const char* const MenuName = "Меню калькулятора";
const char* const DisplayKeysHint = "Ctrl+C копирует содержание в буфер обмена";
// The trailing space lets the stored number follow directly after the words.
const char* const MemoryStoredSpeech = "Запомнено ";
const char* const MemoryEmptySpeech = "Память пуста";
const char* const ScreenReaderKeysText =
    "Цифровую клавиатуру занимает программа чтения с экрана. Чтобы набирать знаки действий "
    "на основной клавиатуре, включите в меню (Shift+F10) пункт «Знаки действий с основной "
    "клавиатуры» или выберите в Orca раскладку клавиатуры «Ноутбук».";

// Each named message gets its own text; DigitLimit alone has an empty title and Icon::None.
MessageText messageText(calc::Message which)
{
    switch (which) {
    case calc::Message::DigitLimit:
        return {QString::fromUtf8(
                    "Не вводите более 15 знаков, иначе произойдет обнуление этого числа."),
                QString(), platform::Icon::None};
    // The title names the kind of error shown in the box, here arithmetic.
    case calc::Message::DivideByZero:
        return {QString::fromUtf8("На ноль, неделят!"), QString::fromUtf8("Арифметика"),
                platform::Icon::Exclamation};
    case calc::Message::EvenRoot:
        return {QString::fromUtf8("Корень четной степени из отрицательного числа не существует."),
                QString::fromUtf8("Извлечение корня"), platform::Icon::Exclamation};
    // Centillion breaks out of the switch to the final return, which also answers any value no
    // case names.
    case calc::Message::Centillion:
        break;
    }
    // The text ends with a line break after its second line.
    return {QString::fromUtf8("Вы пытаетесь оперировать с числами более центиллиона,\r\n"
                              "то есть, более 10 в 303 степени.\r\n"),
            QString::fromUtf8("Zavezudavar eze dazirarir!!!"), platform::Icon::Exclamation};
}

} // namespace ui
