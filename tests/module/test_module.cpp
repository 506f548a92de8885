/*
 * Checks the process-wide module object from creation to destruction: its services, the GUI object
 * and font list it cleans up, the libraries it connects, and the data folder it finds. Nearly all
 * of this is global state, so the fixture destroys the module and clears the embedded pack before
 * and after each test. Tests that need a module call ZuEnsureModule first, since ZuGetModule gives
 * null until then. The library tests call small exported functions and compare the pointers they
 * return, which tells whether a library uses its own copy of the global state or the one of this
 * program.
 */
#include "module/ZuModule.h"

#include "../core/system/SystemTestSupport.h"
#include "ZuTestSupport.h"
#include "core/ZuModuleLock.h"
#include "core/system/ZuMemory.h"
#include "module/ZuFontLibrary.h"
#include "module/ZuModuleEntry.h"
#include "module/ZuProcessObjects.h"
#include "module/ZuWindows.h"

#include <gtest/gtest.h>

#include <barrier>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

using namespace ZuSystemTest;

namespace {

// With a null buffer realpath allocates the result, so it is freed here. A path that cannot be
// resolved gives an empty string. The module paths are compared in this form because
// /proc/self/exe is itself a link.
std::string RealPath(const std::string& path) {
    char* resolved = realpath(path.c_str(), nullptr);
    std::string out = resolved ? resolved : "";
    std::free(resolved);
    return out;
}

// A module that shows what its services call.
class ProbeModule : public ZuWindowsModule {
public:
    void RegisterAllPlugins(const ZuString& names) override { registered = Utf8(names); }
    int32_t CreateStyle(const ZuString& name) override {
        style = Utf8(name);
        // Any value other than 0 and -1 will do: it shows that CallService hands back the result
        // of this handler and not a fixed success code.
        return 42;
    }
    void RegisterStyle(bool registering) override { registerings.push_back(registering); }

    // The dash means "not called yet". An empty string would not do, because that is what a call
    // without arguments leaves behind.
    std::string registered = "-", style = "-";
    std::vector<bool> registerings;
};

// Logs its id when deleted, so a test can check both that an owner deleted it and in which order.
// The log is held by reference and must outlive the object.
class Recorded : public ZuObject {
public:
    Recorded(std::vector<int>& log, int id) : log_(log), id_(id) {}
    ~Recorded() override { log_.push_back(id_); }

private:
    std::vector<int>& log_;
    int id_;
};

// Starts and ends every test without a module and without a GUI object.
class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override {
        ZuDestroyModuleInstance();
        ZuRegisterEmbeddedPack(nullptr, 0);
    }
    void TearDown() override {
        ZuDestroyModuleInstance();
        ZuRegisterEmbeddedPack(nullptr, 0);
        // The tests set made-up addresses here. Clearing the pointer keeps a later test from
        // finding one in place of no GUI object.
        ZuWindowsGlobal::Set(nullptr);
    }
};

// The result serves only for comparing identity. It points at nothing and must not be
// dereferenced.
ZuWindows* FakeWindows(uintptr_t n) { return reinterpret_cast<ZuWindows*>(n); }

} // namespace

TEST_F(ModuleTest, EnsureFromEightThreadsCreatesOneModule) {
    constexpr int kThreads = 8;
    // Holds every thread until all eight have arrived, so that they enter ZuEnsureModule as close
    // together as possible. Without it the first thread could finish before the last one starts
    // and there would be no race to test.
    std::barrier start(kThreads);
    // Sized in advance so that each thread writes only its own slot. This needs no lock, as the
    // slots are read after the joins.
    std::vector<ZuModule*> seen(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i)
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            ZuEnsureModule();
            seen[i] = ZuGetModule();
        });
    for (auto& t : threads) t.join();
    ZuModule* module = ZuGetModule();
    ASSERT_NE(module, nullptr);
    for (ZuModule* m : seen) EXPECT_EQ(m, module);
    EXPECT_EQ(module->GetServiceCount(), 3);
    EXPECT_EQ(Utf8(module->GetName()), "Quillstone Brisca");
    EXPECT_EQ(Utf8(module->GetFilePath()), RealPath("/proc/self/exe"));
    EXPECT_NE(dynamic_cast<Module*>(module), nullptr);

    // Closed and entered again: a fresh module, initialised again.
    ZuDestroyModuleInstance();
    EXPECT_EQ(ZuGetModule(), nullptr);
    // Destroying when there is no module must do nothing. SetUp depends on this too.
    ZuDestroyModuleInstance();
    ZuEnsureModule();
    ASSERT_NE(ZuGetModule(), nullptr);
    EXPECT_EQ(ZuGetModule()->GetServiceCount(), 3);
}

