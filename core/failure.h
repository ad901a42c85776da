// The one place where anything thrown by a game's start, a pick or a reset becomes the message the
// player reads before the game ends.
#pragma once

#include <exception>
#include <string>

namespace tessary {

// A GameError's own text; running out of memory as a plain sentence naming the list; anything
// else with its text. failure must not be null.
std::string DescribeFailure(std::exception_ptr failure, const std::string& listName);

}  // namespace tessary
