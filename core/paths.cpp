// The one platform-specific lookup of the core, where the running executable lies, and the paths
// that follow from it.
#include "paths.h"

#include "game_types.h"

#if defined(_WIN32)
#include <windows.h>
#elif defined(__APPLE__)
#include <mach-o/dyld.h>
#endif

#include <string>
#include <vector>

namespace tessary {

std::filesystem::path ExecutableDirectory()
{
#if defined(_WIN32)
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0) {
            // Without its own folder the game would read data.txt from wherever it was started.
            const DWORD error = GetLastError();
            throw GameError("the program cannot find its own folder, which holds its list data.txt (Windows error " +
                            std::to_string(error) + ")");
        }
        if (length < name.size()) {
            name.resize(length);
            break;
        }
        name.resize(name.size() * 2);  // truncated: long paths may exceed MAX_PATH
    }
    return std::filesystem::path(name).parent_path();
#elif defined(__APPLE__)
    std::uint32_t size = 0;
    _NSGetExecutablePath(nullptr, &size);
    std::vector<char> name(size);
    _NSGetExecutablePath(name.data(), &size);
    return std::filesystem::canonical(name.data()).parent_path();
#else
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
#endif
}

std::filesystem::path DefaultItemFilePath()
{
    return ExecutableDirectory() / "data.txt";
}

std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

}  // namespace tessary
