// A cue's sound as the sound server takes it: 16-bit samples at the file's own rate and channels,
// read once from its wave file, or the default tone when the file cannot be played.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <variant>
#include <vector>

namespace tessary {

struct CueSamples {
    int rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved when channels > 1

    std::size_t Bytes() const { return samples.size() * sizeof(std::int16_t); }
};

// The largest cue, decoded: the sound servers keep samples of up to 16 MiB in their cache, and a
// little room is left for the silence the player puts after each cue.
inline constexpr std::size_t kLargestCueBytes = 15u << 20;

// The wave file's samples, or why it cannot be played ("was not found", "is not a wave file", ...).
// Only regular files are opened, and only wave files are decoded.
std::variant<CueSamples, std::string> ReadCueSamples(const std::filesystem::path& file);

// The default tone: kDefaultToneHertz for kDefaultToneMilliseconds, mono, faded in and out.
CueSamples DefaultTone();

}  // namespace tessary
