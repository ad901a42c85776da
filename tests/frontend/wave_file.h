// Reads the plain PCM wave files the game plays, for tests that look at the sound itself.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "frontend/cue_sound.h"

namespace tessary::testing {

struct Wave {
    std::uint32_t channels = 0;
    std::uint32_t rate = 0;
    std::uint32_t bits = 0;
    std::vector<std::int16_t> samples;  // 16-bit files only; interleaved when channels > 1

    double Seconds() const { return channels == 0 || rate == 0 ? 0 : double(samples.size()) / channels / rate; }
};

// The whole of a cue's sound, read block by block as the player reads it.
inline Wave ReadAll(CueSound sound)
{
    Wave wave{std::uint32_t(sound.Channels()), std::uint32_t(sound.Rate()), 16, {}};
    std::vector<std::int16_t> block(std::size_t(4096 * sound.Channels()));
    while (const std::size_t read = sound.Read(block)) {
        wave.samples.insert(wave.samples.end(), block.begin(), block.begin() + std::ptrdiff_t(read));
    }
    return wave;
}

// The wave file's sound as the player reads it, or a test failure and an empty wave.
inline Wave ReadCue(const std::filesystem::path& file)
{
    auto opened = CueSound::Open(file);
    if (auto* problem = std::get_if<std::string>(&opened)) {
        ADD_FAILURE() << file << ' ' << *problem;
        return {};
    }
    return ReadAll(std::move(std::get<CueSound>(opened)));
}

inline std::string FileBytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::uint32_t LittleEndian(const std::string& bytes, std::size_t at, int size)
{
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | static_cast<std::uint8_t>(bytes.at(at + static_cast<std::size_t>(i)));
    }
    return value;
}

// Records a test failure and returns an empty wave when bytes are not a PCM wave file that ends
// with its data.
inline Wave ReadWave(const std::string& bytes)
{
    Wave wave;
    if (bytes.size() < 44 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 8, "WAVEfmt ") != 0) {
        ADD_FAILURE() << "not a wave file";
        return wave;
    }
    EXPECT_EQ(LittleEndian(bytes, 20, 2), 1u) << "not PCM";
    wave.channels = LittleEndian(bytes, 22, 2);
    wave.rate = LittleEndian(bytes, 24, 4);
    wave.bits = LittleEndian(bytes, 34, 2);
    std::size_t chunk = 20 + LittleEndian(bytes, 16, 4);
    while (chunk + 8 <= bytes.size() && bytes.compare(chunk, 4, "data") != 0) {
        chunk += 8 + LittleEndian(bytes, chunk + 4, 4);
    }
    if (chunk + 8 > bytes.size()) {
        ADD_FAILURE() << "no data chunk";
        return wave;
    }
    const std::uint32_t size = LittleEndian(bytes, chunk + 4, 4);
    EXPECT_EQ(bytes.size(), chunk + 8 + size) << "data does not end the file";
    if (wave.bits == 16) {
        for (std::size_t at = chunk + 8; at + 1 < bytes.size() && at < chunk + 8 + size; at += 2) {
            wave.samples.push_back(static_cast<std::int16_t>(LittleEndian(bytes, at, 2)));
        }
    }
    return wave;
}

// A tone of 440 Hz at half loudness, as a wave file of the given format.
struct WaveFormat {
    const char* what;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;  // 8 (unsigned) or 16 (signed)
};

inline void PrintTo(const WaveFormat& format, std::ostream* out) { *out << format.what; }

constexpr double kToneHertz = 440;
constexpr double kToneSeconds = 0.25;

inline std::string ToneWave(const WaveFormat& format)
{
    const auto frames = static_cast<std::uint32_t>(format.rate * kToneSeconds);
    const std::uint32_t frameBytes = format.channels * format.bits / 8u;
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>(value >> (8 * i));
        }
    };
    bytes += "RIFF";
    put(36 + frames * frameBytes, 4);
    bytes += "WAVEfmt ";
    put(16, 4);
    put(1, 2);
    put(format.channels, 2);
    put(format.rate, 4);
    put(format.rate * frameBytes, 4);
    put(frameBytes, 2);
    put(format.bits, 2);
    bytes += "data";
    put(frames * frameBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double value = 0.5 * std::sin(2 * std::numbers::pi * kToneHertz * i / format.rate);
        for (int channel = 0; channel < format.channels; ++channel) {
            if (format.bits == 8) {
                put(static_cast<std::uint32_t>(std::lround(128 + 127 * value)), 1);
            } else {
                put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * value))), 2);
            }
        }
    }
    return bytes;
}

}  // namespace tessary::testing
