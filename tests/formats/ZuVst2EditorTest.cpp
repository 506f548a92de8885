// The VST 2.4 editor object driven through the record's dispatcher, over a plug-in whose
// editor support records what reaches the editor: sizes per instance, attaching to the host's
// window, idle time, the keys the host caught, the host's resize and an unload with the editor
// still open.

#include "formats/vst2/ZuVst2Editor.h"

#include "ZuTestProduct.h"
#include "formats/common/ZuFormatInstances.h"
#include "module/ZuModuleEntry.h"
#include "plugin/host/ZuAudioPlugin.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

using namespace Vst2;

namespace {

// What the editor library would do, written down instead: each plug-in's editor is a token,
// its size is given per plug-in, keys and the lifecycle calls are logged.
class RecordingSupport : public ZuAudioPlugin::EditorSupport {
public:
    // In the cases below, kind 13 is a key going down, 14 a key going up and 15 a character. The
    // comparison operator lets whole key lists be checked with EXPECT_EQ.
    struct Key {
        int32_t kind, code;
        uint8_t modifiers;
        bool operator==(const Key& o) const { return kind == o.kind && code == o.code && modifiers == o.modifiers; }
    };
    // A plug-in without an entry here gets 400 by 300 from GetEditorSize.
    std::map<ZuAudioPlugin*, std::pair<int32_t, int32_t>> sizes;
    std::vector<std::string> log;
    std::vector<Key> keys;
    std::vector<uintptr_t> parents;
    // Modifier mask handed out as the window system's state, separate from the modifiers the host
    // passes with a key.
    uint8_t inputState = 0;
    bool refuse = false;
    int32_t pumps = 0;

    // A plug-in that already has an editor is refused and nothing is logged, so the number of
    // "create" entries equals the number of editors made. The token's address only has to be
    // non-null; this class never reads through it.
    bool CreateEditor(ZuAudioPlugin& plugin) override {
        if (refuse || plugin.GetEditor()) return false;
        plugin.SetEditor(reinterpret_cast<ZuAudioPlugin::ZuEditor*>(&token_));
        log.push_back("create");
        return true;
    }
    bool InitializeZuWindows(ZuAudioPlugin&) override { return true; }
    ZuAudioPlugin::ZuEditor* NewEditor(ZuAudioPlugin&, const ZuString&) override { return nullptr; }
    bool RecreateEditor(ZuAudioPlugin&) override { return false; }
    void DestroyEditor(ZuAudioPlugin& plugin) override {
        log.push_back("destroy");
        plugin.SetEditor(nullptr);
        plugin.SetEditorOpen(false);
    }
    // This sets the open flag just as AttachEditor does, so the flag alone does not tell whether a
    // host window was attached. The parents list and the "attach" entry do.
    void PrepareEditorSize(ZuAudioPlugin& plugin) override {
        log.push_back("prepare");
        plugin.SetEditorOpen(true);
    }
    bool ResizeEditor(ZuAudioPlugin&, int32_t, int32_t) override { return false; }
    void OpenEditor(ZuAudioPlugin&) override {}
    void CloseEditor(ZuAudioPlugin&) override {}
    void InvalidateEditor(ZuAudioPlugin&) override {}
    void RelayoutEditor(ZuAudioPlugin&) override {}
    void CreateAdapterEditor(ZuAudioPlugin&) override {}
    void ClearAdapterEditor(ZuAudioPlugin&) override {}
    void ReleaseEditorWindows(ZuAudioPlugin&) override {}
    bool GetEditorSize(ZuAudioPlugin& plugin, int32_t& width, int32_t& height) override {
        auto it = sizes.find(&plugin);
        width = it == sizes.end() ? 400 : it->second.first;
        height = it == sizes.end() ? 300 : it->second.second;
        return true;
    }
    // The parent is kept as a plain number and no window is touched, which is why the tests can
    // pass invented handles such as 5 or 9.
    bool AttachEditor(ZuAudioPlugin& plugin, uintptr_t parent) override {
        parents.push_back(parent);
        log.push_back("attach");
        plugin.SetEditorOpen(true);
        return true;
    }
    void DetachEditor(ZuAudioPlugin& plugin) override {
        log.push_back("detach");
        plugin.SetEditorOpen(false);
    }
    int32_t PumpEditor(ZuAudioPlugin&) override {
        ++pumps;
        return 0;
    }
    int32_t GetEditorEventDescriptors(ZuAudioPlugin&, int*, int32_t) override { return 0; }
    uint8_t GetEditorInputState(ZuAudioPlugin&) override { return inputState; }
    // Every key counts as used, so a 0 from the dispatcher in the key test means that no event got
    // this far.
    bool DispatchEditorKey(ZuAudioPlugin&, int32_t kind, int32_t code, uint8_t modifiers) override {
        keys.push_back({kind, code, modifiers});
        return true;
    }
    void RequestDesktopWindows(bool) override {}

private:
    int token_ = 0;
};

RecordingSupport* gSupport = nullptr;
// The host's reply to a resize request; 0 stands for a refusal. SetUp puts it back to 1 for each
// test.
VstIntPtr gSizeAnswer = 1;
// Width and height of each request, as they arrive in the callback's index and value arguments.
std::vector<std::pair<VstInt32, VstIntPtr>> gSizeCalls;

VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32 index, VstIntPtr value, void*, float) {
    if (opcode == audioMasterVersion) return 2400;
    if (opcode == audioMasterSizeWindow) {
        gSizeCalls.emplace_back(index, value);
        return gSizeAnswer;
    }
    return 0;
}

