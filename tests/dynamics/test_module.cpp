// The plug-in file: it loads, exports exactly the entries of its export map, and its effect
// entry creates an effect with the product's parameter table.

#include "plugin/ZuPlugin.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <set>
#include <sstream>
#include <string>

TEST(DynamicsModule, ExportsOnlyItsEntries) {
    // Only symbols the module itself defines are listed, so the library functions it imports don't
    // count as exports.
    const std::string symbols = ZuTest::RunCommand(std::string("nm -D --defined-only ") + BRISCA_MODULE_PATH);
    std::set<std::string> names;
    std::istringstream lines(symbols);
    for (std::string line; std::getline(lines, line);) {
        // The name is the last field of an nm line, as in "0000000000001139 T InitDll", so
        // everything after the last space is taken.
        const size_t space = line.rfind(' ');
        if (space != std::string::npos) names.insert(line.substr(space + 1));
    }
    EXPECT_TRUE(names.count("BriscaAudioEffectPluginInterface"));
    EXPECT_TRUE(names.count("InitDll"));
    EXPECT_TRUE(names.count("ExitDll"));
    // Wider than the three names required above: the other five may be missing, but a name outside
    // this set fails and is printed.
    const std::set<std::string> allowed = {"VSTPluginMain", "main", "GetPluginFactory", "ModuleEntry", "ModuleExit",
                                           "InitDll", "ExitDll", "BriscaAudioEffectPluginInterface"};
    for (const std::string& n : names) EXPECT_TRUE(allowed.count(n)) << n;
}

TEST(DynamicsModule, EntryOfTheLoadedFile) {
    // RTLD_NOW resolves all functions here, so a missing one fails the load and not a later call.
    void* handle = dlopen(BRISCA_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    auto entry = reinterpret_cast<ZuPluginCallFunction>(dlsym(handle, "BriscaAudioEffectPluginInterface"));
    ASSERT_NE(entry, nullptr);
    void* effect = reinterpret_cast<void*>(entry(nullptr, ZuPlugin::CodeQuery, nullptr));
    ASSERT_NE(effect, nullptr);
    // A query with no effect creates one; a query on an existing effect has to hand back that same
    // pointer.
    EXPECT_EQ(reinterpret_cast<void*>(entry(effect, ZuPlugin::CodeQuery, nullptr)), effect);
    ZuVariant args;
    auto* description = reinterpret_cast<ZuPluginDescription*>(entry(effect, ZuPlugin::CodeDescription, &args));
    ASSERT_NE(description, nullptr);
    EXPECT_EQ(description->parameterCount, 37);
    EXPECT_EQ(description->inputBusCount, 2);
    EXPECT_EQ(entry(effect, 102, &args), 1);
    // The effect goes before dlclose, because its code lives in the module being unloaded.
    EXPECT_EQ(entry(effect, ZuPlugin::CodeDelete, &args), 0);
    EXPECT_EQ(dlclose(handle), 0);
}
