// The bytes of a list as text, block by block: the byte-order mark tells UTF-16 (either byte order)
// and UTF-8 apart; any other text passes through as it is, UTF-8 or the code page.
#pragma once

#include <optional>
#include <string>
#include <string_view>


namespace tessary {

class TextDecoder {
public:
    // Appends to text what the next bytes decode to: UTF-16 as UTF-8, any other text unchanged.
    // Bytes that may still turn out to be part of a byte-order mark, a UTF-16 unit or a surrogate
    // pair are held back until the next call, so blocks may be split anywhere.
    void Decode(std::string_view bytes, std::string& text);
    // The end of the bytes: appends what was held back. An odd last byte of UTF-16, and an
    // unpaired surrogate, decode as U+FFFD.
    void Finish(std::string& text);

    // Whether the text handed out is UTF-16 decoded, and so certainly UTF-8.
    bool Utf16() const { return utf16_; }

private:
    enum class Form { Unknown, Utf16LittleEndian, Utf16BigEndian, Bytes };

    void Choose(std::string& text, bool atEnd);
    void DecodeUtf16(std::string_view bytes, std::string& text);

    Form form_ = Form::Unknown;
    bool utf16_ = false;
    std::string head_;                  // the first bytes, until they tell the form
    std::optional<unsigned char> odd_;  // the first byte of a UTF-16 unit still to come
    std::optional<char16_t> high_;      // a high surrogate waiting for its low half
};

}  // namespace tessary
