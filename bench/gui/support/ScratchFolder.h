#pragma once

// A folder of a benchmark's own under /tmp, removed with the object; Make fills it once.

#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace zubench {

class ScratchFolder {
public:
    // prefix: the name before the random part ("zu_bench_tree").
    explicit ScratchFolder(const std::string& prefix) {
        std::string name = "/tmp/" + prefix + "_XXXXXX";
        path = ::mkdtemp(name.data());
    }
    ~ScratchFolder() { std::system(("rm -rf '" + path + "'").c_str()); }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // An empty file at path.
    static void Touch(const std::string& file) { ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0644)); }

    std::string path;
};

} // namespace zubench
