// The Windows tests' entry. With --print-executable-directory it only prints the result of
// ExecutableDirectory() as UTF-8, for the test that starts a copy of this program from elsewhere.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include "core/paths.h"

int main(int argc, char** argv)
{
    if (argc == 2 && std::strcmp(argv[1], "--print-executable-directory") == 0) {
        const std::string directory = tessary::PathText(tessary::ExecutableDirectory());
        std::fwrite(directory.data(), 1, directory.size(), stdout);
        return 0;
    }
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
