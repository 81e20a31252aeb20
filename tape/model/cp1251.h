#pragma once

// Byte <-> text conversion for Windows-1251, the code page of "Log.txt" and saved tapes.
// Every byte has a character (0x98, which has none in the code page, reads as U+0098 and
// writes back as 0x98); a character with no byte is written as "?", and so is each malformed
// byte of a UTF-8 text (text/utf8.h).

#include <string>
#include <string_view>

namespace calc {

std::string Cp1251ToUtf8(std::string_view bytes);
std::string Utf8ToCp1251(std::string_view text);

// The same conversions appending to out, for building a whole file or line without copies.
void AppendUtf8(std::string& out, std::string_view bytes);
// With breaksAsBlanks, CR and LF become blanks, so a tape line can never split the file.
void AppendCp1251(std::string& out, std::string_view text, bool breaksAsBlanks);

} // namespace calc
