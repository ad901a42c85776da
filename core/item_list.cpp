#include "item_list.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "deal.h"
#include "text_encoding.h"

namespace tessary {

namespace {

constexpr int kEnd = -1;
constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";

[[noreturn]] void Refuse(const std::filesystem::path& file, const std::string& problem)
{
    throw GameError("the item file " + PathText(file) + " " + problem);
}

std::string OnLine(std::int64_t line)
{
    return "on line " + std::to_string(line);
}

// The item text held in memory.
class MemorySource {
public:
    explicit MemorySource(std::string_view bytes) : bytes_(bytes) { validator_.Feed(bytes); }
    int Peek() const { return pos_ < bytes_.size() ? static_cast<unsigned char>(bytes_[pos_]) : kEnd; }
    void Advance() { ++pos_; }
    std::string_view Head() const { return bytes_.substr(pos_); }
    bool Utf8() const { return validator_.Valid(); }

private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
    Utf8Validator validator_;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string SystemErrorText(int error)
{
    return std::generic_category().message(error);
}

// The item file read in blocks, so that a huge file is read only as far as its fields are needed.
class FileSource {
public:
    explicit FileSource(const std::filesystem::path& path) : path_(path)
    {
        errno = 0;
#ifdef _WIN32
        file_.reset(_wfopen(path.c_str(), L"rb"));
#else
        file_.reset(std::fopen(path.c_str(), "rb"));
#endif
        if (!file_) {
            const int error = errno;
            if (error == ENOENT || error == ENOTDIR) {
                throw GameError("the item file was not found: " + PathText(path));
            }
            throw GameError("the item file could not be opened: " + PathText(path) + " (" +
                            SystemErrorText(error) + ")");
        }
        Fill();
    }

    int Peek() const { return pos_ < length_ ? static_cast<unsigned char>(buffer_[pos_]) : kEnd; }
    void Advance()
    {
        if (++pos_ == length_) {
            Fill();
        }
    }
    // The bytes read ahead of the current position; at the start, the whole first block.
    std::string_view Head() const { return {buffer_.data() + pos_, length_ - pos_}; }
    bool Utf8() const { return validator_.Valid(); }

private:
    void Fill()
    {
        errno = 0;
        length_ = std::fread(buffer_.data(), 1, buffer_.size(), file_.get());
        pos_ = 0;
        if (length_ < buffer_.size() && std::ferror(file_.get())) {
            throw GameError("the item file could not be read: " + PathText(path_) + " (" +
                            SystemErrorText(errno) + ")");
        }
        validator_.Feed({buffer_.data(), length_});
    }

    std::filesystem::path path_;
    std::unique_ptr<std::FILE, FileCloser> file_;
    std::vector<char> buffer_ = std::vector<char>(64 * 1024);
    std::size_t length_ = 0;
    std::size_t pos_ = 0;
    Utf8Validator validator_;
};

// The UTF-16 text of another source, after its byte-order mark, as UTF-8 bytes.
template <typename Source>
class Utf16Source {
public:
    Utf16Source(Source& bytes, bool bigEndian) : bytes_(bytes), bigEndian_(bigEndian)
    {
        bytes_.Advance();  // the byte-order mark
        bytes_.Advance();
        Decode();
    }

    int Peek() const { return pos_ < utf8_.size() ? static_cast<unsigned char>(utf8_[pos_]) : kEnd; }
    void Advance()
    {
        if (++pos_ >= utf8_.size()) {
            Decode();
        }
    }
    bool Utf8() const { return true; }

private:
    static constexpr int kOddByte = -2;

    int NextUnit()
    {
        const int first = bytes_.Peek();
        if (first == kEnd) {
            return kEnd;
        }
        bytes_.Advance();
        const int second = bytes_.Peek();
        if (second == kEnd) {
            return kOddByte;
        }
        bytes_.Advance();
        return bigEndian_ ? first << 8 | second : second << 8 | first;
    }

