// The mini edition in process, built over its switched framework objects: presets that Brisca's
// file saved (its state through zuhost, with side-chain, multi-parameter and upsampling keys)
// are listed for the host and applied from the shared preset file.

#include "dynamics/BriscaAudioEffectPlugin.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModuleEntry.h"
#include "plugin/ZuPluginProduct.h"
#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

using namespace ZuTest;

namespace {

// The quotes make the shell take a path as one word, spaces included. The text itself must hold no
// single quote, which would end the word early.
std::string Quote(const std::string& s) { return "'" + s + "'"; }

// Brisca's state with the given settings, as plain XML text of its root element.
std::string BriscaState(const TempDir& dir, const std::string& name, const std::string& sets) {
    const std::string chunk = dir.Path(name + ".state");
    // HOME and XDG_CONFIG_HOME are set for this one command, so the host keeps its files under the
    // temporary directory and the test's own environment is untouched. The sets go in as they are:
    // callers quote values with spaces themselves.
    RunCommand("HOME=" + Quote(dir.Path("home")) + " XDG_CONFIG_HOME=" + Quote(dir.Path("zuhost")) + " " +
               Quote(ZU_ZUHOST) + " " + Quote(ZU_FULL_VST2) + " --quiet " + sets + " --save-state " + Quote(chunk));
    // Bytes that zlib refuses are kept unchanged, so a compressed and a plain state both work. The
    // cut at '<settings' drops whatever stands before the root; a state without it raises an
    // exception in the script.
    return RunPython("import sys, zlib\n"
                     "d = open(sys.argv[1] if len(sys.argv) > 1 else '" + chunk + "', 'rb').read()\n"
                     "try:\n    d = zlib.decompress(d)\nexcept zlib.error:\n    pass\n"
                     "t = d.decode('utf-8')\n"
                     "sys.stdout.write(t[t.index('<settings'):])\n");
}

TEST(MiniPresets, BriscaPresetsAreListedAndApplied) {
    TempDir dir;
    // The directories must exist before the host runs with them and before the preset file is
    // written.
    RunCommand("mkdir -p " + Quote(dir.Path("config")) + " " + Quote(dir.Path("home")) + " " + Quote(dir.Path("zuhost")));
    // Input gain +6 dB, and processor 1 at 4 : 1 with a side-chain filter and upsampling set.
    std::string loud = BriscaState(dir, "loud", "--set 'Input gain=0.625'");
    // The ratio is given as the host's 0 to 1 value with five digits, hence the tolerance of 1e-3
    // when it is read back as 4.0.
    std::string filtered = BriscaState(dir, "filtered", "--set 'Ratio (Processor 1)=0.48795' --set 'Side-chain=1'");
    ASSERT_NE(loud.find("MultiParameters"), std::string::npos) << "Brisca's own state, with its multi-parameters";
    const std::string marker = "<settings ";
    // The keys go in while the root is still called settings; the renaming below removes the
    // marker this looks for.
    filtered.replace(filtered.find(marker), marker.size(), "<settings upsampling=\"8\" SideChainMinF=\"300\" ");
    loud.replace(0, std::string("<settings").size(), "<preset name=\"Loud\"");
    // The last closing tag is the root's, so the search runs from the end and no inner element can
    // be closed by mistake.
    loud.replace(loud.rfind("</settings>"), std::string("</settings>").size(), "</preset>");
    filtered.replace(0, std::string("<settings").size(), "<preset name=\"Filtered\"");
    filtered.replace(filtered.rfind("</settings>"), std::string("</settings>").size(), "</preset>");
    WriteFile(dir.Path("config") + "/Briscapresets.xml",
              "<?xml version=\"1.0\" encoding=\"utf-8\"?><Briscapresets>" + loud + filtered +
                  "<Directory Name=\"Folder\"><preset name=\"Inside\"/></Directory></Briscapresets>");
    // Set before the module and the instance exist, so the preset file is looked up in the
    // temporary directory from the start.
    setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
    ZuEnsureModule();

    std::unique_ptr<ZuAudioPlugin> made(CreatePluginInstance());
    auto* plugin = dynamic_cast<ZuQuillstoneAudioEffectPlugin*>(made.get());
    ASSERT_NE(plugin, nullptr);
    ASSERT_TRUE(plugin->IsCreated());
    EXPECT_EQ(Utf8(plugin->GetPresetManager().GetPresetsFileName()), "Briscapresets.xml");
    ZuList<ZuXMLItem*>& list = plugin->GetHostPresetList();
    // The file holds three presets, but "Inside" lies in a folder and is not counted here.
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(Utf8(list[0]->GetAttributeOrEmpty("name")), "Loud");
    EXPECT_EQ(Utf8(list[1]->GetAttributeOrEmpty("name")), "Filtered");

    plugin->SetSampleRate(48000);
    plugin->SetChannelCounts(2, 2);
    plugin->InitProcessing();
    auto* fx = dynamic_cast<BriscaAudioEffectPlugin*>(plugin->GetEffect());
    ASSERT_NE(fx, nullptr);
    using P = BriscaAudioEffectPlugin;
    EXPECT_EQ(fx->GetDescription().GetParameterCount(), 32);
    EXPECT_EQ(Utf8(fx->Record(P::GateThreshold).identifier), "gatethreshold");
    // The full product's name and the table's own index 18 lead to the same identifier, so a name
    // is not simply an index into this shorter table.
    EXPECT_EQ(Utf8(fx->GetDescription().parameters[18].identifier), "gatethreshold");

    // Stepping to the next preset applies "Filtered" (the manager starts at 0), then "Loud"
    // (presets in folders come after the root's).
    ZuAudioEffectPluginToAudioPluginAdapter& adapter = *plugin;
    adapter.OnPreviousNextPreset(1);
    EXPECT_NEAR(fx->Record(P::Ratio1).f.current, 4.0, 1e-3);
    EXPECT_TRUE(fx->Follower().SideChain.Enabled);
    EXPECT_DOUBLE_EQ(fx->Follower().SideChain.MinimalFrequency, 300.0);
    // The applied preset asks for upsampling 8, so a factor of 1 shows that the key had no effect.
    EXPECT_EQ(plugin->GetOversamplingFactor(), 1) << "the mini never oversamples";
    EXPECT_EQ(plugin->GetInputGroupCount(), 1);
    adapter.OnPreviousNextPreset(-1);
    EXPECT_NEAR(fx->Record(P::InputGain).f.current, 6.0, 1e-6);
    ZuXMLItem stored("settings");
    // Both presets have been applied by now, so a key of theirs that the edition had kept would
    // turn up in this fresh item.
    plugin->Store(ZuStoreContext{true, &stored});
    EXPECT_EQ(stored.FindSubItem("MultiParameters"), nullptr);
    EXPECT_EQ(stored.FindSubItem("ActivePreset"), nullptr);
    EXPECT_FALSE(stored.HasAttribute("upsampling"));
    // The variable belongs to the whole process and would otherwise outlast this test.
    unsetenv("XDG_CONFIG_HOME");
}

} // namespace
