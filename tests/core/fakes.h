// Hand-written fakes that keep what the game did to them, in one log, in order.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/game_types.h"
#include "core/list_source.h"

namespace tessary::testing {

inline const char* CueName(SoundCue cue)
{
    switch (cue) {
    case SoundCue::Chime: return "Chime";
    case SoundCue::Explode: return "Explode";
    case SoundCue::Horn: return "Horn";
    }
    return "?";
}

// A window as the game sees it: captions, enabled flags and the record text, plus a log of calls.
class FakeWindow : public GameView, public CuePlayer {
public:
    FakeWindow() { enabled.fill(true); }

    ItemName GetItemCaption(Index index) const override
    {
        Log("GetItemCaption " + std::to_string(index));
        return captions.at(Slot(index));
    }
    void SetItemCaption(Index index, const ItemName& text) override
    {
        Log("SetItemCaption " + std::to_string(index) + " '" + text + "'");
        captions.at(Slot(index)) = text;
    }
    void SetItemEnabled(Index index, bool flag) override
    {
        Log("SetItemEnabled " + std::to_string(index) + (flag ? " true" : " false"));
        enabled.at(Slot(index)) = flag;
    }
    std::string GetRecordText() const override
    {
        Log("GetRecordText");
        return record;
    }
    void SetRecordText(const std::string& text) override
    {
        Log("SetRecordText '" + text + "'");
        record = text;
    }
    void PlayCue(SoundCue cue) override { Log(std::string("PlayCue ") + CueName(cue)); }

    // The index of the button that shows name, or 0.
    Index ButtonOf(const ItemName& name) const
    {
        for (Index i = 1; i <= ItemCount; ++i) {
            if (captions[Slot(i)] == name) {
                return i;
            }
        }
        return 0;
    }

    ItemNames captions;
    std::array<bool, ItemCount> enabled{};
    std::string record;
    mutable std::vector<std::string> calls;
    bool logging = true;  // off for long runs that only look at the state

private:
    void Log(std::string call) const
    {
        if (logging) {
            calls.push_back(std::move(call));
        }
    }
};

// A list held in memory, fed to the reader in blocks of blockSize bytes; counts what it has fed.
class ListText : public ListSource {
public:
    explicit ListText(std::string text, std::size_t size = 4096, std::string listName = "/games/data.txt")
        : bytes(std::move(text)), blockSize(size), name(std::move(listName))
    {
    }
    std::string Name() const override { return name; }
    void Read(ItemListReader& reader) override
    {
        for (std::size_t at = 0; at < bytes.size(); at += blockSize) {
            const std::string_view block = std::string_view(bytes).substr(at, blockSize);
            fed += block.size();
            if (!reader.Feed(block)) {
                return;
            }
        }
    }

    std::string bytes;
    std::size_t blockSize;
    std::string name;
    std::size_t fed = 0;
};

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        // Tests may run in parallel processes, so the name must not be predictable.
        path_ = std::filesystem::temp_directory_path() / ("tessary-test-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path Write(const std::string& name, const std::string& bytes) const
    {
        const auto file = path_ / name;
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
        return file;
    }

private:
    std::filesystem::path path_;
};

// count distinct names, one per CRLF line, as the ordinary item file holds them.
inline std::vector<std::string> SampleNames(int count = ItemCount, const std::string& prefix = "Name")
{
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) {
        names.push_back(prefix + std::to_string(i));
    }
    return names;
}

inline std::string CrlfLines(const std::vector<std::string>& names)
{
    std::string text;
    for (const auto& name : names) {
        text += name + "\r\n";
    }
    return text;
}

}  // namespace tessary::testing