    static bool IsHighSurrogate(int unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
    static bool IsLowSurrogate(int unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

    // The next code point's UTF-8 bytes; none at the end of the text.
    void Decode()
    {
        utf8_.clear();
        pos_ = 0;
        const int unit = lookahead_ ? *std::exchange(lookahead_, std::nullopt) : NextUnit();
        if (unit == kEnd) {
            return;
        }
        char32_t code = 0xFFFD;
        if (IsHighSurrogate(unit)) {
            const int low = NextUnit();
            if (IsLowSurrogate(low)) {
                code = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(low) - 0xDC00);
            } else {
                lookahead_ = low;
            }
        } else if (unit >= 0 && !IsLowSurrogate(unit)) {
            code = static_cast<char32_t>(unit);
        }
        AppendUtf8(utf8_, code);
    }

    Source& bytes_;
    bool bigEndian_;
    std::optional<int> lookahead_;
    std::string utf8_;
    std::size_t pos_ = 0;
};

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

[[noreturn]] void RefuseLongName(const std::filesystem::path& file, std::int64_t line)
{
    Refuse(file, "holds a name longer than " + std::to_string(Deal::kMaxNameLength) + " characters, " + OnLine(line));
}

// Splits the text of a source into raw fields by the rules in item_list.h, counting lines.
template <typename Source>
class FieldReader {
public:
    FieldReader(Source& source, const std::filesystem::path& file) : source_(source), file_(file) {}

    // The next field and the line it starts on, or nothing at the end of the text.
    std::optional<std::pair<std::string, std::int64_t>> Next()
    {
        for (;;) {
            SkipBlanks();
            const int c = Peek();
            if (c == kEnd) {
                return std::nullopt;
            }
            if (IsLineEnd(c)) {
                const std::int64_t line = line_;
                SkipLineEnd();
                if (afterComma_) {
                    afterComma_ = false;
                    return std::pair{std::string(), line};
                }
                continue;  // a blank line holds no field
            }
            fieldLine_ = line_;
            characters_ = 0;
            std::string field = c == '"' ? QuotedField() : UnquotedField();
            EndField();
            return std::pair{std::move(field), fieldLine_};
        }
    }

private:
    // Every character of the text is looked at here before it is taken.
    int Peek() const
    {
        const int c = source_.Peek();
        if (c == 0) {
            Refuse(file_, "is not a text file: it holds a NUL character " + OnLine(line_));
        }
        return c;
    }

    void SkipBlanks()
    {
        while (IsBlank(Peek())) {
            source_.Advance();
        }
    }

    void SkipLineEnd()
    {
        const int c = Peek();
        source_.Advance();
        ++line_;
        if (c == '\r' && Peek() == '\n') {
            source_.Advance();
        }
    }

    // Adds a byte to the field and refuses a name too long as soon as it is. Characters are counted
    // as UTF-8 has them; a file in the code page has its names measured again once converted.
    void Append(std::string& field, int c)
    {
        field += static_cast<char>(c);
        characters_ += (c & 0xC0) != 0x80 ? 1 : 0;
        if (characters_ > Deal::kMaxNameLength || field.size() > 4 * Deal::kMaxNameLength) {
            RefuseLongName(file_, fieldLine_);
        }
    }

    std::string UnquotedField()
    {
        std::string field;
        // Blanks are held back until more text follows them, as they are trimmed at the field's end.
        std::string blanks;
        bool manyBlanks = false;
        for (int c = Peek(); c != kEnd && c != ',' && !IsLineEnd(c); c = Peek()) {
            source_.Advance();
            if (IsBlank(c)) {
                manyBlanks = manyBlanks || blanks.size() == Deal::kMaxNameLength;
                if (!manyBlanks) {
                    blanks += static_cast<char>(c);
                }
                continue;
            }
            if (manyBlanks) {
                RefuseLongName(file_, fieldLine_);
            }
            for (const char blank : std::exchange(blanks, {})) {
                Append(field, blank);
            }
            Append(field, c);
        }
        return field;
    }

