// Any bytes at all as the item file: the reader must stop cleanly, keep what it promises about the
// list, and read a file on disk exactly as the same bytes in memory.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/item_list.h"
#include "fuzz_support.h"

namespace tessary::fuzz {
namespace {

constexpr std::size_t kBlockSize = 64 * 1024;  // the file reader's block

struct Outcome {
    ItemNames list;
    std::optional<std::string> error;
};

template <typename Read>
Outcome Run(const ItemNames& before, Read read)
{
    Outcome outcome{before, std::nullopt};
    try {
        read(outcome.list);
    } catch (const GameError& error) {
        outcome.error = error.what();
    }
    return outcome;
}

ItemNames Numbered()
{
    ItemNames list;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i] = "before " + std::to_string(i + 1);
    }
    return list;
}

void CheckMemoryRead(std::string_view bytes)
{
    const std::filesystem::path file = "/fuzz/data.txt";
    const ItemNames numbered = Numbered();
    const auto read = [&](ItemNames& list) { ReadItemList(list, bytes, file); };
    const Outcome fromEmpty = Run(ItemNames{}, read);
    const Outcome fromNumbered = Run(numbered, read);

    Check(fromEmpty.error == fromNumbered.error, "the outcome does not depend on what the list held");
    if (fromEmpty.error) {
        // The only failure of text in memory is a 67th field.
        Check(fromEmpty.error->starts_with("too many names in the item file: ") &&
                  Contains(*fromEmpty.error, PathText(file)),
              "a failed read says why and names the file");
        Check(fromEmpty.list == ItemNames{} && fromNumbered.list == numbered, "a failed read changes nothing");
        return;
    }
    // Positions 1..k hold the fields whatever the list held; the rest keep their old content.
    bool reached = true;
    for (std::size_t i = 0; i < numbered.size(); ++i) {
        const bool kept = fromEmpty.list[i].empty() && fromNumbered.list[i] == numbered[i];
        Check(kept || fromEmpty.list[i] == fromNumbered.list[i], "a read field does not depend on the old list");
        Check(reached || kept, "the fields read fill the list from position 1 without gaps");
        reached = reached && !kept;
        Check(IsUtf8(fromEmpty.list[i]), "every name is valid UTF-8");
    }
}

// The file reader works in blocks. Blank lines in front read as no field, so enough of them move
// the interesting bytes across the first block's end without changing what a memory read yields.
void CheckFileRead(std::string_view bytes, bool acrossBlocks)
{
    std::string text;
    if (acrossBlocks) {
        text.assign(kBlockSize - bytes.size() / 2, '\n');
    }
    text.append(bytes);
    const ScratchDir& scratch = Scratch();
    scratch.Write(text);
    const ItemNames numbered = Numbered();
    const Outcome fromFile = Run(numbered, [&](ItemNames& list) { LoadItemList(list, scratch.ItemFile()); });
    const Outcome fromMemory = Run(numbered, [&](ItemNames& list) { ReadItemList(list, text, scratch.ItemFile()); });
    Check(fromFile.error == fromMemory.error, "a file fails exactly as its bytes in memory");
    Check(fromFile.list == fromMemory.list, "a file reads exactly as its bytes in memory");
}

}  // namespace
}  // namespace tessary::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessary::fuzz;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    CheckMemoryRead(bytes);
    // A whole block per run is slow, so only some inputs, chosen by their content, cross it.
    const bool acrossBlocks = size < kBlockSize && Digest(bytes) % 32 == 0;
    CheckFileRead(bytes, acrossBlocks);
    return 0;
}
