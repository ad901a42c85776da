#include "core/item_list.h"

#include <gtest/gtest.h>

#include "core/list_check.h"
#include "core/list_file.h"
#include "core/paths.h"

#include <filesystem>
#include <string>
#include <vector>

#include "fakes.h"

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::SampleNames;
using testing::TempDir;
using namespace std::string_view_literals;

// The fields of text fed to the reader whole, or cut before each of the given offsets.
std::vector<std::string> Fields(std::string_view text, const std::vector<std::size_t>& cuts = {})
{
    ItemListReader reader("data.txt");
    std::size_t from = 0;
    for (const std::size_t cut : cuts) {
        reader.Feed(text.substr(from, cut - from));
        from = cut;
    }
    reader.Feed(text.substr(from));
    const ItemFields fields = reader.FinishFields();
    return {fields.names.begin(), fields.names.begin() + fields.count};
}

// What reading text as a whole list says: "" when it can fill the board, else the failure. Fed
// in blocks of blockSize bytes, or whole.
std::string Refusal(std::string_view text, std::size_t blockSize = std::string_view::npos)
{
    try {
        ItemListReader reader("/games/data.txt");
        for (std::size_t at = 0; at < text.size() && reader.Feed(text.substr(at, blockSize)); at += blockSize) {
        }
        reader.Finish();
        return "";
    } catch (const GameError& error) {
        return error.what();
    }
}

// Ways to cut text into blocks: into single bytes, and in two at every offset of a short text (at
// a few of a long one).
std::vector<std::vector<std::size_t>> Cuts(std::string_view text)
{
    std::vector<std::vector<std::size_t>> cuts(1);
    for (std::size_t at = 1; at < text.size(); ++at) {
        cuts[0].push_back(at);
    }
    const std::size_t step = text.size() <= 300 ? 1 : text.size() / 97;
    for (std::size_t at = 1; at < text.size(); at += step) {
        cuts.push_back({at});
    }
    return cuts;
}

ItemFields LoadFields(const std::filesystem::path& path)
{
    ListFile file(path);
    ItemListReader reader(file.Name());
    file.Read(reader);
    return reader.FinishFields();
}

void LoadItemList(ItemNames& list, const std::filesystem::path& path)
{
    ListFile file(path);
    tessary::LoadItemList(list, file);
}

// UTF-16 text, little-endian unless told otherwise, from code units.
std::string Utf16(std::u16string_view units, bool bigEndian = false)
{
    std::string bytes;
    for (const char16_t unit : units) {
        const char high = static_cast<char>(unit >> 8);
        const char low = static_cast<char>(unit & 0xFF);
        bytes += bigEndian ? high : low;
        bytes += bigEndian ? low : high;
    }
    return bytes;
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

TEST_P(ItemFileFields, ReadTheSameHoweverTheBytesAreSplit)
{
    for (const auto& cuts : Cuts(GetParam().text)) {
        ASSERT_EQ(Fields(GetParam().text, cuts), GetParam().fields) << cuts.size() << " cuts from " << cuts.front();
    }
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
    FieldCase{"CaseAndBlanksKeptApart", "iron\r\nIron\r\n\"Iron \"\r\n", {"iron", "Iron", "Iron "}},
    FieldCase{"LongestNameWithManyTrailingBlanks", std::string(255, 'x') + std::string(100000, ' ') + "\r\nb",
              {std::string(255, 'x'), "b"}}),
    [](const auto& test) { return std::string(test.param.title); });