class Vst2Editor : public testing::Test {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
        previous_ = ZuAudioPlugin::GetEditorSupport();
        // The support is installed globally, so it has to be in place before a test opens an
        // effect. The earlier one is kept for TearDown to restore.
        ZuAudioPlugin::SetEditorSupport(&support_);
        gSupport = &support_;
        gSizeAnswer = 1;
        gSizeCalls.clear();
    }
    void TearDown() override {
        // Closing comes before the support is restored, because destroying an editor that still
        // exists calls back into support_. Each effClose also deletes its adapter, which the
        // instance count below confirms.
        for (AEffect* e : effects_) e->dispatcher(e, effClose, 0, 0, nullptr, 0.0f);
        ZuAudioPlugin::SetEditorSupport(previous_);
        gSupport = nullptr;
        EXPECT_EQ(ZuFormatInstanceCount(), 0);
    }
    // The module is set up before the product is created. The adapter is not deleted by the
    // caller: its record goes into effects_, and TearDown closes whatever is listed there.
    AEffect* Open() {
        ZuEnsureModule();
        auto* adapter = new ZuAudioPluginVSTAdapter(&Host, ZuTestProduct::Create(1), ZuTestProduct::kUniqueID);
        effects_.push_back(adapter->getAeffect());
        return adapter->getAeffect();
    }
    static ZuAudioPlugin* Plugin(AEffect* e) { return static_cast<ZuAudioPluginVSTAdapter*>(e->object)->GetPlugin(); }
    static VstIntPtr Call(AEffect* e, VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr,
                          float opt = 0.0f) {
        return e->dispatcher(e, opcode, index, value, ptr, opt);
    }
    // Returns null when the dispatcher answers 0. Otherwise the rectangle is the editor's own and
    // not a copy, so a pointer kept by a test shows any later change to it.
    static ERect* Rect(AEffect* e) {
        ERect* rect = reinterpret_cast<ERect*>(1);
        return Call(e, effEditGetRect, 0, 0, &rect) ? rect : nullptr;
    }

    ZuTest::TempDir dir_;
    RecordingSupport support_;
    ZuAudioPlugin::EditorSupport* previous_ = nullptr;
    std::vector<AEffect*> effects_;
};

