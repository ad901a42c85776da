#include "app/command_line.h"

#include <utility>

#include "core/paths.h"
#include "frontend/window_layout.h"

namespace tessary {

CommandLine ParseCommandLine(const std::vector<std::filesystem::path>& arguments)
{
    CommandLine command;
    const auto misuse = [&command](std::string problem) {
        command.action = CommandLine::Action::Misuse;
        command.problem = std::move(problem);
        return command;
    };
    std::vector<std::filesystem::path> lists;
    const std::filesystem::path* option = nullptr;
    for (const std::filesystem::path& argument : arguments) {
        if (argument.empty()) {
            return misuse("the list's name is empty");
        }
        if (argument.native().front() != '-') {
            lists.push_back(argument);
        } else if (argument == "--help" || argument == "--version") {
            option = option != nullptr ? option : &argument;
        } else {
            return misuse("unknown option " + PathText(argument));
        }
    }
    if (option != nullptr) {
        if (arguments.size() > 1) {
            const std::filesystem::path& other = &arguments.front() == option ? arguments[1] : arguments.front();
            return misuse(PathText(*option) + " takes nothing else: " + PathText(other));
        }
        command.action = *option == "--help" ? CommandLine::Action::ShowHelp : CommandLine::Action::ShowVersion;
        return command;
    }
    if (lists.size() > 1) {
        return misuse("a second list, " + PathText(lists[1]) + ": the game plays one list at a time");
    }
    command.itemFile = lists.empty() ? DefaultItemFilePath() : lists.front();
    return command;
}

std::string UsageText()
{
    return "usage: tessary [LIST]\n"
           "Drill a list of 66 names: pick them in their order from a board where they are dealt at\n"
           "random. LIST is a text file of the names, one per line; without it the game plays\n"
           "data.txt beside the program.\n"
           "  --help     show this text\n"
           "  --version  show the version\n";
}

std::string VersionText()
{
    return std::string("tessary ") + layout::kVersion;
}

}  // namespace tessary