TEST_F(ModuleTest, EmbeddedPackLoadsAtCreationAndABrokenOneLeavesNothing) {
    // reserved, L, D, index, data
    std::string index = "<solution><resources><resource id=\"logo\" offset=\"1\" size=\"3\"/></resources></solution>";
    // The header is three 32-bit little-endian numbers, 12 bytes in all: zero, the index length
    // and the data length. The index has 85 characters, so its length fits the one low byte
    // written here; an index over 255 would need the next byte as well. The data length is 4.
    std::vector<uint8_t> pack = {0, 0, 0, 0, uint8_t(index.size()), 0, 0, 0, 4, 0, 0, 0};
    pack.insert(pack.end(), index.begin(), index.end());
    // The leading x is there to be skipped: offset 1 and size 3 select "abc", so an offset counted
    // from the wrong place would show.
    pack.insert(pack.end(), {'x', 'a', 'b', 'c'});
    // Must come before ZuEnsureModule, because the pack is read while the module is created.
    ZuRegisterEmbeddedPack(pack.data(), uint32_t(pack.size()));
    ZuEnsureModule();
    ZuResourceLibrary& resources = ZuGetModule()->GetResources();
    ASSERT_EQ(resources.GetResourceCount(), 1);
    // The index says "logo", so finding it under capitals shows that ids match without regard to
    // case.
    auto* logo = resources.Find("LOGO");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(logo->GetBytes()), size_t(logo->GetSize())), "abc");
    // Loaded twice during start-up, one set of entries.
    ZuLoadGlobalResources();
    EXPECT_EQ(resources.GetResourceCount(), 1);

    ZuDestroyModuleInstance();
    // One byte short of the 12-byte header, so the data length is cut off. The module must still
    // be created, only with no resources and an empty index.
    ZuRegisterEmbeddedPack(pack.data(), 11);
    ZuEnsureModule();
    EXPECT_EQ(ZuGetModule()->GetResources().GetResourceCount(), 0);
    EXPECT_TRUE(ZuGetModule()->GetResources().IsIndexEmpty());
}

