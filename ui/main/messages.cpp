#include "messages.h"

namespace ui {

const char* const HelpMenuText = "Справка";
const char* const AboutMenuText = "О программе";
const char* const HelpMessageText =
    "С - очистить все (Esc)\r\nСЕ - Удалить текущию запись (Delete)";
const char* const DisplayTip = "Клик копирует содержание в буфер обмена";
const char* const NoNumberTip = "В буфере обмена нет числа";

MessageText messageText(calc::Message which)
{
    switch (which) {
    case calc::Message::DigitLimit:
        return {QString::fromUtf8(
                    "Не вводите более 15 знаков, иначе произойдет обнуление этого числа."),
                QString(), platform::Icon::None};
    case calc::Message::DivideByZero:
        return {QString::fromUtf8("На ноль, неделят!"), QString::fromUtf8("Арифметика"),
                platform::Icon::Exclamation};
    case calc::Message::EvenRoot:
        return {QString::fromUtf8("Корень четной степени из отрицательного числа не существует."),
                QString::fromUtf8("Извлечение корня"), platform::Icon::Exclamation};
    case calc::Message::Centillion:
        break;
    }
    return {QString::fromUtf8("Вы пытаетесь оперировать с числами более центиллиона,\r\n"
                              "то есть, более 10 в 303 степени.\r\n"),
            QString::fromUtf8("Zavezudavar eze dazirarir!!!"), platform::Icon::Exclamation};
}

} // namespace ui
