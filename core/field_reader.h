// Splits a list's text into its fields, piece by piece, by these rules:
// - A field ends at a comma or at a line end; CRLF, LF and a lone CR each end a line.
// - Blanks (space and tab) before a field are skipped; blanks at the end of an unquoted field are
//   trimmed.
// - A field may be enclosed in double quotes and may then hold commas and line ends. Inside quotes
//   "" is one quote. Text after the closing quote, up to the next comma or line end, is dropped.
//   A quote inside an unquoted field is kept as it is. An unterminated quote runs to the end of
//   the text.
// - A line that holds nothing but blanks makes no field, so blank lines (and a last line end
//   followed by an empty line) add no names. A line end straight after a comma makes an empty
//   field; the end of the text straight after a comma does not, as no field is read at the end.
// - The ordinary file, one unquoted name per CRLF-ended line, reads as one field per line.
//
// It refuses, naming the list and the line, as soon as the text shows it: a field beyond the
// ItemCount-th (whatever else is wrong with it), a NUL character anywhere (the text is not a list),
// and a name longer than Deal::kMaxNameLength characters. So it never holds more than ItemCount
// names of about a kilobyte each, whatever the size of the text.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "game_types.h"

namespace tessary {

// The fields of a list, in list order.
struct ItemFields {
    ItemNames names;                              // positions 1..count; the rest empty
    std::array<std::int64_t, ItemCount> lines{};  // the line each field starts on, from 1
    Index count = 0;
};

class FieldReader {
public:
    explicit FieldReader(std::string listName) : listName_(std::move(listName)) {}

    // Reads the next character of the text, a byte of UTF-8 or of the code page. Throws GameError
    // for what the reader refuses.
    void Take(char c);
    // From now on, and for the names read so far, the text is in the code page, not UTF-8: names
    // are converted to UTF-8 as they end, and measured in their own characters. Until then a name
    // is measured by its UTF-8 characters as it grows. Throws GameError for a name too long.
    void UseCodePage();
    // The end of the text: the field under way, if any, is complete.
    void Finish();

    ItemFields& Fields() { return fields_; }

private:
    enum class State { Between, Unquoted, Quoted, QuoteInQuotes, AfterQuote };

    void StartField();
    void EndField(char c);
    void EndLine(char c);
    void Append(char c);
    void Keep();
    [[noreturn]] void RefuseNul() const;
    void Convert();
    [[noreturn]] void RefuseLongName(std::int64_t line) const;

    std::string listName_;
    ItemFields fields_;
    State state_ = State::Between;
    bool codePage_ = false;
    Index converted_ = 0;  // the names converted from the code page
    bool afterComma_ = false;
    bool lfEndsLine_ = false;  // a CR has just ended a line, and an LF straight after it is part of it
    bool crInQuotes_ = false;  // the last character of a quoted name was a CR
    std::int64_t line_ = 1;
    std::int64_t fieldLine_ = 1;
    std::string field_;
    std::size_t characters_ = 0;
    // Blanks held back, as an unquoted name's trailing blanks are trimmed; more than a name can
    // hold are only counted.
    std::string blanks_;
    bool manyBlanks_ = false;
};

}  // namespace tessary
