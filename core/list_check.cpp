/*
 * Judges whether a list can fill the board. FindUnfitName walks positions 1..ItemCount and stops
 * at the first empty or repeated name. CheckItemFields turns a wrong count, or that position, into
 * a refusal that names the lines, through RefuseList.
 */
#include "list_check.h"

#include <string>
#include <unordered_map>

#include "list_refusal.h"

namespace tessary {

namespace {

// For example 0 gives "no names", 1 gives "1 name" and 65 gives "65 names".
std::string NameCount(Index count)
{
    return count == 0 ? "no names" : count == 1 ? "1 name" : std::to_string(count) + " names";
}

}  // namespace

std::optional<UnfitName> FindUnfitName(const ItemNames& list)
{
    // The keys view the strings held in list, which outlives the map.
    std::unordered_map<std::string_view, Index> firstSeen;
    for (Index position = 1; position <= ItemCount; ++position) {
        const ItemName& name = list[Slot(position)];
        if (name.empty()) {
            return UnfitName{position, 0};
        }
        // emplace leaves the first position in place for a repeat: equal names at positions 3 and
        // 9 give {9, 3}.
        const auto [earlier, inserted] = firstSeen.emplace(name, position);
        if (!inserted) {
            return UnfitName{position, earlier->second};
        }
    }
    return std::nullopt;
}

void CheckItemFields(const ItemFields& fields, std::string_view listName)
{
    const std::string wanted = std::to_string(ItemCount) + " different names";
    // The count is judged before the names, and RefuseList throws, so only the first problem found
    // is reported.
    if (fields.count != ItemCount) {
        RefuseList(listName, "holds " + NameCount(fields.count) + "; it must hold " + wanted);
    }
    if (const auto unfit = FindUnfitName(fields.names)) {
        const std::int64_t line = fields.lines[Slot(unfit->position)];
        // An earlier of 0 marks an empty name; otherwise it is the position of the first copy.
        if (unfit->earlier == 0) {
            RefuseList(listName, "does not hold " + wanted + ": the name " + OnLine(line) + " is empty");
        }
        const std::int64_t earlierLine = fields.lines[Slot(unfit->earlier)];
        RefuseList(listName, "does not hold " + wanted + ": \"" + fields.names[Slot(unfit->position)] +
                                 "\" appears twice, on lines " + std::to_string(earlierLine) + " and " +
                                 std::to_string(line));
    }
}

}  // namespace tessary
