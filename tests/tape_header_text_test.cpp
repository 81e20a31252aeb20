// The date and time of the header lines as "Log.txt" holds them: digits 0-9, only signs with a
// byte in Windows-1251, and numbers alone when the user's format has a sign without one.

#include "tape/model/cp1251.h"
#include "tape/logfile/header_text.h"

#include <gtest/gtest.h>

namespace {

// Each row gives the text as typed and what HeaderText keeps of it, or nullptr where it refuses
// the text. Every kept text must also come back unchanged through Windows-1251.
TEST(HeaderText, KeepsWhatTheFileHoldsAndRefusesTheRest)
{
    struct Case {
        const char* name;
        const char* text;
        const char* held; // nullptr: refused
    };
    const Case cases[] = {
        {"plain", "12.12.2026", "12.12.2026"},
        {"a Russian date with its word", "12.12.2026 г.", "12.12.2026 г."},
        {"AM and PM stay", "3:04:05 PM", "3:04:05 PM"},
        {"Arabic-Indic digits", "\u0661\u0662/\u0661\u0662/\u0662\u0660\u0662\u0666", "12/12/2026"},
        {"Persian digits", "\u06F1\u06F5:\u06F0\u06F4", "15:04"},
        {"Devanagari digits", "\u0967\u0968", "12"},
        {"fullwidth digits", "\uFF11\uFF12", "12"},
        {"direction marks left out", "\u200F12\u200F/\u200F12\u200F/2026", "12/12/2026"},
        {"a soft hyphen left out", "12\u00AD12", "1212"},
        {"blanks simplified", "  26.\t 12. \u00A012.  ", "26. 12. 12."},
        {"a question mark of its own", "12?", "12?"},
        {"Korean words", "15\uC2DC 4\uBD84", nullptr},
        {"a narrow no-break space", "3:04:05\u202FPM", nullptr},
        {"an emoji", "12\U0001F600", nullptr},
        {"malformed UTF-8", "12\xC3", nullptr},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<std::string> held = calc::HeaderText(c.text);
        if (!c.held) {
            // The streamed value is evaluated only when the check fails, so *held is read only
            // when a value is present.
            EXPECT_FALSE(held.has_value()) << *held;
            continue;
        }
        // A missing value ends the whole test here, so the dereference below never reads an empty
        // optional.
        ASSERT_TRUE(held.has_value());
        EXPECT_EQ(*held, c.held);
        // A round trip through Windows-1251 that changes nothing shows each kept sign has a byte
        // there.
        EXPECT_EQ(calc::Cp1251ToUtf8(calc::Utf8ToCp1251(*held)), *held)
            << "every sign has its byte";
    }
}

TEST(HeaderText, ATextTheFileCannotHoldGivesWayToNumbersAlone)
{
    const calc::Moment at{2026, 3, 7, 9, 5, 3};
    // Each of the two falls back on its own.
    const calc::DateTimeTexts korean =
        calc::HeaderDateTimeTexts("26. 3. 7.", "9\uC2DC 5\uBD84", at);
    // The date's signs all have bytes, so it is kept as typed. The time falls back to numbers
    // taken from at, and the hour is not padded, giving 9:05:03.
    EXPECT_EQ(korean.date, "26. 3. 7.");
    EXPECT_EQ(korean.time, "9:05:03");
    const calc::DateTimeTexts emoji = calc::HeaderDateTimeTexts("\U0001F4C5 7.3", "09:05:03", at);
    // The emoji date falls back to 07.03.2026, with day and month padded to two digits. The time
    // is kept as typed.
    EXPECT_EQ(emoji.date, "07.03.2026");
    EXPECT_EQ(emoji.time, "09:05:03");
    const calc::DateTimeTexts early =
        calc::HeaderDateTimeTexts("\U0001F4C5", "\U0001F4C5", calc::Moment{987, 12, 31, 23, 59, 9});
    // When both texts fall back, year 987 is padded to 0987 and seconds 9 to 09.
    EXPECT_EQ(early.date, "31.12.0987");
    EXPECT_EQ(early.time, "23:59:09");
}

} // namespace
