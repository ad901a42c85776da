// A list in a file on disk, read in blocks only as far as the reader takes it.
#pragma once

#include <filesystem>
#include <memory>

#include "list_source.h"

namespace tessary {

class ListFile : public ListSource {
public:
    explicit ListFile(std::filesystem::path path) : path_(std::move(path)) {}
    std::string Name() const override;
    void Read(ItemListReader& reader) override;

    static constexpr std::size_t kBlockSize = 64 * 1024;

private:
    std::filesystem::path path_;
};

}  // namespace tessary
