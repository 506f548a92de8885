#pragma once

// A folder of this process's own below TMPDIR (or /tmp), removed when the process exits, so two
// runs on one machine never share one. Header only: fuzz targets and benchmarks link no test
// support library.

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <unistd.h>

namespace ZuTest {

inline std::string OwnTemporaryFolder(const char* stem) {
    static std::string folder;
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && tmp[0] == '/' ? tmp : "/tmp") + "/" + stem + "-XXXXXX";
    if (!::mkdtemp(pattern.data())) std::abort();
    folder = pattern;
    std::atexit([] {
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    });
    return folder;
}

} // namespace ZuTest
