// Byte-level text helpers for the item file: telling UTF-8 apart and converting 8-bit text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace tessary {

// Checks UTF-8 well-formedness over text that arrives in pieces, so a file need not be held whole.
class Utf8Validator {
public:
    void Feed(std::string_view bytes);
    // True while every byte so far belongs to a well-formed sequence and none is left open.
    bool Valid() const { return valid_ && pending_ == 0; }
    // True once a byte has broken the rules, whatever follows.
    bool Broken() const { return !valid_; }

private:
    bool valid_ = true;
    int pending_ = 0;              // continuation bytes still owed by the current sequence
    std::uint8_t nextLow_ = 0x80;  // allowed range of the next continuation byte
    std::uint8_t nextHigh_ = 0xBF;
};

// Characters of UTF-8 text: every byte but the continuation bytes starts one.
std::size_t CharacterCount(std::string_view utf8);

// Appends a code point, U+0000..U+10FFFF, as UTF-8.
void AppendUtf8(std::string& out, char32_t code);

// 8-bit text in the system's code page as UTF-8: the ANSI code page on Windows, Windows-1252
// elsewhere.
std::string CodePageToUtf8(std::string_view bytes);

// Windows-1252 as UTF-8; the five bytes it leaves undefined map to the C1 controls, as Windows does.
std::string Windows1252ToUtf8(std::string_view bytes);

#ifdef _WIN32
// UTF-8 and the UTF-16 of Windows' own names and texts, either way. What one side cannot hold (an
// unpaired surrogate, a broken sequence) becomes U+FFFD.
std::wstring Utf8ToWide(std::string_view text);
std::string WideToUtf8(std::wstring_view text);
#endif

}  // namespace tessary
