/*
 * Byte-level pieces that the list reader builds on: a UTF-8 validator, a character counter, a
 * UTF-8 encoder and conversions from 8-bit code-page text. The validator keeps its place across
 * calls in pending_ and in the allowed range of the next continuation byte, so bytes may be split
 * anywhere. Code-page text goes through a Windows-1252 table off Windows, and through the Windows
 * API via UTF-16 on Windows.
 */
#include "text_encoding.h"

#ifdef _WIN32
#include <windows.h>

#include <cassert>
#include <climits>
#include <stdexcept>
#endif

namespace tessary {

void Utf8Validator::Feed(std::string_view bytes)
{
    for (const char ch : bytes) {
        // Once invalid, the remaining bytes are skipped, because nothing that follows can restore
        // validity.
        if (!valid_) {
            return;
        }
        const auto byte = static_cast<std::uint8_t>(ch);
        if (pending_ > 0) {
            // For example, after E0 the byte 9F falls below the narrowed low of A0 and marks the
            // text invalid.
            if (byte < nextLow_ || byte > nextHigh_) {
                valid_ = false;
            }
            --pending_;
            // The narrowed range holds for the first continuation byte only; later ones take the
            // full 80..BF.
            nextLow_ = 0x80;
            nextHigh_ = 0xBF;
            continue;
        }
        // Lead bytes, with the narrowed first continuation that rules out overlong forms,
        // surrogates and code points above U+10FFFF.
        if (byte < 0x80) {
            continue;
        }
        // C0 and C1 could only start overlong two-byte forms, so two-byte leads begin at C2.
        if (byte >= 0xC2 && byte <= 0xDF) {
            pending_ = 1;
        } else if (byte == 0xE0) {
            pending_ = 2;
            // After E0, a next byte of A0 or more rules out three-byte forms of code points below
            // U+0800.
            nextLow_ = 0xA0;
        } else if (byte == 0xED) {
            pending_ = 2;
            // After ED, a next byte of at most 9F keeps out the surrogates D800..DFFF.
            nextHigh_ = 0x9F;
        } else if (byte >= 0xE1 && byte <= 0xEF) {
            pending_ = 2;
        } else if (byte == 0xF0) {
            pending_ = 3;
            // After F0, a next byte of 90 or more rules out four-byte forms of code points below
            // U+10000.
            nextLow_ = 0x90;
        } else if (byte >= 0xF1 && byte <= 0xF3) {
            pending_ = 3;
        } else if (byte == 0xF4) {
            pending_ = 3;
            // After F4, a next byte of at most 8F keeps code points at or below U+10FFFF.
            nextHigh_ = 0x8F;
        } else {
            // Continuation bytes 80..BF, C0, C1 and F5..FF can never start a sequence.
            valid_ = false;
        }
    }
}

std::size_t CharacterCount(std::string_view utf8)
{
    std::size_t count = 0;
    for (const char ch : utf8) {
        // A byte counts unless its top two bits are 10: C3 A9 counts as one character. No check of
        // well-formedness is made.
        count += (static_cast<std::uint8_t>(ch) & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

void AppendUtf8(std::string& out, char32_t code)
{
    // For example, U+00E9 takes the two-byte branch: C0 | 3 gives C3, and 80 | 29 gives A9.
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

namespace {

// Windows-1252 bytes 0x80..0x9F; the rest of the code page agrees with Latin-1.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

}  // namespace

std::string Windows1252ToUtf8(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto byte = static_cast<std::uint8_t>(ch);
        // Only 0x80..0x9F go through the table; every other byte value is its own code point.
        AppendUtf8(out, byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte);
    }
    return out;
}

std::string CodePageToUtf8(std::string_view bytes)
{
#ifdef _WIN32
    // A zero length would make the Windows calls return 0, which below reads as failure.
    if (bytes.empty()) {
        return {};
    }
    // Neither call fails on a name of bounded length; should one fail all the same, the game ends
    // saying so rather than playing a name it could not read.
    const auto failed = [] {
        return std::runtime_error("Windows could not convert a name from its code page (error " +
                                  std::to_string(GetLastError()) + ")");
    };
    const int size = static_cast<int>(bytes.size());
    // Each conversion runs twice: first with no buffer to learn the length, then to fill a buffer
    // of that length.
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, nullptr, 0);
    if (wideLength <= 0) {
        throw failed();
    }
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    if (MultiByteToWideChar(CP_ACP, 0, bytes.data(), size, wide.data(), wideLength) != wideLength) {
        throw failed();
    }
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        throw failed();
    }
    std::string out(static_cast<std::size_t>(length), '\0');
    if (WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr) != length) {
        throw failed();
    }
    return out;
#else
    return Windows1252ToUtf8(bytes);
#endif
}

#ifdef _WIN32
std::wstring Utf8ToWide(std::string_view text)
{
    // The Windows calls take an int length, hence the bound before the cast.
    assert(text.size() <= INT_MAX);
    // The early return keeps a zero length away from the Windows calls.
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

std::string WideToUtf8(std::wstring_view text)
{
    assert(text.size() <= INT_MAX);
    if (text.empty()) {
        return {};
    }
    const int size = static_cast<int>(text.size());
    const int length = WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    std::string narrow(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}
#endif

}  // namespace tessary
