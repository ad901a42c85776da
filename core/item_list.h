// The item file: data.txt beside the executable, holding the names in the order they must be picked.
//
// Fields, in the file's own bytes:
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
// Encoding: names are held as UTF-8, and a leading UTF-8 byte-order mark is never part of the first
// name. On Windows the bytes are converted from the ANSI code page, unless the file starts with
// that mark and is valid UTF-8. Elsewhere a file that is valid UTF-8 is taken as it is, and any
// other file is read as Windows-1252, so that a list written on Windows reads the same everywhere.
#pragma once

#include <filesystem>
#include <string_view>

#include "game_types.h"

namespace tessary {

// The directory that holds the running executable, whatever the current directory is.
std::filesystem::path ExecutableDirectory();

// <executable directory>/data.txt
std::filesystem::path DefaultItemFilePath();

// Fills positions 1..k of list with the k fields of the file; positions beyond k keep what they
// held. Throws GameError, naming the file, when it is missing, cannot be opened or read, or holds
// more than ItemCount fields; reading stops at the first field too many. On failure list is left
// unchanged.
void LoadItemList(ItemNames& list, const std::filesystem::path& itemFile);

// The same rules applied to text already in memory; file names the source in messages.
void ReadItemList(ItemNames& list, std::string_view bytes, const std::filesystem::path& file);

// A path as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& path);

}  // namespace tessary
