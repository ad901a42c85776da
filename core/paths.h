// Where the program's files lie, and paths as the text that messages show.
#pragma once

#include <filesystem>
#include <string>

namespace tessary {

// The directory that holds the running executable, whatever the current directory is. Throws
// GameError when the system cannot say.
std::filesystem::path ExecutableDirectory();

// <executable directory>/data.txt
std::filesystem::path DefaultItemFilePath();

// A path as UTF-8 text, for messages.
std::string PathText(const std::filesystem::path& path);

}  // namespace tessary
