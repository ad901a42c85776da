// What both fuzz targets share: a failed check that libFuzzer reports as a crash, and a scratch item
// file of the process's own.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/game_types.h"
#include "core/text_encoding.h"

namespace tessary::fuzz {

// abort() rather than an exception, so that libFuzzer stops and keeps the input.
inline void Check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

inline bool IsUtf8(std::string_view text)
{
    Utf8Validator validator;
    validator.Feed(text);
    return validator.Valid();
}

inline bool Contains(std::string_view text, std::string_view part)
{
    return text.find(part) != std::string_view::npos;
}

// A folder of this process alone, so that parallel fuzzing jobs keep apart; removed at exit.
class ScratchDir {
public:
    ScratchDir()
        : path_(std::filesystem::temp_directory_path() / ("tessary-fuzz-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(path_);
    }
    ~ScratchDir() { std::filesystem::remove_all(path_); }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    std::filesystem::path ItemFile() const { return path_ / "data.txt"; }

    void Write(std::string_view bytes) const
    {
        std::ofstream out(ItemFile(), std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        Check(static_cast<bool>(out.flush()), "the scratch item file was written");
    }

    void Remove() const { std::filesystem::remove(ItemFile()); }

private:
    std::filesystem::path path_;
};

inline const ScratchDir& Scratch()
{
    static const ScratchDir dir;
    return dir;
}

// FNV-1a: a cheap, stable digest that turns an input into its own choices, so that every input
// replays the same way when libFuzzer hands it back.
inline std::uint64_t Digest(std::string_view bytes)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (const char ch : bytes) {
        hash = (hash ^ static_cast<unsigned char>(ch)) * 1099511628211ULL;
    }
    return hash;
}

}  // namespace tessary::fuzz
