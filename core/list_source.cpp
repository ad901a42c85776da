/*
 * Words the messages for a list whose bytes cannot be had. It also loads a list by feeding a fresh
 * ItemListReader from the source and then taking its checked names.
 */
#include "list_source.h"

namespace tessary {

std::string UnavailableMessage(ListUnavailable why, const std::string& listName, const std::string& detail)
{
    switch (why) {
    case ListUnavailable::NotFound:
        return "the item file was not found: " + listName;
    case ListUnavailable::NotOpened:
        return "the item file could not be opened: " + listName + " (" + detail + ")";
    case ListUnavailable::NotReadable:
        return "the item file could not be read: " + listName + " (" + detail + ")";
    case ListUnavailable::ServerStatus:
        return "the item file could not be fetched: " + listName + " (the server answered " + detail + ")";
    case ListUnavailable::NoNetwork:
        return "the item file could not be fetched: " + listName + " (the network cannot be reached)";
    }
    // Reached only for a value outside the enumerators, such as one cast from an integer.
    return "the item file cannot be had: " + listName;
}

void LoadItemList(ItemNames& list, ListSource& source)
{
    ItemListReader reader(source.Name());
    source.Read(reader);
    // list is assigned only after Read and Finish have both returned.
    list = reader.Finish();
}

}  // namespace tessary