// One rule on every platform: UTF-16 after its mark, else UTF-8 when the whole file is UTF-8, else
// the Windows code page (Windows-1252 here and under Wine).
INSTANTIATE_TEST_SUITE_P(Encoding, ItemFileFields, ::testing::Values(
    FieldCase{"Utf8Kept", "K\xC3\xB6ln\r\n\xE2\x82\xAC\r\n", {"K\xC3\xB6ln", "\xE2\x82\xAC"}},
    FieldCase{"Utf8WithoutByteOrderMarkKept", "Caf\xC3\xA9\r\n", {"Caf\xC3\xA9"}},
    FieldCase{"Windows1252Converted", "K\xF6ln\r\n\x80\x9F\r\n", {"K\xC3\xB6ln", "\xE2\x82\xAC\xC5\xB8"}},
    FieldCase{"OneBadByteMakesWholeFileWindows1252", "\xC3\xB6\r\n\xF6\r\n", {"\xC3\x83\xC2\xB6", "\xC3\xB6"}},
    FieldCase{"OverlongFormIsNotUtf8", "\xC0\xAF\r\n", {"\xC3\x80\xC2\xAF"}},
    FieldCase{"SurrogateIsNotUtf8", "\xED\xA0\x80\r\n", {"\xC3\xAD\xC2\xA0\xE2\x82\xAC"}},
    FieldCase{"CutSequenceAtEndIsNotUtf8", "a\r\n\xE2\x82", {"a", "\xC3\xA2\xE2\x80\x9A"}},
    FieldCase{"PartialByteOrderMarkIsText", "\xEF\xBB" "x\r\n", {"\xC3\xAF\xC2\xBBx"}},
    FieldCase{"Utf16LittleEndian", Utf16(u"\uFEFFK\u00F6ln\r\n\u20AC,\"a,b\"\r\n"), {"K\xC3\xB6ln", "\xE2\x82\xAC", "a,b"}},
    FieldCase{"Utf16BigEndian", Utf16(u"\uFEFFK\u00F6ln\r\nb\r\n", true), {"K\xC3\xB6ln", "b"}},
    FieldCase{"Utf16SurrogatePair", Utf16(u"\uFEFF\U0001F600\r\n"), {"\xF0\x9F\x98\x80"}},
    FieldCase{"Utf16UnpairedSurrogatesAndOddByte", Utf16(u"\uFEFF\xD800" u"a\r\n\xDC00" u"\r\n") + "b",
              {"\xEF\xBF\xBD" "a", "\xEF\xBF\xBD", "\xEF\xBF\xBD"}}),
    [](const auto& test) { return std::string(test.param.title); });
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

struct RefusalCase {
    const char* title;
    std::string text;
    std::string message;  // after "the item file /games/data.txt "; "" for a list that plays
};

void PrintTo(const RefusalCase& refusal, std::ostream* out)
{
    *out << refusal.title;
}

class ItemFileRefusals : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(ItemFileRefusals, SayWhatIsWrongAndWhere)
{
    const std::string& message = GetParam().message;
    EXPECT_EQ(Refusal(GetParam().text), message.empty() ? "" : "the item file /games/data.txt " + message);
}

TEST_P(ItemFileRefusals, AreTheSameHoweverTheBytesAreSplit)
{
    const std::string whole = Refusal(GetParam().text);
    for (const std::size_t blockSize : {1, 2, 3, 7, 64}) {
        ASSERT_EQ(Refusal(GetParam().text, blockSize), whole) << "in blocks of " << blockSize;
    }
}

std::string Lines(int from, int to)
{
    std::string text;
    for (int n = from; n <= to; ++n) {
        text += "Name" + std::to_string(n) + "\r\n";
    }
    return text;
}

const std::string kDifferent = "does not hold 66 different names: ";

// clang-format off
INSTANTIATE_TEST_SUITE_P(Lists, ItemFileRefusals, ::testing::Values(
    RefusalCase{"SixtySixPlay", Lines(1, 66), ""},
    RefusalCase{"NoNames", "\r\n \r\n", "holds no names; it must hold 66 different names"},
    RefusalCase{"OneName", "Iron", "holds 1 name; it must hold 66 different names"},
    RefusalCase{"SixtyFiveNames", Lines(1, 65), "holds 65 names; it must hold 66 different names"},
    RefusalCase{"EmptyNameByItsLine", "\r\n" + Lines(1, 9) + "\"\"\r\n" + Lines(11, 66), kDifferent + "the name on line 11 is empty"},
    RefusalCase{"EmptyFieldAfterComma", "Name1,\r\n" + Lines(3, 66), kDifferent + "the name on line 1 is empty"},
    RefusalCase{"RepeatedNameByItsLines", Lines(1, 40) + "\"Two\r\nlines\"\r\nName26\r\n" + Lines(43, 66),
                kDifferent + "\"Name26\" appears twice, on lines 26 and 43"},
    RefusalCase{"CodePageNamesAreComparedConverted", Lines(1, 65) + "Name1\xA0\r\n", ""}),
    [](const auto& test) { return std::string(test.param.title); });

