// The program's command line, the same on every platform: tessary [LIST], --help, --version.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tessary {

struct CommandLine {
    enum class Action { Play, ShowHelp, ShowVersion, Misuse };

    Action action = Action::Play;
    // For Play: the list to read at the start and at every reset.
    std::filesystem::path itemFile;
    // For Misuse: what is wrong with the command line, in a few words.
    std::string problem;
};

// arguments: the command line after the program's name. Without one, the game plays data.txt
// beside the executable; GameError when the executable's folder cannot be found.
CommandLine ParseCommandLine(const std::vector<std::filesystem::path>& arguments);

// A short usage, ending in a line end.
std::string UsageText();

// "tessary 1.00"
std::string VersionText();

}  // namespace tessary
