#include "list_file.h"

#include <cerrno>
#include <cstdio>
#include <system_error>
#include <vector>

#include "paths.h"

namespace tessary {

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

std::string SystemErrorText(int error)
{
    return std::generic_category().message(error);
}

}  // namespace

std::string ListFile::Name() const
{
    return PathText(path_);
}

void ListFile::Read(ItemListReader& reader)
{
    errno = 0;
#ifdef _WIN32
    const std::unique_ptr<std::FILE, FileCloser> file(_wfopen(path_.c_str(), L"rb"));
#else
    const std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path_.c_str(), "rb"));
#endif
    if (!file) {
        const int error = errno;
        if (error == ENOENT || error == ENOTDIR) {
            throw GameError(UnavailableMessage(ListUnavailable::NotFound, Name()));
        }
        throw GameError(UnavailableMessage(ListUnavailable::NotOpened, Name(), SystemErrorText(error)));
    }
    std::vector<char> block(kBlockSize);
    for (;;) {
        errno = 0;
        const std::size_t length = std::fread(block.data(), 1, block.size(), file.get());
        if (length < block.size() && std::ferror(file.get())) {
            throw GameError(UnavailableMessage(ListUnavailable::NotReadable, Name(), SystemErrorText(errno)));
        }
        if (!reader.Feed({block.data(), length}) || length < block.size()) {
            return;
        }
    }
}

}  // namespace tessary
