// Compiled into every test binary (through zu_test_support): each test suite runs with HOME and
// the XDG folders in a fresh empty folder of its own, below a temporary folder of the binary, so
// no test reaches the home of whoever runs them and no suite sees what another left there. The
// variables below and the working folder are given back as the suite found them when it ends,
// whatever its SetUpTestSuite or its tests changed. Programs a test starts inherit the home.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ftw.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// Given back at the end of every suite; the first five point into the suite's home.
const char* const kSaved[] = {"HOME",          "XDG_CONFIG_HOME",   "XDG_DATA_HOME",    "XDG_CACHE_HOME",
                              "XDG_STATE_HOME", "XDG_DOCUMENTS_DIR", "XDG_DESKTOP_DIR",  "XDG_DATA_DIRS",
                              "XDG_CONFIG_DIRS", "ZU_REGISTRY_ROOT", "PATH",             "TMPDIR",
                              "PYTHONDONTWRITEBYTECODE"};

struct Snapshot {
    std::vector<std::pair<const char*, std::optional<std::string>>> vars;
    std::string cwd;

    static Snapshot Take() {
        Snapshot s;
        for (const char* name : kSaved) {
            const char* value = std::getenv(name);
            s.vars.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
        std::vector<char> buffer(4096);
        while (!::getcwd(buffer.data(), buffer.size()) && errno == ERANGE) buffer.resize(buffer.size() * 2);
        s.cwd = buffer.data();
        return s;
    }

    void Restore() const {
        for (const auto& [name, value] : vars) {
            if (value)
                ::setenv(name, value->c_str(), 1);
            else
                ::unsetenv(name);
        }
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            std::fprintf(stderr, "test isolation: cannot return to %s: %s\n", cwd.c_str(), std::strerror(errno));
    }
};

int RemoveEntry(const char* path, const struct stat*, int, struct FTW*) {
    if (::remove(path) != 0) {
        // A folder a test left without write permission: open it up and try again.
        ::chmod(path, 0700);
        ::remove(path);
    }
    return 0;
}

void RemoveTree(const std::string& path) {
    // Folders a test made unreadable are opened up first, so the walk reaches below them.
    ::nftw(
        path.c_str(),
        [](const char* p, const struct stat* st, int type, struct FTW*) {
            if (type == FTW_D || type == FTW_DNR) ::chmod(p, (st->st_mode & 07777) | 0700);
            return 0;
        },
        32, FTW_PHYS);
    ::nftw(path.c_str(), RemoveEntry, 32, FTW_DEPTH | FTW_PHYS);
}

class Isolation : public ::testing::EmptyTestEventListener {
public:
    void OnTestProgramStart(const ::testing::UnitTest&) override {
        const char* tmp = std::getenv("TMPDIR");
        std::string base = tmp && tmp[0] == '/' ? tmp : "/tmp";
        std::string pattern = base + "/zu-test-home-XXXXXX";
        std::vector<char> name(pattern.begin(), pattern.end());
        name.push_back('\0');
        if (!::mkdtemp(name.data())) {
            std::fprintf(stderr, "test isolation: cannot make a folder in %s: %s\n", base.c_str(),
                         std::strerror(errno));
            std::abort(); // never run a test against the real home
        }
        root_ = name.data();
        program_ = Snapshot::Take();
        // Python's caches would land beside the scripts, in the checkout.
        ::setenv("PYTHONDONTWRITEBYTECODE", "1", 1);
        // Tests that run before any suite starts (none in practice) and global environments
        // already see a temporary home.
        EnterHome(root_ + "/program");
    }

    void OnTestSuiteStart(const ::testing::TestSuite&) override {
        suite_ = Snapshot::Take();
        EnterHome(root_ + "/suite-" + std::to_string(++suites_));
    }

    void OnTestSuiteEnd(const ::testing::TestSuite&) override {
        suite_.Restore();
        RemoveTree(root_ + "/suite-" + std::to_string(suites_));
    }

    void OnTestProgramEnd(const ::testing::UnitTest&) override {
        program_.Restore();
        RemoveTree(root_);
    }

private:
    static void EnterHome(const std::string& folder) {
        const std::string home = folder + "/home";
        if (::mkdir(folder.c_str(), 0700) != 0 || ::mkdir(home.c_str(), 0700) != 0) {
            std::fprintf(stderr, "test isolation: cannot make %s: %s\n", home.c_str(), std::strerror(errno));
            std::abort();
        }
        ::setenv("HOME", home.c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (home + "/.config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (home + "/.local/share").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (home + "/.cache").c_str(), 1);
        ::setenv("XDG_STATE_HOME", (home + "/.local/state").c_str(), 1);
        ::unsetenv("XDG_DOCUMENTS_DIR");
        ::unsetenv("XDG_DESKTOP_DIR");
    }

    std::string root_;
    Snapshot program_;
    Snapshot suite_;
    int suites_ = 0;
};

// Appended before main runs; gtest owns the listener from here on.
[[maybe_unused]] const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new Isolation);
    return true;
}();

} // namespace
