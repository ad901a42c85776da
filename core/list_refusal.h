// How the list reader and the list check word a list they refuse: the list's name, then the problem.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "game_types.h"

namespace tessary {

[[noreturn]] inline void RefuseList(std::string_view listName, std::string_view problem)
{
    throw GameError("the item file " + std::string(listName) + " " + std::string(problem));
}

inline std::string OnLine(std::int64_t line)
{
    return "on line " + std::to_string(line);
}

}  // namespace tessary
