#include "field_reader.h"

#include <utility>

#include "deal.h"
#include "list_refusal.h"
#include "text_encoding.h"

namespace tessary {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// A name of kMaxNameLength characters takes at most this many bytes: four each in UTF-8, and in a
// code page two (a double-byte one) or four (Windows set to use UTF-8 as its ANSI code page).
constexpr std::size_t kMaxNameBytes = 4 * Deal::kMaxNameLength;

}  // namespace

void FieldReader::Take(char c)
{
    if (std::exchange(lfEndsLine_, false) && c == '\n') {
        return;
    }
    switch (state_) {
    case State::Between:
        if (IsBlank(c)) {
            return;
        }
        if (IsLineEnd(c)) {
            const std::int64_t line = line_;
            EndLine(c);
            if (std::exchange(afterComma_, false)) {
                fieldLine_ = line;
                StartField();
                Keep();
            }
            return;
        }
        fieldLine_ = line_;
        StartField();
        if (c == '"') {
            state_ = State::Quoted;
            return;
        }
        state_ = State::Unquoted;
        [[fallthrough]];
    case State::Unquoted:
        if (c == ',' || IsLineEnd(c)) {
            EndField(c);
        } else if (c == '\0') {
            RefuseNul();
        } else if (IsBlank(c)) {
            manyBlanks_ = manyBlanks_ || blanks_.size() == Deal::kMaxNameLength;
            if (!manyBlanks_) {
                blanks_ += c;
            }
        } else {
            if (manyBlanks_) {
                RefuseLongName(fieldLine_);
            }
            for (const char blank : std::exchange(blanks_, {})) {
                Append(blank);
            }
            Append(c);
        }
        return;
    case State::Quoted:
        if (c == '\0') {
            RefuseNul();
        }
        if (c == '"') {
            state_ = State::QuoteInQuotes;
            crInQuotes_ = false;
            return;
        }
        // A line end inside quotes belongs to the name; CRLF counts as one line.
        if (c == '\r' || (c == '\n' && !crInQuotes_)) {
            ++line_;
        }
        crInQuotes_ = c == '\r';
        Append(c);
        return;
    case State::QuoteInQuotes:
        if (c == '"') {
            state_ = State::Quoted;
            Append(c);
            return;
        }
        state_ = State::AfterQuote;
        [[fallthrough]];
    case State::AfterQuote:
        // Whatever follows the closing quote on its line, up to a comma, is not part of the name.
        if (c == '\0') {
            RefuseNul();
        }
        if (c == ',' || IsLineEnd(c)) {
            EndField(c);
        }
        return;
    }
}

// A field begins: the one beyond the ItemCount-th is refused before anything else about it.
void FieldReader::StartField()
{
    if (fields_.count == ItemCount) {
        throw GameError("too many names in the item file: " + listName_ + " (more than " + std::to_string(ItemCount) +
                        ": the " + std::to_string(ItemCount + 1) + "th is " + OnLine(fieldLine_) + ")");
    }
    field_.clear();
    characters_ = 0;
    blanks_.clear();
    manyBlanks_ = false;
    crInQuotes_ = false;
}

void FieldReader::EndField(char c)
{
    Keep();
    state_ = State::Between;
    afterComma_ = c == ',';
    if (IsLineEnd(c)) {
        EndLine(c);
    }
}

void FieldReader::EndLine(char c)
{
    ++line_;
    lfEndsLine_ = c == '\r';
}

void FieldReader::Append(char c)
{
    field_ += c;
    characters_ += IsContinuationByte(c) ? 0 : 1;
    // A name in the code page is measured once converted, as it ends.
    if ((!codePage_ && characters_ > Deal::kMaxNameLength) || field_.size() > kMaxNameBytes) {
        RefuseLongName(fieldLine_);
    }
}

void FieldReader::Keep()
{
    ++fields_.count;
    fields_.names[Slot(fields_.count)] = std::move(field_);
    fields_.lines[Slot(fields_.count)] = fieldLine_;
    field_.clear();
    if (codePage_) {
        Convert();
    }
}

void FieldReader::UseCodePage()
{
    codePage_ = true;
    Convert();
}

void FieldReader::Convert()
{
    for (; converted_ < fields_.count; ++converted_) {
        ItemName& name = fields_.names[Slot(converted_ + 1)];
        name = CodePageToUtf8(name);
        if (CharacterCount(name) > Deal::kMaxNameLength) {
            RefuseLongName(fields_.lines[Slot(converted_ + 1)]);
        }
    }
}

void FieldReader::Finish()
{
    if (state_ != State::Between) {
        Keep();
        state_ = State::Between;
    }
}

void FieldReader::RefuseNul() const
{
    RefuseList(listName_, "is not a text file: it holds a NUL character " + OnLine(line_));
}

void FieldReader::RefuseLongName(std::int64_t line) const
{
    RefuseList(listName_, "holds a name longer than " + std::to_string(Deal::kMaxNameLength) + " characters, " +
                              OnLine(line));
}

}  // namespace tessary
