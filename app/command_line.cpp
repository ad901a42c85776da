#include "app/command_line.h"

#include "core/item_list.h"
#include "frontend/window_layout.h"

namespace tessary {

CommandLine ParseCommandLine(const std::vector<std::filesystem::path>& arguments)
{
    CommandLine command;
    if (arguments.empty()) {
        command.itemFile = DefaultItemFilePath();
        return command;
    }
    const std::filesystem::path& first = arguments.front();
    if (first == "--help") {
        command.action = CommandLine::Action::ShowHelp;
    } else if (first == "--version") {
        command.action = CommandLine::Action::ShowVersion;
    } else if (first.empty()) {
        command.action = CommandLine::Action::Misuse;
        command.problem = "the list's name is empty";
    } else if (first.native().front() == '-') {
        command.action = CommandLine::Action::Misuse;
        command.problem = "unknown option " + PathText(first);
    } else {
        command.itemFile = first;
    }
    if (arguments.size() > 1) {
        command.action = CommandLine::Action::Misuse;
        command.problem = "one list at most";
    }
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
