// What tessary.exe carries, read back from the built file beside this test: its version and its
// icon.
#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/item_list.h"
#include "frontend/resource_ids_win32.h"
#include "frontend/window_layout.h"

namespace tessary {
namespace {

std::filesystem::path GameExecutable()
{
    return ExecutableDirectory() / "tessary.exe";
}

std::wstring VersionString(const std::vector<char>& info, const wchar_t* name)
{
    struct Translation {
        WORD language;
        WORD codePage;
    };
    Translation* translation = nullptr;
    UINT size = 0;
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

TEST(GameExecutable, CarriesFileAndProductVersion)
{
    const DWORD size = GetFileVersionInfoSizeW(GameExecutable().c_str(), nullptr);
    ASSERT_NE(size, 0u) << "no version resource in " << PathText(GameExecutable());
    std::vector<char> info(size);
    ASSERT_TRUE(GetFileVersionInfoW(GameExecutable().c_str(), 0, size, info.data()));

    const std::wstring version(layout::kVersion, layout::kVersion + std::strlen(layout::kVersion));
    EXPECT_EQ(VersionString(info, L"FileVersion"), version);
    EXPECT_EQ(VersionString(info, L"ProductVersion"), version);

    VS_FIXEDFILEINFO* fixed = nullptr;
    UINT fixedSize = 0;
    ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &fixedSize));
    EXPECT_EQ(fixed->dwFileVersionMS, MAKELONG(0, 1));
    EXPECT_EQ(fixed->dwProductVersionMS, MAKELONG(0, 1));
}

TEST(GameExecutable, CarriesTheIconIn32And16PixelsWith16Colours)
{
    HMODULE module = LoadLibraryExW(GameExecutable().c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(module, nullptr);
    HRSRC group = FindResourceW(module, MAKEINTRESOURCEW(TESSARY_ICON), MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
    ASSERT_NE(group, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(LockResource(LoadResource(module, group)));
    ASSERT_NE(bytes, nullptr);

    // The icon directory: a 6-byte header, then 14 bytes for each image.
    std::set<std::pair<int, int>> images;  // (size in pixels, bits per pixel)
    WORD count = 0;
    std::memcpy(&count, bytes + 4, sizeof count);
    for (WORD i = 0; i < count; ++i) {
        const unsigned char* entry = bytes + 6 + 14 * i;
        WORD bitCount = 0;
        std::memcpy(&bitCount, entry + 6, sizeof bitCount);
        EXPECT_EQ(entry[0], entry[1]) << "a square image";
        EXPECT_EQ(entry[2], 16) << "16 colours";
        images.insert({entry[0], bitCount});
    }
    EXPECT_EQ(images, (std::set<std::pair<int, int>>{{16, 4}, {32, 4}}));
    FreeLibrary(module);
}

}  // namespace
}  // namespace tessary
