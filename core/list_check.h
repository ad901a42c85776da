// Whether a list can fill the board: ItemCount different, non-empty names.
#pragma once

#include <optional>
#include <string_view>

#include "field_reader.h"
#include "game_types.h"

namespace tessary {

// What keeps a list from filling the board, at the first position in list order where it shows: an
// empty name (earlier is 0), or a name already met at position earlier.
struct UnfitName {
    Index position;
    Index earlier;
};
std::optional<UnfitName> FindUnfitName(const ItemNames& list);

// Throws GameError, naming the list and the lines, unless fields hold ItemCount different,
// non-empty names: the first problem in list order.
void CheckItemFields(const ItemFields& fields, std::string_view listName);

}  // namespace tessary
