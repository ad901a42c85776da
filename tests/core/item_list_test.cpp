#include "core/item_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fakes.h"

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::SampleNames;
using testing::TempDir;

std::vector<std::string> Fields(std::string_view text)
{
    ItemNames list;
    list.fill("<untouched>");
    ReadItemList(list, text, "data.txt");
    std::vector<std::string> fields;
    for (const auto& name : list) {
        if (name == "<untouched>") {
            break;
        }
        fields.push_back(name);
    }
    return fields;
}

struct FieldCase {
    const char* title;
    std::string text;
    std::vector<std::string> fields;
};

void PrintTo(const FieldCase& field, std::ostream* out)
{
    *out << field.title;
}

class ItemFileFields : public ::testing::TestWithParam<FieldCase> {};

TEST_P(ItemFileFields, ReadsAsDocumented)
{
    EXPECT_EQ(Fields(GetParam().text), GetParam().fields);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rules, ItemFileFields, ::testing::Values(
    FieldCase{"Empty", "", {}},
    FieldCase{"OrdinaryCrlfLines", "Hydrogen\r\nHelium\r\n", {"Hydrogen", "Helium"}},
    FieldCase{"LastLineWithoutLineEnd", "Hydrogen\r\nHelium", {"Hydrogen", "Helium"}},
    FieldCase{"LfLines", "a\nb\n", {"a", "b"}},
    FieldCase{"LoneCrLines", "a\rb\r", {"a", "b"}},
    FieldCase{"MixedLineEnds", "a\r\nb\nc\rd", {"a", "b", "c", "d"}},
    FieldCase{"CommaSplitsUnquotedName", "Smith, John\r\n", {"Smith", "John"}},
    FieldCase{"QuotesKeepComma", "\"Smith, John\"\r\n", {"Smith, John"}},
    FieldCase{"LeadingBlanksSkipped", "  \tIron\r\n", {"Iron"}},
    FieldCase{"TrailingBlanksTrimmed", "Iron \t \r\n", {"Iron"}},
    FieldCase{"InnerBlanksKept", "Rare  Earth\r\n", {"Rare  Earth"}},
    FieldCase{"QuotesKeepBlanks", "\" Iron \"\r\n", {" Iron "}},
    FieldCase{"BlankLinesMakeNoField", "a\r\n\r\n   \r\n\tb\r\n\r\n", {"a", "b"}},
    FieldCase{"LineEndAfterCommaIsEmptyField", "a,\r\nb\r\n", {"a", "", "b"}},
    FieldCase{"BlanksAfterCommaThenLineEnd", "a,  \nb", {"a", "", "b"}},
    FieldCase{"EndOfFileAfterCommaIsNoField", "a,", {"a"}},
    FieldCase{"TwoCommasMakeEmptyField", "a,,b\r\n", {"a", "", "b"}},
    FieldCase{"EmptyQuotedField", "\"\"\r\nb\r\n", {"", "b"}},
    FieldCase{"DoubledQuoteInsideQuotes", "\"say \"\"hi\"\"\"\r\n", {"say \"hi\""}},
    FieldCase{"TextAfterClosingQuoteDropped", "\"Iron\" ore,Tin\r\n", {"Iron", "Tin"}},
    FieldCase{"UnquotedQuoteKept", "Iron \"Fe\" ore\r\n", {"Iron \"Fe\" ore"}},
    FieldCase{"QuotedLineBreakKept", "\"two\r\nlines\"\r\nb\r\n", {"two\r\nlines", "b"}},
    FieldCase{"UnterminatedQuoteRunsToEnd", "a\r\n\"b,c\r\nd", {"a", "b,c\r\nd"}},
    FieldCase{"ByteOrderMarkDropped", "\xEF\xBB\xBF" "Iron\r\n", {"Iron"}},
    FieldCase{"CaseAndBlanksKeptApart", "iron\r\nIron\r\n\"Iron \"\r\n", {"iron", "Iron", "Iron "}}),
    [](const auto& test) { return std::string(test.param.title); });

