#pragma once

// Helpers of the file-system, shell and data-folder tests.

#include "core/ZuException.h"
#include "core/ZuString.h"
#include "core/system/ZuSystem.h"
#include "ZuExceptionTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

namespace ZuSystemTest {

// Sets environment variables for one test and puts the old values back afterwards.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        for (auto& [name, value] : saved_) {
            if (value) ::setenv(name.c_str(), value->c_str(), 1);
            else ::unsetenv(name.c_str());
        }
    }
    void Set(const std::string& name, const std::optional<std::string>& value) {
        if (!saved_.count(name)) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
        }
        if (value) ::setenv(name.c_str(), value->c_str(), 1);
        else ::unsetenv(name.c_str());
    }

private:
    std::map<std::string, std::optional<std::string>> saved_;
};

inline std::string Utf8(const ZuString& s) { return ZuSystem::ToPlatform(s); }

inline ZuString Z(const std::string& s) { return ZuSystem::FromPlatform(s); }

// The process's working folder; empty when it cannot be read.
inline std::string Cwd() {
    char buffer[4096];
    return ::getcwd(buffer, sizeof buffer) ? buffer : "";
}

// The message of the ZuException that body raises; fails the test when none is raised.
using ZuTest::MessageOf;

} // namespace ZuSystemTest
