// The item list: the names in the order they must be picked, read from a list's bytes as they
// arrive, in blocks of any size split anywhere, so that a file, a download or a dropped file all go
// through the same reader and none of them need be held whole.
//
// The fields are split as field_reader.h says. The encoding is the same on every platform; names
// are held as UTF-8:
// - Text that starts with a UTF-16 byte-order mark (little- or big-endian) is UTF-16. An unpaired
//   surrogate, or an odd last byte, reads as U+FFFD. Without the mark text is never taken for
//   UTF-16.
// - Any other text that is valid UTF-8 is UTF-8; a leading UTF-8 byte-order mark is never part of
//   the first name.
// - Any other text is in the Windows code page: the ANSI code page on Windows, Windows-1252
//   elsewhere. Text in that code page with a letter outside ASCII is practically never valid UTF-8,
//   so a list written either way reads the same everywhere. Its names are measured in its own
//   characters.
//
// The reader refuses a list as soon as its bytes show what field_reader.h refuses, and at the end
// a list that cannot fill the board (list_check.h). Every message names the list and the line.
#pragma once

#include <string>
#include <string_view>

#include "field_reader.h"
#include "game_types.h"
#include "text_decoder.h"
#include "text_encoding.h"

namespace tessary {

class ItemListReader {
public:
    // listName: the list as messages name it, a path or an address.
    explicit ItemListReader(std::string listName);

    // Reads the next block of the list's bytes. Returns false once the list has been refused, in
    // this block or an earlier one: whoever feeds the reader stops there.
    bool Feed(std::string_view block);
    bool Refused() const { return !refusal_.empty(); }
    const std::string& ListName() const { return listName_; }

    // The end of the bytes: the list's fields. Throws GameError when the list has been refused.
    ItemFields FinishFields();
    // The end of the bytes: the list's names, which can fill the board. Throws GameError when the
    // list has been refused or cannot fill the board.
    ItemNames Finish();

private:
    void Read(std::string_view text);

    std::string listName_;
    TextDecoder decoder_;
    // Judges the text as it is read: the field reader learns that it is in the code page at the
    // first byte that UTF-8 does not allow, however the bytes were split.
    Utf8Validator utf8_;
    FieldReader fields_;
    std::string text_;  // the text of the block being read
    std::string refusal_;
};

// The fields of a whole list held in memory.
ItemFields ReadItemFields(std::string_view bytes, std::string_view listName);

}  // namespace tessary