#ifndef _WIN32
// Away from Windows there is no system code page: UTF-8 when the whole file is UTF-8, else Windows-1252.
INSTANTIATE_TEST_SUITE_P(Encoding, ItemFileFields, ::testing::Values(
    FieldCase{"Utf8Kept", "K\xC3\xB6ln\r\n\xE2\x82\xAC\r\n", {"K\xC3\xB6ln", "\xE2\x82\xAC"}},
    FieldCase{"Windows1252Converted", "K\xF6ln\r\n\x80\x9F\r\n", {"K\xC3\xB6ln", "\xE2\x82\xAC\xC5\xB8"}},
    FieldCase{"OneBadByteMakesWholeFileWindows1252", "\xC3\xB6\r\n\xF6\r\n", {"\xC3\x83\xC2\xB6", "\xC3\xB6"}},
    FieldCase{"OverlongFormIsNotUtf8", "\xC0\xAF\r\n", {"\xC3\x80\xC2\xAF"}},
    FieldCase{"SurrogateIsNotUtf8", "\xED\xA0\x80\r\n", {"\xC3\xAD\xC2\xA0\xE2\x82\xAC"}},
    FieldCase{"CutSequenceAtEndIsNotUtf8", "a\r\n\xE2\x82", {"a", "\xC3\xA2\xE2\x80\x9A"}},
    FieldCase{"PartialByteOrderMarkIsText", "\xEF\xBB" "x\r\n", {"\xC3\xAF\xC2\xBBx"}}),
    [](const auto& test) { return std::string(test.param.title); });
#endif
// clang-format on

TEST(ItemFile, OrdinaryFileReadsAsItsLines)
{
    const auto names = SampleNames();
    const auto fields = Fields(CrlfLines(names));
    EXPECT_EQ(fields, names);
}

TEST(ItemFile, SixtySixFieldsAndTrailingBlankLinesRead)
{
    EXPECT_EQ(Fields(CrlfLines(SampleNames()) + "\r\n  \r\n").size(), 66u);
}

TEST(ItemFile, SixtySeventhFieldFailsNamingTheFile)
{
    ItemNames list;
    try {
        ReadItemList(list, CrlfLines(SampleNames(67)), "/games/data.txt");
        FAIL() << "67 names were accepted";
    } catch (const GameError& error) {
        EXPECT_STREQ(error.what(), "too many names in the item file: /games/data.txt (more than 66)");
    }
    EXPECT_EQ(list[0], "") << "a failed read leaves the list as it was";
}

TEST(ItemFile, FewerFieldsKeepTheRestOfTheList)
{
    ItemNames list;
    list.fill("old");
    ReadItemList(list, "a\r\nb\r\n", "data.txt");
    EXPECT_EQ(list[0], "a");
    EXPECT_EQ(list[1], "b");
    EXPECT_EQ(list[2], "old");
    EXPECT_EQ(list[65], "old");
}

TEST(ItemFile, LoadsFromDisk)
{
    TempDir dir;
    ItemNames list;
    LoadItemList(list, dir.Write("data.txt", CrlfLines(SampleNames())));
    EXPECT_EQ(list[0], "Name1");
    EXPECT_EQ(list[65], "Name66");
}

TEST(ItemFile, LargeFileIsReadAcrossBlocks)
{
    // One name far longer than a read block, with a multi-byte character split across blocks.
    // The byte-order mark makes the file UTF-8 on every platform.
    TempDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    const std::string longName = std::string(64 * 1024 - 1 - mark.size(), 'x') + "\xC3\xB6" + std::string(70000, 'y');
    ItemNames list;
    LoadItemList(list, dir.Write("data.txt", mark + longName + "\r\nb\r\n"));
    EXPECT_EQ(list[0], longName);
    EXPECT_EQ(list[1], "b");
}

TEST(ItemFile, MissingFileIsNamed)
{
    TempDir dir;
    ItemNames list;
    const auto file = dir.path() / "data.txt";
    try {
        LoadItemList(list, file);
        FAIL() << "a missing file was read";
    } catch (const GameError& error) {
        EXPECT_EQ(std::string(error.what()), "the item file was not found: " + PathText(file));
    }
}

TEST(ItemFile, UnreadableFileGivesThePlatformsReason)
{
    TempDir dir;
    std::filesystem::create_directory(dir.path() / "data.txt");
    ItemNames list;
    try {
        LoadItemList(list, dir.path() / "data.txt");
        FAIL() << "a directory was read as the item file";
    } catch (const GameError& error) {
        const std::string message = error.what();
        EXPECT_NE(message.find(PathText(dir.path() / "data.txt")), std::string::npos) << message;
        EXPECT_NE(message.find('('), std::string::npos) << "no reason given: " << message;
    }
}

TEST(ItemFile, DefaultPathIsBesideTheExecutableNotTheCurrentDirectory)
{
    const auto here = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    const auto path = DefaultItemFilePath();
    std::filesystem::current_path(here);
    EXPECT_EQ(path.filename(), "data.txt");
    EXPECT_TRUE(std::filesystem::exists(path.parent_path() / "tessary_core_tests" ) ||
                std::filesystem::exists(path.parent_path() / "tessary_core_tests.exe"))
        << path;
}

}  // namespace
}  // namespace tessary
