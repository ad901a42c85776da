// A cue's sound as the sound server takes it: 16-bit samples at its own rate and channels, read
// in blocks from its wave file, or the default tone when the file cannot be played. Only the
// block being read is ever in memory: the cues live in the sound server, not in the game.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <variant>

struct sf_private_tag;  // an open sound file, as the sound-file reader has it

namespace tessary {

// The largest cue, decoded: the sound servers keep samples of up to 16 MiB in their cache, and a
// little room is left for the silence the player puts after each cue.
inline constexpr std::size_t kLargestCueBytes = 15u << 20;

class CueSound {
public:
    // The wave file, open at its first sample, or why it cannot be played ("was not found", "is
    // not a wave file", ...). Only regular files are opened, and only wave files are decoded.
    static std::variant<CueSound, std::string> Open(const std::filesystem::path& file);

    // The default tone: kDefaultToneHertz for kDefaultToneMilliseconds, mono, faded in and out.
    static CueSound DefaultTone();

    int Rate() const { return rate_; }
    int Channels() const { return channels_; }

    // Fills samples, interleaved, with as many whole frames of what follows as fit, and returns
    // how many samples it wrote: fewer only at the end of the sound, none after it. A file cut
    // short ends where its samples do.
    std::size_t Read(std::span<std::int16_t> samples);

private:
    struct Closer {
        void operator()(sf_private_tag* file) const;
    };

    CueSound(std::unique_ptr<sf_private_tag, Closer> file, int rate, int channels, std::int64_t frames);

    std::unique_ptr<sf_private_tag, Closer> file_;  // null for the default tone
    int rate_;
    int channels_;
    std::int64_t frames_;  // the frames the sound has
    std::int64_t read_ = 0;  // the frames read so far
};

}  // namespace tessary
