// Where a game's list comes from: a file on the desktop, a download or a dropped file on the page.
// The front end hands the game its source; the game reads the list through it at the start and at
// every reset.
#pragma once

#include <string>

#include "game_types.h"
#include "item_list.h"

namespace tessary {

class ListSource {
public:
    virtual ~ListSource() = default;
    // The list as messages name it: its path or its address.
    virtual std::string Name() const = 0;
    // Feeds reader the list's current bytes from their start, until they end or reader refuses
    // them. Throws GameError, in words of its own (UnavailableMessage), when they cannot be had.
    virtual void Read(ItemListReader& reader) = 0;
};

// Why a list's bytes cannot be had.
enum class ListUnavailable {
    NotFound,      // no such file, or the server has none (404)
    NotOpened,     // the file is there but cannot be opened; detail: the system's reason
    NotReadable,   // reading it failed; detail: the system's reason
    ServerStatus,  // the server answered with another failure; detail: its status, "500 Internal Server Error"
    NoNetwork,     // the server cannot be reached
};

// The player's words for a list whose bytes cannot be had.
std::string UnavailableMessage(ListUnavailable why, const std::string& listName, const std::string& detail = {});

// Replaces list with the names that source holds now, which must be able to fill the board; every
// reading starts afresh, so nothing of an earlier reading survives it. On failure list is left
// unchanged.
void LoadItemList(ItemNames& list, ListSource& source);

}  // namespace tessary
