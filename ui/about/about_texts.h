#pragma once

// The about window's texts, exactly as the user sees them, and its two addresses.

#include <QString>

namespace ui::abouttext {

inline constexpr const char* HomePage = "http://tarnwick.example.com";
inline constexpr const char* MailAddress = "calculator@tarnwick.example.com";
inline constexpr const char* MailSubject = "Тема";
inline constexpr const char* CreditText = "Tarnwick\nдля всех, кто считает";
inline constexpr const char* HomePageCaption = "Домашняя страница программы";
inline constexpr const char* MailCaption = "Почтовый адрес";
inline constexpr const char* OkCaption = "OK";
// The window's title is the program's, as the main window's: a screen reader tells them apart
// by this name.
inline constexpr const char* AccessibleWindowName = "О программе";
inline constexpr const char* SysInfoCaption = "&System Info...";
inline constexpr const char* KnockText = "Не стучи по мне....";
inline constexpr const char* KnockTitle = "Критическая ошибка";
inline constexpr const char* SysInfoUnavailableText =
    "System Information Is Unavailable At This Time";

inline QString text(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

} // namespace ui::abouttext
