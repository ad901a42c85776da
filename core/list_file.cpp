#include "list_file.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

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

// The file opened for reading, or null with errno set.
std::FILE* OpenForReading(const std::filesystem::path& path)
{
#ifdef _WIN32
    return _wfopen(path.c_str(), L"rb");
#else
    // Without waiting for a writer, so that a FIFO no program writes to reads as empty instead of
    // holding up the game for ever; reading then waits, as for any file, for what a writer sends.
    const int descriptor = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return nullptr;
    }
    const int flags = fcntl(descriptor, F_GETFL);
    std::FILE* file =
        flags >= 0 && fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) == 0 ? fdopen(descriptor, "rb") : nullptr;
    if (file == nullptr) {
        const int error = errno;
        close(descriptor);
        errno = error;
    }
    return file;
#endif
}

}  // namespace

std::string ListFile::Name() const
{
    return PathText(path_);
}

void ListFile::Read(ItemListReader& reader)
{
    errno = 0;
    const std::unique_ptr<std::FILE, FileCloser> file(OpenForReading(path_));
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