TEST_F(Vst2Editor, GetRectBeforeOpenMakesTheEditorAndEachInstanceKeepsItsOwnRectangle) {
    AEffect* a = Open();
    AEffect* b = Open();
    EXPECT_TRUE(a->flags & effFlagsHasEditor);
    support_.sizes[Plugin(a)] = {640, 480};
    // Only the width is below the limit, so the test can show that the height of 200 is still
    // reported unchanged.
    support_.sizes[Plugin(b)] = {3, 200};
    ERect* ra = Rect(a);
    ASSERT_NE(ra, nullptr);
    EXPECT_EQ(support_.log, (std::vector<std::string>{"create", "prepare"}));
    EXPECT_EQ(ra->top, 0);
    EXPECT_EQ(ra->left, 0);
    EXPECT_EQ(ra->right, 640);
    EXPECT_EQ(ra->bottom, 480);
    ERect* rb = Rect(b);
    ASSERT_NE(rb, nullptr);
    EXPECT_NE(ra, rb) << "one rectangle per editor";
    EXPECT_EQ(rb->right, 0) << "3 pixels wide is reported as none";
    EXPECT_EQ(rb->bottom, 200);
    // The other instance's answer did not overwrite the first one's.
    EXPECT_EQ(ra->right, 640);
    EXPECT_EQ(ra->bottom, 480);
    // A second request makes no second editor.
    ASSERT_NE(Rect(a), nullptr);
    // Three requests over two instances give two editors, one each.
    EXPECT_EQ(std::count(support_.log.begin(), support_.log.end(), "create"), 2);
}

TEST_F(Vst2Editor, NoEditorMeansFalseAndAnUntouchedPointer) {
    support_.refuse = true;
    AEffect* e = Open();
    // Starting from a non-null marker shows that the failed call itself sets the pointer to null,
    // so a host that ignores the return value does not keep a stale address.
    ERect* rect = reinterpret_cast<ERect*>(1);
    EXPECT_EQ(Call(e, effEditGetRect, 0, 0, &rect), 0);
    EXPECT_EQ(rect, nullptr);
    int window = 0;
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, &window), 0);
    EXPECT_TRUE(support_.parents.empty());
    // Nothing to close, idle pumps all the same.
    EXPECT_EQ(Call(e, effEditClose), 0);
    EXPECT_EQ(Call(e, effEditIdle), 0);
    EXPECT_EQ(support_.pumps, 1);
    EXPECT_EQ(Call(e, effEditKeyDown, 'a'), 0);
}

TEST_F(Vst2Editor, OpenAttachesToTheHostWindowCloseDetachesAndIdlePumps) {
    AEffect* e = Open();
    const uintptr_t window = 0x3400007;
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(window)), 1);
    EXPECT_EQ(support_.parents, std::vector<uintptr_t>{window});
    EXPECT_TRUE(Plugin(e)->IsEditorOpen());
    for (int i = 0; i < 3; ++i) Call(e, effEditIdle);
    EXPECT_EQ(support_.pumps, 3);
    Call(e, effEditClose);
    EXPECT_FALSE(Plugin(e)->IsEditorOpen());
    // effEditOpen creates and prepares the editor by itself when no effEditGetRect came before it.
    // The absence of "destroy" shows that closing only detaches, which is what lets the reopening
    // below find the same editor.
    EXPECT_EQ(support_.log, (std::vector<std::string>{"create", "prepare", "attach", "detach"}));
    // Reopened: the same editor, attached again.
    EXPECT_EQ(Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(window + 1)), 1);
    EXPECT_EQ(std::count(support_.log.begin(), support_.log.end(), "create"), 1);
    EXPECT_EQ(support_.parents.back(), window + 1);
}

TEST_F(Vst2Editor, TheHostResizesItsWindowOnlyForAnOpenEditor) {
    AEffect* e = Open();
    // The resize is requested from the plug-in's side, through the adapter's base type, and
    // reaches Host as audioMasterSizeWindow.
    ZuAudioPluginAdapter* adapter = static_cast<ZuAudioPluginVSTAdapter*>(e->object);
    EXPECT_FALSE(adapter->ResizeEditor(500, 400)) << "no editor yet";
    Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{5}));
    EXPECT_TRUE(adapter->ResizeEditor(500, 400));
    ASSERT_EQ(gSizeCalls.size(), 1u);
    EXPECT_EQ(gSizeCalls[0], std::make_pair(VstInt32{500}, VstIntPtr{400}));
    gSizeAnswer = 0;
    EXPECT_FALSE(adapter->ResizeEditor(510, 410)) << "the host's refusal stands";
    Call(e, effEditClose);
    EXPECT_FALSE(adapter->ResizeEditor(520, 420));
    // Only the requests for 500 and 510 reached the host. The ones made before opening and after
    // closing were turned down without asking it.
    EXPECT_EQ(gSizeCalls.size(), 2u);
}

