// The item file: data.txt beside the executable, or the list the player names, holding the names
// in the order they must be picked.
//
// Fields, in the file's text:
// - A field ends at a comma or at a line end; CRLF, LF and a lone CR each end a line.
// - Blanks (space and tab) before a field are skipped; blanks at the end of an unquoted field are
//   trimmed.
// - A field may be enclosed in double quotes and may then hold commas and line ends. Inside quotes
//   "" is one quote. Text after the closing quote, up to the next comma or line end, is dropped.
//   A quote inside an unquoted field is kept as it is. An unterminated quote runs to the end of
//   the file.
// - A line that holds nothing but blanks makes no field, so blank lines (and a last line end
//   followed by an empty line) add no names. A line end straight after a comma makes an empty
//   field; the end of the file straight after a comma does not, as no field is read at the end.
// - The ordinary file, one unquoted name per CRLF-ended line, reads as one field per line.
//
// Encoding, the same on every platform; names are held as UTF-8:
// - A file that starts with a UTF-16 byte-order mark (little- or big-endian) is UTF-16. An unpaired
//   surrogate, or an odd last byte, reads as U+FFFD. Without the mark a file is never taken for
//   UTF-16.
// - Any other file that is valid UTF-8 is UTF-8; a leading UTF-8 byte-order mark is never part of
//   the first name.
// - Any other file is in the Windows code page: the ANSI code page on Windows, Windows-1252
//   elsewhere. Text in that code page with a letter outside ASCII is practically never valid UTF-8,
//   so a list written either way reads the same everywhere.
//
// What the reader refuses, naming the file and the line: a NUL character anywhere in the text read
// (the file is not a list), a name longer than Deal::kMaxNameLength characters (as soon as its next
// character is read, so no file makes the reader hold more than a few KiB), and a field beyond the
// ItemCount-th. LoadItemList also refuses a list that cannot fill the board: fewer than ItemCount
// names, an empty name or a repeated one.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <string_view>

#include "game_types.h"
#include "paths.h"

namespace tessary {

// The fields of an item file, in file order.
struct ItemFields {
    ItemNames names;                   // positions 1..count; the rest empty
    std::array<std::int64_t, ItemCount> lines{};  // the line each field starts on, from 1
    Index count = 0;
};

// Reads the fields of the file. Throws GameError, naming the file, when it is missing, cannot be
// opened or read, or holds what the reader refuses (above).
ItemFields LoadItemFields(const std::filesystem::path& itemFile);

// The same rules applied to text already in memory; file names the source in messages.
ItemFields ReadItemFields(std::string_view bytes, const std::filesystem::path& file);

// Throws GameError, naming the file and the lines, unless fields hold ItemCount different,
// non-empty names: the first problem in file order.
void CheckItemFields(const ItemFields& fields, const std::filesystem::path& file);

// Replaces list with the names of the file, which must be able to fill the board; every reading
// starts afresh, so nothing of an earlier reading survives it. On failure list is left unchanged.
void LoadItemList(ItemNames& list, const std::filesystem::path& itemFile);

}  // namespace tessary
