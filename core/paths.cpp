// The one platform-specific lookup of the core, where the running executable lies, and the paths
// that follow from it.
#include "paths.h"

#include "game_types.h"
#include "text_encoding.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <string>
#include <system_error>
#include <vector>

namespace tessary {
namespace {

// Without its own folder the game would read data.txt from wherever it was started.
[[noreturn]] void OwnFolderNotFound(const std::string& reason)
{
    throw GameError("the program cannot find its own folder, which holds its list data.txt (" + reason + ")");
}

}  // namespace

std::filesystem::path ExecutableDirectory()
{
#if defined(_WIN32)
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            OwnFolderNotFound("Windows error " + std::to_string(GetLastError()));
        }
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);  // truncated: long paths may exceed MAX_PATH
    }
    return std::filesystem::path(name).parent_path();
#else
    std::error_code error;
#if defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> name(size);
    _NSGetExecutablePath(name.data(), &size);
    const auto executable = std::filesystem::canonical(name.data(), error);
#else
    const auto executable = std::filesystem::read_symlink("/proc/self/exe", error);
#endif
    if (error) {
        OwnFolderNotFound(error.message());
    }
    return executable.parent_path();
#endif
}

std::filesystem::path DefaultItemFilePath()
{
    return ExecutableDirectory() / "data.txt";
}

std::string PathText(const std::filesystem::path& path)
{
#if defined(_WIN32)
    // A Windows name is UTF-16 that may hold an unpaired surrogate: it shows as U+FFFD rather than
    // failing the message it is in.
    return WideToUtf8(path.native());
#else
    return path.native();
#endif
}

}  // namespace tessary