TEST_F(Vst2Editor, AnUnloadWithTheEditorOpenDetachesAndDestroysIt) {
    AEffect* e = Open();
    Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{9}));
    Call(e, effClose);
    // effClose has already deleted the adapter together with its record, so the list must be
    // emptied or TearDown would dispatch through a dangling pointer.
    effects_.clear();
    EXPECT_EQ(support_.log, (std::vector<std::string>{"create", "prepare", "attach", "detach", "destroy"}));
}

TEST_F(Vst2Editor, KeysBecomeCharacterAndKeyCodeEvents) {
    AEffect* e = Open();
    Call(e, effEditOpen, 0, 0, reinterpret_cast<void*>(uintptr_t{9}));
    using Key = RecordingSupport::Key;
    // Shift may come from the window system's state or from the host's own flags, and each case
    // sets the two separately. The expected list is ordered: where a key yields both, the
    // character event comes before the key code event.
    struct Case {
        const char* name;
        VstInt32 opcode;
        VstInt32 character;
        VstIntPtr virt;
        uint8_t state;     // the window system's
        float modifiers;   // the host's
        std::vector<Key> expected;
    };
    const uint8_t shift = 0x40;
    // The first two cases reach the same result from either source of Shift: 'a' becomes the
    // character 'A', followed by key code 65. Shifted digits and the virtual space give a
    // character only, while a release gives just the key code, 66 for 'b'. The last case shows the
    // host's Control flag arriving as 0x10.
    const Case cases[] = {
        {"a + Shift", effEditKeyDown, 'a', 0, shift, 0, {{15, 'A', shift}, {13, 65, shift}}},
        {"a + the host's Shift", effEditKeyDown, 'a', 0, 0, MODIFIER_SHIFT, {{15, 'A', shift}, {13, 65, shift}}},
        {"0 with virtual 11", effEditKeyDown, 0, 11, 0, 0, {{13, 37, 0}}},
        {"1 + Shift", effEditKeyDown, '1', 0, shift, 0, {{15, '!', shift}}},
        {"9 + Shift", effEditKeyDown, '9', 0, shift, 0, {{15, '(', shift}}},
        {"key up b", effEditKeyUp, 'b', 0, 0, 0, {{14, 66, 0}}},
        {"virtual space", effEditKeyDown, 0, 7, 0, 0, {{15, 32, 0}}},
        {"unknown virtual key", effEditKeyDown, 0, 99, 0, 0, {}},
        {"Ctrl from the host", effEditKeyDown, 0, 22, 0, MODIFIER_CONTROL, {{13, 46, 0x10}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        support_.keys.clear();
        // Set before the call because the modifier state is queried while the key is being
        // dispatched.
        support_.inputState = c.state;
        const VstIntPtr used = Call(e, c.opcode, c.character, c.virt, nullptr, c.modifiers);
        EXPECT_EQ(support_.keys, c.expected);
        // The host is told the key was used exactly when at least one event was expected, so an
        // unknown virtual key is left for the host to handle.
        EXPECT_EQ(used, c.expected.empty() ? 0 : 1);
    }
}

TEST(Vst2EditorKeys, VirtualKeysTranslateToTheToolkitsCodes) {
    // Several virtual keys may share a code: 4 and 19 both give 13, and 8 and 16 both give 34. A
    // result of 0 means there is no translation, as for 0 itself, for gaps such as 3 and 17, and
    // for 24, just past the last translated key.
    const std::pair<int32_t, int32_t> table[] = {{1, 8},   {2, 9},   {4, 13},  {19, 13}, {6, 27},  {7, 32},
                                                 {8, 34},  {16, 34}, {9, 35},  {10, 36}, {11, 37}, {12, 38},
                                                 {13, 39}, {14, 40}, {15, 33}, {18, 42}, {21, 45}, {22, 46},
                                                 {23, 47}, {0, 0},   {3, 0},   {17, 0},  {20, 0},  {24, 0}};
    for (const auto& [vst, code] : table) EXPECT_EQ(TranslateVSTVirtualKey(vst), code) << vst;
}

}  // namespace
