/*
 * Turns a list's bytes into text block by block. The first bytes, up to three, wait in head_ until
 * Choose can tell a byte-order mark; every later byte either passes through unchanged or goes
 * through DecodeUtf16. DecodeUtf16 carries half a unit in odd_ and a waiting high surrogate in
 * high_ from one block to the next. Finish must follow the last Decode: it settles a head too
 * short to decide, and it turns anything still held into U+FFFD.
 */
#include "text_decoder.h"

#include "text_encoding.h"

#include <algorithm>

namespace tessary {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kUtf16LittleEndianMark = "\xFF\xFE";
constexpr std::string_view kUtf16BigEndianMark = "\xFE\xFF";
constexpr char32_t kReplacement = 0xFFFD;

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }

}  // namespace

void TextDecoder::Decode(std::string_view bytes, std::string& text)
{
    if (form_ == Form::Unknown) {
        // The form stays undecided only while the head holds fewer than three bytes, which means
        // the whole block went into it, so the return below drops nothing.
        const std::size_t taken = std::min(bytes.size(), kUtf8ByteOrderMark.size() - head_.size());
        head_.append(bytes.substr(0, taken));
        bytes.remove_prefix(taken);
        Choose(text, false);
        if (form_ == Form::Unknown) {
            return;
        }
    }
    if (form_ == Form::Bytes) {
        text.append(bytes);
    } else {
        DecodeUtf16(bytes, text);
    }
}

// Decides the form once the head holds enough bytes to tell, or at the end of the bytes, and
// hands on the head's bytes after the mark.
void TextDecoder::Choose(std::string& text, bool atEnd)
{
    const std::string_view head = head_;
    if (head.starts_with(kUtf16LittleEndianMark) || head.starts_with(kUtf16BigEndianMark)) {
        form_ = head.starts_with(kUtf16BigEndianMark) ? Form::Utf16BigEndian : Form::Utf16LittleEndian;
        utf16_ = true;
        // Both UTF-16 marks are two bytes long, so one size serves for both; a third head byte is
        // the first byte of a unit.
        DecodeUtf16(head.substr(kUtf16LittleEndianMark.size()), text);
    } else if (head.starts_with(kUtf8ByteOrderMark)) {
        // The UTF-8 mark is dropped, because the head is cleared without being appended.
        form_ = Form::Bytes;
    } else if (atEnd || head.size() == kUtf8ByteOrderMark.size() ||
               !(kUtf8ByteOrderMark.starts_with(head) || kUtf16LittleEndianMark.starts_with(head) ||
                 kUtf16BigEndianMark.starts_with(head))) {
        // The head is plain text at the end of the bytes, when all three bytes match no mark, or
        // when they can no longer begin any mark: a head of EF BB still waits, while EF 41 is
        // passed on at once.
        form_ = Form::Bytes;
        text.append(head);
    }
    if (form_ != Form::Unknown) {
        head_.clear();
    }
}

void TextDecoder::DecodeUtf16(std::string_view bytes, std::string& text)
{
    for (const char byte : bytes) {
        if (!odd_) {
            // The first byte of a unit waits here, even across a block boundary.
            odd_ = static_cast<unsigned char>(byte);
            continue;
        }
        const unsigned first = *odd_;
        const unsigned second = static_cast<unsigned char>(byte);
        odd_.reset();
        // For example, the bytes 41 00 in little-endian order make the unit 0x0041.
        const auto unit = static_cast<char16_t>(form_ == Form::Utf16BigEndian ? first << 8 | second : second << 8 | first);
        if (high_) {
            const char16_t high = *high_;
            high_.reset();
            if (IsLowSurrogate(unit)) {
                // For example, D83D followed by DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
                AppendUtf8(text, 0x10000 + ((char32_t{high} - 0xD800) << 10) + (char32_t{unit} - 0xDC00));
                continue;
            }
            // A high surrogate without its low half becomes U+FFFD, and the unit that broke the
            // pair is then decoded on its own below.
            AppendUtf8(text, kReplacement);
        }
        if (IsHighSurrogate(unit)) {
            high_ = unit;
        } else {
            AppendUtf8(text, IsLowSurrogate(unit) ? kReplacement : char32_t{unit});
        }
    }
}

void TextDecoder::Finish(std::string& text)
{
    // With atEnd true, Choose always settles the form.
    if (form_ == Form::Unknown) {
        Choose(text, true);
    }
    if (high_) {
        AppendUtf8(text, kReplacement);
        high_.reset();
    }
    if (odd_) {
        AppendUtf8(text, kReplacement);
        odd_.reset();
    }
}

}  // namespace tessary
