/*
 * Passes a list's bytes through three stages in turn: TextDecoder turns each block into text, with
 * UTF-16 becoming UTF-8, a Utf8Validator watches that text unless it came from UTF-16, and
 * FieldReader splits it into fields and switches to the code page when the validator meets a
 * broken byte. A GameError thrown by any stage is kept as its message, so later Feed calls do
 * nothing and FinishFields throws it again. Finish adds the board check to FinishFields.
 */
#include "item_list.h"

#include <cassert>
#include <utility>

#include "list_check.h"

namespace tessary {

// Members start in declaration order, and listName_ comes before fields_, so the copy is made
// before the move empties listName.
ItemListReader::ItemListReader(std::string listName) : listName_(listName), fields_(std::move(listName)) {}

bool ItemListReader::Feed(std::string_view block)
{
    if (Refused()) {
        return false;
    }
    try {
        text_.clear();
        decoder_.Decode(block, text_);
        Read(text_);
    } catch (const GameError& refusal) {
        refusal_ = refusal.what();
        assert(Refused());
        return false;
    }
    return true;
}

void ItemListReader::Read(std::string_view text)
{
    for (const char c : text) {
        // Once the validator is broken it is not fed again, since nothing later can make the text
        // valid.
        if (!decoder_.Utf16() && !utf8_.Broken()) {
            utf8_.Feed({&c, 1});
            if (utf8_.Broken()) {
                fields_.UseCodePage();
            }
        }
        fields_.Take(c);
    }
}

ItemFields ItemListReader::FinishFields()
{
    if (!Refused()) {
        try {
            text_.clear();
            decoder_.Finish(text_);
            Read(text_);
            fields_.Finish();
            if (!decoder_.Utf16() && !utf8_.Valid()) {
                fields_.UseCodePage();  // a sequence cut off by the end
            }
        } catch (const GameError& refusal) {
            refusal_ = refusal.what();
        }
    }
    if (Refused()) {
        throw GameError(refusal_);
    }
    return std::move(fields_.Fields());
}

ItemNames ItemListReader::Finish()
{
    ItemFields fields = FinishFields();
    CheckItemFields(fields, listName_);
    return std::move(fields.names);
}

ItemFields ReadItemFields(std::string_view bytes, std::string_view listName)
{
    ItemListReader reader{std::string(listName)};
    reader.Feed(bytes);
    return reader.FinishFields();
}

}  // namespace tessary
