#include "ui/tape/header_date_time.h"

#include "tape/logfile/header_text.h"

#include <QDateTime>
#include <QLocale>

namespace ui {

std::pair<std::string, std::string> headerDateTime(const QLocale& locale, const QDateTime& now)
{
    // The C locale's short date names the month in English ("12 Dec 2026"); the tape writes
    // the day, month and year as numbers.
    const bool plain = locale.language() == QLocale::C;
    const QString dateFormat =
        plain ? QStringLiteral("dd.MM.yyyy") : locale.dateFormat(QLocale::ShortFormat);
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    // The long format may carry the time zone; the tape shows hours, minutes and seconds.
    timeFormat.remove(QLatin1String("(t)"));
    timeFormat.remove(QLatin1Char('t'));
    timeFormat = timeFormat.trimmed();
    if (!timeFormat.contains(QLatin1Char('s')))
        timeFormat = "H:mm:ss";
    // The user's formats, written the C locale's way: digits 0-9 and "AM"/"PM".
    const QLocale digits = QLocale::c();
    const QDate date = now.date();
    const QTime time = now.time();
    calc::DateTimeTexts texts = calc::HeaderDateTimeTexts(
        digits.toString(date, dateFormat).toStdString(),
        digits.toString(time, timeFormat).toStdString(),
        {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second()});
    return {std::move(texts.date), std::move(texts.time)};
}

std::pair<std::string, std::string> headerDateTime()
{
    return headerDateTime(QLocale::system(), QDateTime::currentDateTime());
}

} // namespace ui