INSTANTIATE_TEST_SUITE_P(NotAList, ItemFileRefusals, ::testing::Values(
    RefusalCase{"NulInAName", Lines(1, 3) + std::string("Na\0me4\r\n", 8), "is not a text file: it holds a NUL character on line 4"},
    RefusalCase{"NulOnABlankLine", "Name1\r\n\r\n" + std::string(" \0", 2), "is not a text file: it holds a NUL character on line 3"},
    RefusalCase{"Utf16WithoutMarkIsNotGuessed", std::string("a\0\r\0", 4), "is not a text file: it holds a NUL character on line 1"},
    RefusalCase{"NulInUtf16", Utf16(u"\uFEFFa\r\nb\0\r\n"sv), "is not a text file: it holds a NUL character on line 2"},
    RefusalCase{"NameTooLong", Lines(1, 4) + std::string(256, 'x') + "\r\n", "holds a name longer than 255 characters, on line 5"},
    RefusalCase{"QuotedNameTooLongAcrossLines", "\"" + std::string(200, 'x') + "\r\n\r\n" + std::string(100, 'x') + "\"",
                "holds a name longer than 255 characters, on line 1"},
    RefusalCase{"BlanksInsideANameCount", "x" + std::string(100000, ' ') + "y", "holds a name longer than 255 characters, on line 1"},
    RefusalCase{"CodePageNameTooLongOnceConverted", Lines(1, 2) + std::string(256, '\x80'),
                "holds a name longer than 255 characters, on line 3"}),
    [](const auto& test) { return std::string(test.param.title); });
// clang-format on

TEST(ItemFile, SixtySeventhFieldFailsNamingTheFileAndItsLine)
{
    // Whatever else is wrong with it, the 67th field is one too many.
    for (const std::string& field : {std::string("Name67"), std::string(300, 'x'), std::string("Na\0me", 5), std::string(",")}) {
        EXPECT_EQ(Refusal(CrlfLines(SampleNames(66)) + "\r\n\r\n" + field + "\r\n"),
                  "too many names in the item file: /games/data.txt (more than 66: the 67th is on line 69)");
    }
}

TEST(ItemFile, ReadingStopsAtTheRefusal)
{
    // A list of endless names is refused at its 67th, a single endless line at its 256th character:
    // either way after the first block, however long the rest.
    for (const std::string& line : {CrlfLines(SampleNames(1000)), std::string(1000 * 1000, 'x')}) {
        testing::ListText list(line + std::string(10 * 1000 * 1000, 'y'), 64 * 1024);
        ItemListReader reader(list.Name());
        list.Read(reader);
        EXPECT_TRUE(reader.Refused());
        EXPECT_EQ(list.fed, 64u * 1024);
    }
    // Blank lines are read through to the names after them.
    testing::ListText blanks(std::string(3 * 1000 * 1000, '\n') + CrlfLines(SampleNames()), 64 * 1024);
    ItemNames names;
    LoadItemList(names, blanks);
    EXPECT_EQ(names[65], "Name66");
}

TEST(ItemFile, ListIsReplacedWholeOrNotAtAll)
{
    TempDir dir;
    ItemNames list;
    list.fill("old");
    LoadItemList(list, dir.Write("data.txt", CrlfLines(SampleNames(66, "New"))));
    EXPECT_EQ(list[0], "New1");
    EXPECT_EQ(list[65], "New66");
    // A list that has shrunk is refused; nothing of the earlier reading fills the gap.
    EXPECT_THROW(LoadItemList(list, dir.Write("data.txt", "a\r\nb\r\n")), GameError);
    EXPECT_EQ(list[0], "New1") << "a failed read leaves the list as it was";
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
    // Blank lines far longer than a read block, with a multi-byte character and a UTF-16 unit split
    // across the blocks' end. The byte-order mark makes the file UTF-8 on every platform.
    TempDir dir;
    const std::string mark = "\xEF\xBB\xBF";
    const std::string blanks = std::string(64 * 1024 - 1 - mark.size(), '\n');
    const ItemFields fields = LoadFields(dir.Write("data.txt", mark + blanks + "\xC3\xB6\r\nb\r\n"));
    ASSERT_EQ(fields.count, 2);
    EXPECT_EQ(fields.names[0], "\xC3\xB6");
    EXPECT_EQ(fields.lines[0], static_cast<std::int64_t>(blanks.size() + 1));
    EXPECT_EQ(LoadFields(dir.Write("data.txt", Utf16(u"\uFEFF" + std::u16string(32 * 1024 - 2, u'\n') + u"\U0001F600b")))
                  .names[0],
              "\xF0\x9F\x98\x80" "b");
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
