#pragma once

// What the tape window says, in one place.

namespace ui::spisok_texts {

inline constexpr char Caption[] = "Счет";
inline constexpr char DragHint[] = "Перетащи строку на дисплей и пересчитай с нужного места";
inline constexpr char ClearText[] = "Очистить историю расчетов";
inline constexpr char SaveText[] = "Сохранить расчет в тектовом файле";
inline constexpr char HelpText[] = "Справка";
inline constexpr char RestoreText[] = "Вернуть очищенные строки";
inline constexpr char PrintText[] = "Печать...";
inline constexpr char MenuName[] = "Меню счета"; // the popup menu, to a screen reader
inline constexpr char HelpMessage[] = "Вы можете возвратиться на любую строчку\r\n"
                                      "просто перетащив ее, на дисплей.\r\n"
                                      "прижав левой кнопкой мыши.\r\n";
inline constexpr char SaveTitle[] = "Сохранение расчетов в текстовом документе";
inline constexpr char SaveFilter[] = "Текстовые файлы (*.txt)";
inline constexpr char SaveFilterUtf8[] = "Текст UTF-8 (*.txt)";
inline constexpr char SaveDefaultName[] = "Счет.txt";
// %1 the file, %2 the system's complaint.
inline constexpr char SaveFailed[] = "Не удалось сохранить расчет в файл\n%1\n(%2).";

// Reading and writing "Log.txt": %1 the folder or file, %2 the system's complaint, %3 the
// file this run's lines go to instead.
inline constexpr char FolderUnwritable[] =
    "Журнал расчетов не может быть сохранен в папке\n%1\n(%2).\n\n"
    "Расчеты этого сеанса не будут записаны в файл \"Log.txt\".";
inline constexpr char JournalFailed[] =
    "Расчеты этого сеанса не удается сохранять по ходу работы в папке\n%1\n(%2).\n\n"
    "Они будут записаны в файл \"Log.txt\" при закрытии калькулятора.";
inline constexpr char LogReadOnly[] =
    "Файл журнала расчетов\n%1\nне может быть изменен этим пользователем (%2).\n\n"
    "Этот файл не будет изменен; расчеты этого сеанса будут сохранены в файл\n%3";
inline constexpr char LogUnreadable[] =
    "Не удалось прочитать файл журнала расчетов\n%1\n(%2).\n\n"
    "Этот файл не будет изменен; расчеты этого сеанса будут сохранены в файл\n%3";
inline constexpr char WriteFailed[] = "Не удалось записать журнал расчетов в файл\n%1\n(%2).\n\n"
                                      "Прежнее содержимое файла не изменено.";
// Added to WriteFailed at the shut-down, after what the run's journal holds: %1 the journal.
inline constexpr char KeptInJournal[] =
    "\n\nРасчеты этого сеанса сохранены в файле\n%1\n"
    "и будут добавлены в журнал при следующем запуске калькулятора.";
// %1 how many lines, %2 the journal, %3 NotTaken or nothing.
inline constexpr char NotInJournal[] =
    "\n\nСтрок этого сеанса, еще не записанных на диск: %1 (файл сеанса\n%2%3).\n"
    "Калькулятор продолжает попытки их записать; если это не удастся, при отказе (\"Отмена\") "
    "они будут потеряны.";
// %1 why the disk does not take them.
inline constexpr char NotTaken[] = "\nне принимает их: %1";
// %1 how many lines.
inline constexpr char NoJournalAtEnd[] =
    "\n\nСтрок этого сеанса, еще не записанных на диск: %1.\n"
    "Если записать их не удастся, при отказе (\"Отмена\") они будут потеряны.";
inline constexpr char TryAgain[] = "\n\nПовторить попытку?";
// Added to WriteFailed when the run ends on a stop request (a signal, a logout) and the lines
// could be kept nowhere.
inline constexpr char LostAtStop[] =
    "\n\nКалькулятор закрывается по запросу системы. Строки этого сеанса, еще не записанные "
    "на диск, потеряны.";
// The display went away and the lines could be kept nowhere: %1 "Log.txt".
inline constexpr char LostWithDisplay[] =
    "Связь с дисплеем потеряна, а журнал расчетов\n%1\nне удалось записать. Строки этого "
    "сеанса, еще не записанные на диск, потеряны.";

// The journal stops taking the run's lines during the run (a full disk): told once, at the
// calculator. %1 the journal, %2 the system's complaint.
inline constexpr char JournalTrouble[] =
    "Не удается сохранять расчеты этого сеанса по ходу работы в файле\n%1\n(%2).\n\n"
    "Незаписанные строки хранятся в памяти, и калькулятор повторяет запись, "
    "пока диск не примет их.";

// Dead runs taken up at the start: one line for each, %1 the date and time of the run's last
// line, %2 how many of its lines came back, %3 the file they went to.
inline constexpr char RecoveredTitle[] =
    "Расчеты сеансов, прерванных без сохранения, восстановлены:";
inline constexpr char RecoveredRun[] = "\n\nсеанс, прерванный %1: строк - %2, добавлены в файл\n%3";
// %1 the date and time, %2 the file, %3 the complaint, %4 the journal that keeps them.
inline constexpr char RecoveryFailed[] =
    "\n\nсеанс, прерванный %1: строки не удалось добавить в файл\n%2\n(%3);\n"
    "они хранятся в файле\n%4\nи будут добавлены при следующем запуске.";
// A file named like a journal that is none: %1 the file, %2 why.
inline constexpr char ForeignJournal[] =
    "Файл\n%1\nназван как журнал сеанса калькулятора, но не является им (%2).\n"
    "Файл оставлен без изменений.";
inline constexpr char ForeignNoTitle[] = "в нем нет заголовка журнала";
inline constexpr char ForeignTooLarge[] = "он слишком велик";

// The system's complaints that are the program's own.
inline constexpr char ForeignLinkText[] = "символическая ссылка другого пользователя";
inline constexpr char NotReplaceableText[] = "файл другого пользователя в общей папке";
inline constexpr char TooLargeText[] = "файл не помещается в память";
inline constexpr char ChangedText[] = "файл изменился";

} // namespace ui::spisok_texts
