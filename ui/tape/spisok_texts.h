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
// Added to WriteFailed at the shut-down: %1 the run's journal.
inline constexpr char KeptInJournal[] =
    "\n\nРасчеты этого сеанса сохранены в файле\n%1\n"
    "и будут добавлены в журнал при следующем запуске калькулятора.";
inline constexpr char TryAgain[] = "\n\nПовторить попытку?";

} // namespace ui::spisok_texts
