// Any bytes at all as the item file: the reader must stop cleanly, keep what it promises about the
// fields, and read a file on disk exactly as the same bytes in memory.
#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/deal.h"
#include "core/item_list.h"
#include "core/list_file.h"
#include "core/text_encoding.h"
#include "fuzz_support.h"

namespace tessary::fuzz {
namespace {

constexpr std::size_t kBlockSize = ListFile::kBlockSize;

struct Outcome {
    ItemFields fields;
    std::optional<std::string> error;

    bool operator==(const Outcome& other) const
    {
        return error == other.error && fields.names == other.fields.names && fields.lines == other.fields.lines &&
               fields.count == other.fields.count;
    }
};

template <typename Read>
Outcome Run(Read read)
{
    Outcome outcome;
    try {
        outcome.fields = read();
    } catch (const GameError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

bool StartsWithAny(std::string_view text, std::initializer_list<std::string_view> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(), [&](std::string_view prefix) { return text.starts_with(prefix); });
}

void CheckMemoryRead(std::string_view bytes)
{
    const Outcome outcome = Run([&] { return ReadItemFields(bytes, "/fuzz/data.txt"); });
    if (outcome.error) {
        const std::string& error = *outcome.error;
        Check(StartsWithAny(error, {"too many names in the item file: /fuzz/data.txt (more than 66: the 67th is on line ",
                                    "the item file /fuzz/data.txt is not a text file: it holds a NUL character on line ",
                                    "the item file /fuzz/data.txt holds a name longer than 255 characters, on line "}),
              "a failed read says why, names the file and the line");
        return;
    }
    // Positions 1..count hold the fields, on lines in file order; the rest are empty.
    const ItemFields& fields = outcome.fields;
    Check(fields.count >= 0 && fields.count <= ItemCount, "at most 66 fields");
    for (Index position = 1; position <= ItemCount; ++position) {
        const ItemName& name = fields.names[Slot(position)];
        const std::int64_t line = fields.lines[Slot(position)];
        if (position > fields.count) {
            Check(name.empty() && line == 0, "nothing beyond the last field");
            continue;
        }
        Check(line >= 1 && (position == 1 || line >= fields.lines[Slot(position - 1)]), "lines in file order");
        Check(IsUtf8(name), "every name is valid UTF-8");
        Check(!Contains(name, std::string_view("\0", 1)), "no name holds a NUL");
        Check(CharacterCount(name) <= Deal::kMaxNameLength, "no name is longer than the game accepts");
    }
}

// The file reader works in blocks. Blank lines in front read as no field, so enough of them move
// the interesting bytes across the first block's end; the lines then differ by as many.
void CheckFileRead(std::string_view bytes, bool acrossBlocks)
{
    std::string text;
    if (acrossBlocks && !bytes.starts_with("\xFF\xFE") && !bytes.starts_with("\xFE\xFF")) {
        text.assign(kBlockSize - bytes.size() / 2, '\n');
    }
    text.append(bytes);
    const ScratchDir& scratch = Scratch();
    scratch.Write(text);
    ListFile file(scratch.ItemFile());
    const Outcome fromFile = Run([&] {
        ItemListReader reader(file.Name());
        file.Read(reader);
        return reader.FinishFields();
    });
    const Outcome fromMemory = Run([&] { return ReadItemFields(text, file.Name()); });
    Check(fromFile == fromMemory, "a file reads, or fails, exactly as its bytes in memory");
}

// Blocks of any size, cut anywhere (inside a UTF-16 unit, a UTF-8 sequence or a byte-order mark),
// read as the whole text does; and once refused, the reader refuses every further block.
void CheckSplitRead(std::string_view bytes)
{
    const Outcome whole = Run([&] { return ReadItemFields(bytes, "/fuzz/data.txt"); });
    std::size_t blockSize = Digest(bytes) % 7 + 1;
    const Outcome split = Run([&] {
        ItemListReader reader("/fuzz/data.txt");
        bool refused = false;
        for (std::size_t at = 0; at < bytes.size(); at += blockSize, blockSize = blockSize % 5 + 1) {
            const bool taken = reader.Feed(bytes.substr(at, blockSize));
            Check(!(refused && taken), "a refused list stays refused");
            refused = !taken;
        }
        return reader.FinishFields();
    });
    Check(whole == split, "a list reads the same however its bytes are split");
}

}  // namespace
}  // namespace tessary::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessary::fuzz;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckMemoryRead(bytes);
    CheckSplitRead(bytes);
    // A whole block per run is slow, so only some inputs, chosen by their content, cross it.
    const bool acrossBlocks = size < kBlockSize && Digest(bytes) % 32 == 0;
    CheckFileRead(bytes, acrossBlocks);
    return 0;
}
