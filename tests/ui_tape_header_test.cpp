// The start and end lines' date and time in any locale: the user's short-date and time
// formats, written with the digits 0-9 and only signs "Log.txt" (Windows-1251) can hold.

#include "tape/model/cp1251.h"
#include "ui/tape/spisok.h"

#include <QDateTime>
#include <QLocale>
#include <gtest/gtest.h>

namespace {

TEST(TapeHeader, DateAndTimeFitTheFileInEveryLocale)
{
    struct Case {
        const char* locale;
        const char* date; // the whole text, or nullptr: only the day, month and year checked
        const char* time;
    };
    const Case cases[] = {
        {"C", "12.12.2026", "15:04:05"}, // its own short date would be "12 Dec 2026"
        {"POSIX", "12.12.2026", "15:04:05"},
        {"ru_RU", "12.12.2026", "15:04:05"},
        {"de_DE", "12.12.26", "15:04:05"},
        {"ar_EG", nullptr, nullptr},          // Arabic-Indic digits, right-to-left marks
        {"fa_IR", "2026/12/12", "15:04:05"},  // Persian digits, the zone in brackets
        {"ko_KR", "26. 12. 12.", "15:04:05"}, // the hour, minute and second as Korean words
        {"hi_IN", nullptr, nullptr},
        {"th_TH", nullptr, nullptr},
    };
    const QDateTime at(QDate(2026, 12, 12), QTime(15, 4, 5));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        const auto [date, time] = ui::headerDateTime(QLocale(QString::fromLatin1(c.locale)), at);
        for (const std::string& text : {date, time}) {
            SCOPED_TRACE(text);
            EXPECT_EQ(calc::Cp1251ToUtf8(calc::Utf8ToCp1251(text)), text)
                << "every sign has its byte";
            for (const QChar ch : QString::fromStdString(text))
                EXPECT_TRUE(!ch.isDigit() || (ch >= u'0' && ch <= u'9')) << "digits are 0-9";
            EXPECT_EQ(text.find('?'), std::string::npos);
        }
        if (c.date) {
            EXPECT_EQ(date, c.date);
            EXPECT_EQ(time, c.time);
        } else {
            EXPECT_NE(date.find("12"), std::string::npos);
            EXPECT_NE(date.find("26"), std::string::npos);
            EXPECT_NE(time.find("04"), std::string::npos);
            EXPECT_NE(time.find("05"), std::string::npos);
        }
    }
}

} // namespace
