// The Windows side of the core: where the executable lies, wide file names, and item files in the
// ANSI code page.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/item_list.h"
#include "core/list_file.h"
#include "core/list_source.h"
#include "core/paths.h"
#include "tests/core/fakes.h"

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::SampleNames;
using testing::TempDir;

std::filesystem::path ModuleFileName()
{
    std::wstring name(32768, L'\0');
    name.resize(GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size())));
    return name;
}

// Runs program with one argument and returns what it wrote to its standard output.
std::string Output(const std::filesystem::path& program, const std::wstring& argument)
{
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    EXPECT_TRUE(CreatePipe(&readEnd, &writeEnd, &inherit, 0));
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = writeEnd;
    startup.hStdError = writeEnd;
    PROCESS_INFORMATION process{};
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + argument;
    const BOOL started = CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                                        nullptr, &startup, &process);
    CloseHandle(writeEnd);
    std::string output;
    if (started) {
        char buffer[4096];
        DWORD count = 0;
        while (ReadFile(readEnd, buffer, sizeof buffer, &count, nullptr) && count > 0) {
            output.append(buffer, count);
        }
        WaitForSingleObject(process.hProcess, INFINITE);
        CloseHandle(process.hProcess);
        CloseHandle(process.hThread);
    }
    CloseHandle(readEnd);
    EXPECT_TRUE(started) << "could not start " << PathText(program);
    return output;
}

TEST(ExecutableDirectory, IsTheFolderOfTheModuleWhateverTheCurrentFolder)
{
    const TempDir elsewhere;
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(elsewhere.path());
    const std::filesystem::path directory = ExecutableDirectory();
    std::filesystem::current_path(before);

    EXPECT_EQ(directory, ModuleFileName().parent_path());
    EXPECT_EQ(DefaultItemFilePath(), ModuleFileName().parent_path() / "data.txt");
    // The build puts the sample list there, as the installed game has it.
    EXPECT_TRUE(std::filesystem::exists(DefaultItemFilePath()));
}

TEST(ExecutableDirectory, KeepsCharactersOutsideTheAnsiCodePage)
{
    const TempDir temp;
    const std::filesystem::path folder = temp.path() / L"\u0162\u00eb\u015f\u0167 \u2603 \u0416";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / L"copy.exe";
    std::filesystem::copy_file(ModuleFileName(), copy);

    EXPECT_EQ(Output(copy, L"--print-executable-directory"), PathText(folder));
}

class AnsiItemFile : public ::testing::Test {
protected:
    static ItemFields LoadItemFields(const std::filesystem::path& path)
    {
        ListFile file(path);
        ItemListReader reader(file.Name());
        file.Read(reader);
        return reader.FinishFields();
    }

    void SetUp() override
    {
        // Wine derives the code page from the locale, which cmake/wine-run fixes.
        ASSERT_EQ(GetACP(), 1252u) << "these cases need the ANSI code page Windows-1252";
    }

    ItemNames Load(const std::string& bytes) const { return LoadItemFields(temp_.Write("data.txt", bytes)).names; }

    TempDir temp_;
};

TEST_F(AnsiItemFile, IsConvertedToUtf8FromTheCodePage)
{
    const ItemNames list = Load("Caf\xE9\r\n\x80uro\r\n\x93Na\xEFve\x94\r\nStra\xDF" "e\r\n");
    EXPECT_EQ(list[0], "Caf\xC3\xA9");
    EXPECT_EQ(list[1], "\xE2\x82\xAC" "uro");
    EXPECT_EQ(list[2], "\xE2\x80\x9CNa\xC3\xAFve\xE2\x80\x9D");
    EXPECT_EQ(list[3], "Stra\xC3\x9F" "e");
    EXPECT_EQ(list[4], "");
}

TEST_F(AnsiItemFile, IsUtf8WhenValidUtf8WithOrWithoutAMark)
{
    // Notepad saves UTF-8 without a mark today; an ANSI file with accents is never valid UTF-8.
    EXPECT_EQ(Load("\xEF\xBB\xBF" "Caf\xC3\xA9\r\n")[0], "Caf\xC3\xA9");
    EXPECT_EQ(Load("Caf\xC3\xA9\r\n")[0], "Caf\xC3\xA9");
    EXPECT_EQ(Load("Caf\xC3\xA9\r\nCaf\xE9\r\n")[0], "Caf\xC3\x83\xC2\xA9");
}

TEST_F(AnsiItemFile, IsFoundUnderAFolderNameOutsideTheCodePage)
{
    const std::filesystem::path folder = temp_.path() / L"\u2603 \u0416\u0438\u0437\u043d\u044c";
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "data.txt";
    std::filesystem::copy_file(temp_.Write("source.txt", "Hydrogen\r\nHelium\r\n"), file);

    EXPECT_EQ(LoadItemFields(file).names[1], "Helium");

    std::filesystem::remove(file);
    try {
        LoadItemFields(file);
        FAIL() << "a missing file must fail";
    } catch (const GameError& failure) {
        EXPECT_NE(std::string(failure.what()).find("not found"), std::string::npos) << failure.what();
        EXPECT_NE(std::string(failure.what()).find(PathText(file)), std::string::npos) << failure.what();
    }

    // A name Windows allows and UTF-16 does not, with an unpaired surrogate, is named all the same.
    const std::filesystem::path odd = folder / std::wstring(L"odd\xD800.txt");
    EXPECT_EQ(PathText(odd), PathText(folder) + "\\odd\xEF\xBF\xBD.txt");
}

// A double-byte code page, where a character takes one byte or two: the longest name, of 255
// characters, may take 510 bytes. These cases run on their own, in a Japanese locale
// (tests/windows/CMakeLists.txt).
class ShiftJisItemFile : public AnsiItemFile {
protected:
    void SetUp() override { ASSERT_EQ(GetACP(), 932u) << "these cases need the ANSI code page Shift-JIS"; }
};

TEST_F(ShiftJisItemFile, NameOf255DoubleByteCharactersIsTheLongest)
{
    std::string longest;  // U+3042 255 times, in Shift-JIS
    std::string converted;
    for (std::size_t n = 0; n < 255; ++n) {
        longest += "\x82\xA0";
        converted += "\xE3\x81\x82";
    }
    // The second byte of a character may be ASCII: 0x96 0x7B is U+672C.
    const std::string first = "\x93\xFA\x96\x7B\r\n";
    const std::string rest = "\r\n" + CrlfLines(SampleNames(64));

    ItemNames list;
    ListFile file(temp_.Write("data.txt", first + longest + rest));
    LoadItemList(list, file);
    EXPECT_EQ(list[0], "\xE6\x97\xA5\xE6\x9C\xAC");
    EXPECT_EQ(list[1], converted);
    EXPECT_EQ(list[65], "Name64");

    ListFile longer(temp_.Write("data.txt", first + longest + "\x82\xA0" + rest));
    try {
        LoadItemList(list, longer);
        FAIL() << "a name of 256 characters was read";
    } catch (const GameError& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "the item file " + longer.Name() + " holds a name longer than 255 characters, on line 2");
    }
}

}  // namespace
}  // namespace tessary
