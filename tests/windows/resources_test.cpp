// What tessary.exe and its installer carry, read back from the built files (tessary.exe beside
// this test, the installer in the build folder above): their version and the game's icon.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/paths.h"
#include "frontend/resource_ids_win32.h"
#include "frontend/window_layout.h"

namespace tessary {
namespace {

// One built file that the parameterised cases check; name labels its case in test names and
// failure messages, and path is where it is read from.
struct Executable {
    const char* name;
    std::filesystem::path path;
    int iconGroup;  // the resource id of the icon
};

// GoogleTest prints a parameter with this overload, so a failure shows "tessary" or "installer"
// instead of the struct's raw bytes.
void PrintTo(const Executable& executable, std::ostream* out)
{
    *out << executable.name;
}

// Both paths follow from this test's own folder: the game sits beside it, and the installer, named
// after layout::kVersion, one folder up.
const Executable kGame{"tessary", ExecutableDirectory() / "tessary.exe", TESSARY_ICON};
// The installer's icon takes the place of its builder's own, under the builder's id.
const Executable kInstaller{"installer",
                            ExecutableDirectory().parent_path() /
                                ("tessary-" + std::string(layout::kVersion) + "-setup.exe"),
                            103};

// The fixture holds no state; GetParam() picks which of the two files a case reads.
class ExecutableResources : public ::testing::TestWithParam<Executable> {};

// Looks up a string value under the first language and code page pair of the translation table;
// for language 0x0409 and code page 0x04b0 the path is \StringFileInfo\040904b0\FileVersion. It
// returns a marker text rather than failing, so EXPECT_EQ shows what was missing.
std::wstring VersionString(const std::vector<char>& info, const wchar_t* name)
{
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT size = 0;
    // At least one whole pair must be present before translation is read.
    if (!VerQueryValueW(info.data(), L"\\VarFileInfo\\Translation", reinterpret_cast<void**>(&translation), &size) ||
        size < sizeof(Translation)) {
        return L"<no translation>";
    }
    wchar_t path[64];
    swprintf(path, 64, L"\\StringFileInfo\\%04x%04x\\%ls", translation->language, translation->codePage, name);
    wchar_t* value = nullptr;
    if (!VerQueryValueW(info.data(), path, reinterpret_cast<void**>(&value), &size)) {
        return L"<missing>";
    }
    return value;
}

TEST_P(ExecutableResources, CarryFileAndProductVersion)
{
    const std::filesystem::path& file = GetParam().path;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), nullptr);
    ASSERT_NE(size, 0u) << "no version resource in " << PathText(file);
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(file.c_str(), 0, size, info.data()));

    // Each byte of kVersion becomes one wide character, which gives the same text only while the
    // version is ASCII.
    const std::wstring version(layout::kVersion, layout::kVersion + std::strlen(layout::kVersion));
    EXPECT_EQ(VersionString(info, L"FileVersion"), version);
    EXPECT_EQ(VersionString(info, L"ProductVersion"), version);
    EXPECT_EQ(VersionString(info, L"ProductName"), L"Tessary");

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    // MAKELONG(0, 1) puts 1 in the high word and 0 in the low one, so the fixed versions must read
    // major 1, minor 0.
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
}

TEST_P(ExecutableResources, CarryTheIconIn32And16PixelsWith16Colours)
{
    HMODULE module = LoadLibraryExW(GetParam().path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(GetParam().iconGroup), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(bytes, nullptr);

    // The icon directory: a 6-byte header, then 14 bytes for each image.
    std::set<std::pair<int, int>> images;  // (size in pixels, bits per pixel)
    WORD count = 0;
    // The count is the header's third WORD, at byte 4; memcpy reads it without relying on its
    // alignment.
    std::memcpy(&count, bytes + 4, sizeof count);
    for (WORD i = 0; i < count; ++i) {
        // Each entry holds width, height, colour count and a reserved byte, then planes, with the
        // bit count at byte 6.
        const unsigned char* entry = bytes + 6 + 14 * i;
        WORD bitCount = 0;
        std::memcpy(&bitCount, entry + 6, sizeof bitCount);
        EXPECT_EQ(entry[0], entry[1]) << "a square image";
        EXPECT_EQ(entry[2], 16) << "16 colours";
        images.insert({entry[0], bitCount});
    }
    // The set ignores order, so the images may come in either order, but exactly these two must
    // appear: 16 and 32 pixels, at 4 bits each.
    EXPECT_EQ(images, (std::set<std::pair<int, int>>{{16, 4}, {32, 4}}));
    FreeLibrary(module);
}

// The empty prefix and the name generator give cases such as
// ExecutableResources.CarryFileAndProductVersion/installer.
INSTANTIATE_TEST_SUITE_P(, ExecutableResources, ::testing::Values(kGame, kInstaller),
                         [](const ::testing::TestParamInfo<Executable>& executable) {
                             return std::string(executable.param.name);
                         });

}  // namespace
}  // namespace tessary