    std::string QuotedField()
    {
        std::string field;
        source_.Advance();  // the opening quote
        for (int c = Peek(); c != kEnd; c = Peek()) {
            source_.Advance();
            if (c == '"') {
                if (Peek() != '"') {
                    break;
                }
                source_.Advance();
            }
            // A line end inside quotes belongs to the name; CRLF counts as one line.
            if (c == '\n' || (c == '\r' && Peek() != '\n')) {
                ++line_;
            }
            Append(field, c);
        }
        // Whatever follows the closing quote on its line, up to a comma, is not part of the name.
        for (int c = Peek(); c != kEnd && c != ',' && !IsLineEnd(c); c = Peek()) {
            source_.Advance();
        }
        return field;
    }

    void EndField()
    {
        const int c = Peek();
        afterComma_ = c == ',';
        if (c == ',') {
            source_.Advance();
        } else if (IsLineEnd(c)) {
            SkipLineEnd();
        }
    }

    Source& source_;
    const std::filesystem::path& file_;
    std::int64_t line_ = 1;
    std::int64_t fieldLine_ = 1;
    std::size_t characters_ = 0;
    bool afterComma_ = false;
};

template <typename Source>
ItemFields ReadFields(Source& source, const std::filesystem::path& file)
{
    FieldReader<Source> reader(source, file);
    ItemFields fields;
    while (auto field = reader.Next()) {
        if (fields.count == ItemCount) {
            throw GameError("too many names in the item file: " + PathText(file) + " (more than " +
                            std::to_string(ItemCount) + ": the " + std::to_string(ItemCount + 1) + "th is " + OnLine(field->second) + ")");
        }
        fields.names[Slot(fields.count + 1)] = std::move(field->first);
        fields.lines[Slot(fields.count + 1)] = field->second;
        ++fields.count;
    }
    if (!source.Utf8()) {
        for (Index position = 1; position <= fields.count; ++position) {
            ItemName& name = fields.names[Slot(position)];
            name = CodePageToUtf8(name);
            if (CharacterCount(name) > Deal::kMaxNameLength) {
                RefuseLongName(file, fields.lines[Slot(position)]);
            }
        }
    }
    return fields;
}

// The text after its byte-order mark, in the encoding the mark or the bytes tell.
template <typename Source>
ItemFields ReadText(Source& source, const std::filesystem::path& file)
{
    const std::string_view head = source.Head();
    if (head.starts_with(kUtf16LittleEndianMark) || head.starts_with(kUtf16BigEndianMark)) {
        Utf16Source<Source> text(source, head.starts_with(kUtf16BigEndianMark));
        return ReadFields(text, file);
    }
    if (head.starts_with(kUtf8ByteOrderMark)) {
        for (std::size_t i = 0; i < kUtf8ByteOrderMark.size(); ++i) {
            source.Advance();
        }
    }
    return ReadFields(source, file);
}

std::string NameCount(Index count)
{
    return count == 0 ? "no names" : count == 1 ? "1 name" : std::to_string(count) + " names";
}

}  // namespace

ItemFields ReadItemFields(std::string_view bytes, const std::filesystem::path& file)
{
    MemorySource source(bytes);
    return ReadText(source, file);
}

ItemFields LoadItemFields(const std::filesystem::path& itemFile)
{
    FileSource source(itemFile);
    return ReadText(source, itemFile);
}

void CheckItemFields(const ItemFields& fields, const std::filesystem::path& file)
{
    const std::string wanted = std::to_string(ItemCount) + " different names";
    if (fields.count != ItemCount) {
        Refuse(file, "holds " + NameCount(fields.count) + "; it must hold " + wanted);
    }
    if (const auto unfit = FindUnfitName(fields.names)) {
        const std::int64_t line = fields.lines[Slot(unfit->position)];
        if (unfit->earlier == 0) {
            Refuse(file, "does not hold " + wanted + ": the name " + OnLine(line) + " is empty");
        }
        const std::int64_t earlierLine = fields.lines[Slot(unfit->earlier)];
        Refuse(file, "does not hold " + wanted + ": \"" + fields.names[Slot(unfit->position)] +
                         "\" appears twice, on lines " + std::to_string(earlierLine) + " and " + std::to_string(line));
    }
}

void LoadItemList(ItemNames& list, const std::filesystem::path& itemFile)
{
    ItemFields fields = LoadItemFields(itemFile);
    CheckItemFields(fields, itemFile);
    list = std::move(fields.names);
}

}  // namespace tessary