TEST_F(ModuleTest, ServicesMatchWithoutCaseAndReadTheFirstValue) {
    ProbeModule module;
    module.Initialize();
    ASSERT_EQ(module.GetServiceCount(), 3);

    // The record is built from four pairs, each a kind followed by a value. The service reads just
    // the first value, here the pointer.
    ZuServiceArguments windows(1, reinterpret_cast<intptr_t>(FakeWindows(0x1000)), 1, 0, 1, 0, 1, 0);
    EXPECT_EQ(module.CallService("zuwindowsconfiguration", &windows), 0);
    EXPECT_EQ(ZuWindowsGlobal::Get(), FakeWindows(0x1000));

    const char16_t styleName[] = u"Dark";
    // Values travel as plain integers, so nothing checks what they point at. This service expects
    // UTF-16 text, while the plugin service further down takes a narrow string.
    ZuServiceArguments style(1, reinterpret_cast<intptr_t>(styleName), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(module.CallService("ZuWindowsCreateStyle", &style), 42);
    EXPECT_EQ(module.style, "Dark");
    // An empty record reads as a first value of zero: an empty name for a style or plugin list,
    // and false for a flag.
    ZuServiceArguments none;
    EXPECT_EQ(module.CallService("ZUWINDOWSCREATESTYLE", &none), 42);
    EXPECT_EQ(module.style, "");

    // Any nonzero value counts as true, which is why 7 is recorded as true and the empty record as
    // false.
    ZuServiceArguments on(1, 7, 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(module.CallService("ZuWindowsRegisterStyle", &on), 0);
    EXPECT_EQ(module.CallService("ZuWindowsRegisterStyle", &none), 0);
    EXPECT_EQ(module.registerings, (std::vector<bool>{true, false}));

    const char names[] = "alpha;beta";
    ZuServiceArguments plugins(1, reinterpret_cast<intptr_t>(names), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(module.CallService("zuregisterallplugins", &plugins), 0);
    EXPECT_EQ(module.registered, "alpha;beta");
    EXPECT_EQ(module.CallService("ZuRegisterAllPlugins", &none), 0);
    EXPECT_EQ(module.registered, "");

    // The whole name has to match; a known name with one more letter is unknown and gives -1.
    EXPECT_EQ(module.CallService("ZuWindowsConfigurationX", &none), -1);
    EXPECT_EQ(module.Reserved(), nullptr);
}

TEST_F(ModuleTest, ArgumentRecordDeletesOwnedValuesLastToFirst) {
    std::vector<int> log;
    {
        // Kind 2 marks an object the record owns, kind 1 a plain value. Pair 1 holds the number 5,
        // which must not be deleted as if it were a pointer, so the log ends up as 3, 2, 0 without
        // a 1.
        ZuServiceArguments record(2, reinterpret_cast<intptr_t>(new Recorded(log, 0)), 1, 5, 2,
                                  reinterpret_cast<intptr_t>(new Recorded(log, 2)), 2,
                                  reinterpret_cast<intptr_t>(new Recorded(log, 3)));
        EXPECT_EQ(record.FirstValue(), record[0].value);
        // Pointers are stored in this field, so it has to be exactly as wide as one.
        static_assert(sizeof(ZuServiceArguments::Pair::value) == sizeof(void*));
    }
    EXPECT_EQ(log, (std::vector<int>{3, 2, 0}));
}

TEST_F(ModuleTest, GuiObjectIsDeletedOnlyByTheModuleThatOwnsIt) {
    // Static because the destroyer captures nothing and can reach only such a variable. It keeps
    // its contents if the test is repeated in one process, hence the clear.
    static std::vector<ZuWindows*> destroyed;
    destroyed.clear();
    auto destroyer = [](ZuWindows* w) { destroyed.push_back(w); };
    {
        ZuWindowsModule borrower;
        // The borrower goes out of scope without having claimed ownership, so the pointer must
        // survive it and the destroyer must not run.
        ZuWindowsGlobal::Set(FakeWindows(0x2000), destroyer);
    }
    EXPECT_TRUE(destroyed.empty());
    EXPECT_EQ(ZuWindowsGlobal::Get(), FakeWindows(0x2000));
    {
        ZuWindowsModule owner;
        // Ownership covers whatever GUI object is set when the module ends, even one set before
        // this module existed. The destroyer given earlier runs once and the global pointer
        // becomes null.
        owner.SetOwnsWindows(true);
    }
    EXPECT_EQ(destroyed, (std::vector<ZuWindows*>{FakeWindows(0x2000)}));
    EXPECT_EQ(ZuWindowsGlobal::Get(), nullptr);
}

TEST_F(ModuleTest, DestroyedModuleEmptiesTheSystemFontListForTheNextOne) {
    ZuEnsureModule();
    EXPECT_TRUE(ZuFontLibrary::IsUp());
    std::vector<int> log;
    // The reference stays valid across the destruction of the module: the list itself lives on,
    // and only its entries and its filled mark are reset.
    ZuSystemFontList& fonts = ZuSystemFontList::Get();
    fonts.Add(new Recorded(log, 1));
    fonts.SetFilled(true);
    ZuDestroyModuleInstance();
    EXPECT_EQ(log, std::vector<int>{1});
    EXPECT_EQ(fonts.Count(), 0);
    EXPECT_FALSE(fonts.IsFilled());
    EXPECT_FALSE(ZuFontLibrary::IsUp());
    ZuEnsureModule();
    EXPECT_TRUE(ZuFontLibrary::IsUp());
}

TEST_F(ModuleTest, RandomStateStepsLikeTheRuntimeGenerator) {
    // The seed is shared by the whole process, so it is put back at the end for the other tests.
    const uint32_t saved = ZuRandomSeed::Get();
    ZuRandomSeed::Set(1);
    std::vector<uint32_t> draws;
    // Keeps the low 15 bits, the range 0 to 32767 of the generator compared with.
    for (int i = 0; i < 5; ++i) draws.push_back(ZuRandomSeed::Next() & 0x7FFF);
    // The sequence of the classic C run-time rand() seeded with 1.
    EXPECT_EQ(draws, (std::vector<uint32_t>{41, 18467, 6334, 26500, 19169}));
    ZuRandomSeed::Set(saved);
}

// ---------------------------------------------------------------------------------------------
// Libraries loaded by this program

namespace {

// Calls an exported function that takes no arguments. T must be its real return type, as the cast
// cannot check it. A missing function fails the test but returns an empty T, so no null pointer is
// called.
template <typename T>
T Probe(const ZuDynamicLibrary& library, const char* name) {
    void* entry = library.GetProcedure(name);
    EXPECT_NE(entry, nullptr) << name;
    return entry ? reinterpret_cast<T (*)()>(entry)() : T();
}

} // namespace

TEST_F(ModuleTest, LoadedLibrariesAdoptServicesAndLockAndKeepTheirOwnModules) {
    ZuEnsureModule();
    ZuModule* own = ZuGetModule();

    ZuDynamicLibrary a(ZU_TEST_LIBRARY_A);
    // Loading alone changes nothing: the library has no module yet and still uses its own lock,
    // which differs from the one of this program.
    EXPECT_EQ(Probe<ZuModule*>(a, "ZuTestModule"), nullptr);
    EXPECT_EQ(Probe<void*>(a, "ZuTestLock"), Probe<void*>(a, "ZuTestOwnLock"));
    EXPECT_NE(Probe<void*>(a, "ZuTestLock"), static_cast<void*>(ZuGlobalLock::Get()));

    // This call connects the two. Afterwards the library has a module of its own, while its lock
    // and allocator are those of this program.
    own->DLLLoaded(a);
    ZuModule* moduleA = a.GetModule();
    ASSERT_NE(moduleA, nullptr);
    EXPECT_NE(moduleA, own);
    EXPECT_EQ(Probe<ZuModule*>(a, "ZuTestModule"), moduleA);
    EXPECT_EQ(Utf8(moduleA->GetFilePath()), RealPath(ZU_TEST_LIBRARY_A));
    EXPECT_EQ(Utf8(moduleA->GetName()), "Quillstone Brisca");
    EXPECT_EQ(moduleA->GetServiceCount(), 3);
    EXPECT_EQ(Probe<void*>(a, "ZuTestLock"), static_cast<void*>(ZuGlobalLock::Get()));
    EXPECT_EQ(Probe<void*>(a, "ZuTestAllocator"), reinterpret_cast<void*>(ZuMemory::Services().allocate));
    // The first library's pack is linked into it.
    auto* greeting = moduleA->GetResources().Find("Greeting");
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(greeting->GetBytes()), size_t(greeting->GetSize())),
              "Greetings from the first library.");

    // Asked again: the same module, not initialised a second time.
    own->DLLLoaded(a);
    EXPECT_EQ(a.GetModule(), moduleA);
    EXPECT_EQ(moduleA->GetServiceCount(), 3);

    // With a GUI object in this program, the next library is told to use it.
    ZuWindowsGlobal::Set(FakeWindows(0x3000));
    ZuDynamicLibrary b(ZU_TEST_LIBRARY_B);
    own->DLLLoaded(b);
    ZuModule* moduleB = b.GetModule();
    ASSERT_NE(moduleB, nullptr);
    EXPECT_NE(moduleB, moduleA);
    EXPECT_EQ(Utf8(moduleB->GetFilePath()), RealPath(ZU_TEST_LIBRARY_B));
    EXPECT_EQ(Probe<void*>(b, "ZuTestWindows"), static_cast<void*>(FakeWindows(0x3000)));
    // The first library was connected before the GUI object was set, so it still has none. It
    // receives one only through the service call at the end.
    EXPECT_EQ(Probe<void*>(a, "ZuTestWindows"), nullptr);
    // The second has no pack of its own and reads the pack file beside it.
    auto* note = moduleB->GetResources().Find("note");
    ASSERT_TRUE(note->IsCompressed());
    ZuStream& text = note->GetZLibStream();
    char buffer[128] = {};
    // Read fills the buffer before the string is built from it, and its return value gives the
    // length.
    EXPECT_EQ(std::string(buffer, size_t(text.Read(buffer, sizeof buffer))), "A pack file beside the second library.");

    // This program's copy of CallService runs the library's service on the library's module.
    ZuServiceArguments windows(1, reinterpret_cast<intptr_t>(FakeWindows(0x4000)), 0, 0, 0, 0, 0, 0);
    EXPECT_EQ(a.CallService("ZUWINDOWSCONFIGURATION", &windows), 0);
    EXPECT_EQ(Probe<void*>(a, "ZuTestWindows"), static_cast<void*>(FakeWindows(0x4000)));
}

TEST_F(ModuleTest, LibraryHolderErrors) {
    ZuDynamicLibrary empty;
    // Starts at a value the error does not use, so the code checked below must have come from the
    // failed load.
    int32_t code = -1;
    EXPECT_EQ(MessageOf([&] { empty.GetProcedure("x"); }), "Dynamic link library has not been loaded.");
    EXPECT_EQ(MessageOf([&] { empty.CallService("x", nullptr); }), "Dynamic link library has not been loaded.");
    EXPECT_EQ(MessageOf([&] { empty.Load("/nonexistent/libnothing.so"); }, &code),
              "Could not load dynamic link library (/nonexistent/libnothing.so).");
    EXPECT_EQ(code, 257);

    // Loading into an empty holder is silently nothing.
    ZuEnsureModule();
    ZuGetModule()->DLLLoaded(empty);
    EXPECT_EQ(empty.GetModule(), nullptr);

    // A plain library without the entry: no module, no error.
    ZuDynamicLibrary plain("libz.so.1");
    ZuGetModule()->DLLLoaded(plain);
    EXPECT_EQ(plain.GetModule(), nullptr);
    // In a loaded library a missing symbol gives null, whereas an empty holder raises an error for
    // the same call.
    EXPECT_EQ(plain.GetProcedure("NoSuchSymbol"), nullptr);
    EXPECT_NE(plain.GetProcedure("zlibVersion"), nullptr);
    EXPECT_EQ(MessageOf([&] { plain.CallService("ZuWindowsConfiguration", nullptr); }),
              "The library does not support Quillstone service access.");
}

// ---------------------------------------------------------------------------------------------
// The data folder

TEST_F(ModuleTest, DataPathMovesOrCopiesTheOlderFolderOnce) {
    ZuTest::TempDir home;
    ScopedEnvironment environment;
    // Points the data folder into the temporary directory, so the moves and deletions below cannot
    // touch the real settings of the user.
    environment.Set("XDG_CONFIG_HOME", home.Path("config"));
    const std::string config = home.Path("config");
    const std::string old = config + "/Quillstone Brisca";
    const std::string data = config + "/Quillstone/Quillstone Brisca";
    std::filesystem::create_directories(old);
    ZuTest::WriteFile(old + "/GlobalConfiguration.xml", "old");

    // Only the older folder: it is moved.
    EXPECT_EQ(Utf8(ZuModule::GetDataPath("Quillstone Brisca")), data);
    EXPECT_FALSE(std::filesystem::exists(old));
    EXPECT_EQ(ZuTest::ReadFile(data + "/GlobalConfiguration.xml"), "old");

    // Both: the older files are copied over, the rest kept, the older folder removed.
    std::filesystem::create_directories(old);
    ZuTest::WriteFile(old + "/GlobalConfiguration.xml", "older again");
    ZuTest::WriteFile(data + "/Style.cfg", "mine");
    ZuModule module;
    module.SetName("Quillstone Brisca");
    EXPECT_EQ(Utf8(ZuModule::GetDataPathOf(module)), data);
    EXPECT_EQ(ZuTest::ReadFile(data + "/GlobalConfiguration.xml"), "older again");
    EXPECT_EQ(ZuTest::ReadFile(data + "/Style.cfg"), "mine");
    // Removing the older folder is what makes the copy happen once: the next request finds nothing
    // to copy.
    EXPECT_FALSE(std::filesystem::exists(old));

    // Asked again: nothing is copied again over later changes.
    ZuTest::WriteFile(data + "/GlobalConfiguration.xml", "changed");
    EXPECT_EQ(Utf8(ZuModule::GetDataPath("Quillstone Brisca")), data);
    EXPECT_EQ(ZuTest::ReadFile(data + "/GlobalConfiguration.xml"), "changed");
}
