#include "item_list.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

#include "text_encoding.h"

namespace tessary {

std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

std::filesystem::path DefaultItemFilePath()
{
    return ExecutableDirectory() / "data.txt";
}

namespace {

constexpr int kEnd = -1;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

bool IsBlank(int c) { return c == ' ' || c == '\t'; }
bool IsLineEnd(int c) { return c == '\r' || c == '\n'; }

// Splits the bytes of a source into raw fields by the rules in item_list.h.
template <typename Source>
class FieldReader {
public:
    explicit FieldReader(Source& source) : source_(source) { SkipByteOrderMark(); }

    bool HadByteOrderMark() const { return byteOrderMark_; }

    std::optional<std::string> Next()
    {
        for (;;) {
            SkipBlanks();
            const int c = source_.Peek();
            if (c == kEnd) {
                return std::nullopt;
            }
            if (IsLineEnd(c)) {
                SkipLineEnd();
                if (afterComma_) {
                    afterComma_ = false;
                    return std::string();
                }
                continue;  // a blank line holds no field
            }
            std::string field = c == '"' ? QuotedField() : UnquotedField();
            EndField();
            return field;
        }
    }

private:
    void SkipByteOrderMark()
    {
        if (source_.Head().starts_with(kByteOrderMark)) {
            for (std::size_t i = 0; i < kByteOrderMark.size(); ++i) {
                source_.Advance();
            }
            byteOrderMark_ = true;
        }
    }

    void SkipBlanks()
    {
        while (IsBlank(source_.Peek())) {
            source_.Advance();
        }
    }

    void SkipLineEnd()
    {
        const int c = source_.Peek();
        source_.Advance();
        if (c == '\r' && source_.Peek() == '\n') {
            source_.Advance();
        }
    }

    std::string UnquotedField()
    {
        std::string field;
        for (int c = source_.Peek(); c != kEnd && c != ',' && !IsLineEnd(c); c = source_.Peek()) {
            field += static_cast<char>(c);
            source_.Advance();
        }
        while (!field.empty() && IsBlank(field.back())) {
            field.pop_back();
        }
        return field;
    }

    std::string QuotedField()
    {
        std::string field;
        source_.Advance();  // the opening quote
        for (int c = source_.Peek(); c != kEnd; c = source_.Peek()) {
            source_.Advance();
            if (c == '"') {
                if (source_.Peek() != '"') {
                    break;
                }
                source_.Advance();
            }
            field += static_cast<char>(c);
        }
        // Whatever follows the closing quote on its line, up to a comma, is not part of the name.
        for (int c = source_.Peek(); c != kEnd && c != ',' && !IsLineEnd(c); c = source_.Peek()) {
            source_.Advance();
        }
        return field;
    }

    void EndField()
    {
        const int c = source_.Peek();
        afterComma_ = c == ',';
        if (c == ',') {
            source_.Advance();
        } else if (IsLineEnd(c)) {
            SkipLineEnd();
        }
    }

    Source& source_;
    bool afterComma_ = false;
    bool byteOrderMark_ = false;
};

template <typename Source>
void ReadFields(ItemNames& list, Source& source, const std::filesystem::path& file)
{
    FieldReader<Source> reader(source);
    std::vector<std::string> fields;
    while (auto field = reader.Next()) {
        if (fields.size() == static_cast<std::size_t>(ItemCount)) {
            throw GameError("too many names in the item file: " + PathText(file) + " (more than " +
                            std::to_string(ItemCount) + ")");
        }
        fields.push_back(std::move(*field));
    }
#ifdef _WIN32
    const bool utf8 = reader.HadByteOrderMark() && source.Utf8();
#else
    const bool utf8 = source.Utf8();
#endif
    for (std::size_t i = 0; i < fields.size(); ++i) {
        list[i] = utf8 ? std::move(fields[i]) : CodePageToUtf8(fields[i]);
    }
}

}  // namespace

void ReadItemList(ItemNames& list, std::string_view bytes, const std::filesystem::path& file)
{
    MemorySource source(bytes);
    ReadFields(list, source, file);
}

void LoadItemList(ItemNames& list, const std::filesystem::path& itemFile)
{
    FileSource source(itemFile);
    ReadFields(list, source, itemFile);
}

}  // namespace tessary
