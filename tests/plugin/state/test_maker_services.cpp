// The plug-in's ends of the maker's services: the exchange switch in the plug-in configuration
// and the manager's address, the addresses and multiplier the global configuration overrides,
// and a preset submission of the plug-in's own settings to a stand-in service on 127.0.0.1.

#include "plugin/state/ZuQuillstoneAudioEffectPlugin.h"

#include "module/config/ZuConfiguration.h"
#include "presets/exchange/ZuNoteSubmission.h"
#include "tests/plugin/support/ZuModuleTest.h"
#include "tests/plugin/support/ZuTestEffect.h"
#include "tests/support/ZuStringTestSupport.h"
#include "tests/support/ZuStandInServer.h"
#include "tests/support/ZuTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace ZuTest;

namespace {

using Plugin = ZuQuillstoneAudioEffectPlugin;

// Fixture for tests that write to the global configuration file on disk. SetGlobal changes one key
// at a time, and TearDown takes the three keys used here out again so that no override reaches the
// next test.
class MakerServices : public ZuModuleTest {
protected:
    // Uses EXPECT because a gtest ASSERT returns without a value and cannot stand in a function
    // that returns one. A plug-in that failed to create is therefore still handed back.
    static std::unique_ptr<Plugin> Make() {
        auto p = std::make_unique<Plugin>();
        p->Initialize("Brisca", "Maker", &ZuTestEffectEntry, 640, 480);
        EXPECT_TRUE(p->IsCreated());
        return p;
    }
    // Loads the stored configuration first and saves it whole, so keys other than the given one
    // survive. The directory is made beforehand because it may not exist on a fresh machine.
    static void SetGlobal(const char* key, const std::string& value) {
        RunCommand("mkdir -p \"$(dirname " + ShellQuote(Utf8(ZuGlobalConfiguration::GetFileName())) + ")\"");
        ZuXMLItem root("Configuration");
        ZuGlobalConfiguration::Load(root);
        // An empty value removes the key instead of storing an empty attribute, so the empty case
        // in SettingsFallBackToTheBuild tests a missing key.
        if (value.empty()) root.RemoveAttribute(key);
        else root.SetAttribute(key, FromUtf8(value));
        ZuGlobalConfiguration::Save(root);
    }
    void TearDown() override {
        for (const char* key : {"PresetExchangeServer", "SubmissionServer", "SubmissionCheckMultiplier"}) SetGlobal(key, "");
    }
};

TEST_F(MakerServices, SwitchWritesItsKeyAndTheAddress) {
    // Starts without a plug-in configuration file, otherwise a switch stored by an earlier run
    // would hide whether SetUpOnlineExchange writes the missing key.
    std::remove(Utf8(ZuPluginConfiguration::GetFileName()).c_str());
    auto p = Make();
    p->SetUpOnlineExchange();
    EXPECT_TRUE(p->GetPresetManager().exchangeAddress.IsEmpty());
    ZuXMLItem config;
    ZuPluginConfiguration::Load(config);
    EXPECT_EQ(Utf8(config.GetAttribute("OnlinePresetExchange", "missing")), "0") << "written when missing";

    SetGlobal("PresetExchangeServer", "127.0.0.1:8080");
    p->OnOnlinePresetExchangeChange(true);
    // The configured host and port get a scheme in front and the script name behind.
    // SubmissionURL, tested further down, adds only the script name.
    EXPECT_EQ(Utf8(p->GetPresetManager().exchangeAddress), "http://127.0.0.1:8080/zuonlinepresetexchange.php");
    // A plug-in made later finds it on.
    auto q = Make();
    q->SetUpOnlineExchange();
    EXPECT_EQ(Utf8(q->GetPresetManager().exchangeAddress), "http://127.0.0.1:8080/zuonlinepresetexchange.php");
    p->OnOnlinePresetExchangeChange(false);
    EXPECT_TRUE(p->GetPresetManager().exchangeAddress.IsEmpty());
    ZuPluginConfiguration::Load(config);
    EXPECT_EQ(Utf8(config.GetAttribute("OnlinePresetExchange", "missing")), "0");
}

TEST_F(MakerServices, SettingsFallBackToTheBuild) {
    const ZuExchangeSettings defaults = ZuExchangeSettings::Defaults();
    EXPECT_GT(defaults.checkCodeMultiplier, 0);
    EXPECT_GT(defaults.maxReplyBytes, 0);
    // Zero, a negative number, digits with a letter behind them and no key at all each give the
    // built-in multiplier; "12x" is not read as 12.
    for (const char* bad : {"0", "-3", "12x", ""}) {
        SetGlobal("SubmissionCheckMultiplier", bad);
        EXPECT_EQ(ZuExchangeSettings::Load().checkCodeMultiplier, defaults.checkCodeMultiplier) << bad;
    }
    SetGlobal("SubmissionCheckMultiplier", "31");
    EXPECT_EQ(ZuExchangeSettings::Load().checkCodeMultiplier, 31);
    SetGlobal("SubmissionServer", "127.0.0.1:9");
    EXPECT_EQ(Utf8(ZuExchangeSettings::Load().SubmissionURL()), "127.0.0.1:9/submitnoteprog.php");
}

TEST_F(MakerServices, PresetSubmissionCarriesThePluginSettings) {
    TempDir dir;
    StandInServer service({StandInServer::Reply{}}, dir);
    ASSERT_NE(service.Port(), 0);
    SetGlobal("SubmissionServer", "127.0.0.1:" + std::to_string(service.Port()));
    SetGlobal("SubmissionCheckMultiplier", "31");
    auto p = Make();
    // 0.625 is 5/8 and exact in binary, so the script can look for its text in the preset without
    // a tolerance.
    static_cast<ZuTestEffect*>(p->GetEffect())->Record(ZuTestEffect::Gain).f.current = 0.625;
    // The order of the two posts matters: the script reads request 0 as the preset and request 1
    // as the note.
    p->PostPreset(ZuSubmissionAuthor{"Ann", "", "", ""});
    p->PostNote("a@b.example", "hello");
    // The script gets the request directory on standard input and takes the form fields after the
    // first blank line of each request. The expected hash is the upper-case MD5 of a code and the
    // subject, with the email added for the note; the code is the UTC year times the multiplier
    // set above, for example 2025 * 31 = 62775. A failed assert ends the script before it prints
    // "ok", so the comparison fails.
    EXPECT_EQ(RunPython(R"PY(
import datetime, hashlib, os, sys, xml.etree.ElementTree as ET
from urllib.parse import parse_qsl
d = sys.stdin.read().strip()
def fields(i):
    raw = open(os.path.join(d, "request%d.bin" % i), "rb").read()
    return dict(parse_qsl(raw[raw.find(b"\n\n") + 2:].decode(), keep_blank_values=True))
code = str(datetime.datetime.now(datetime.timezone.utc).year * 31)
f = fields(0)
assert f["subject"] == "BRISCA (PRESET)" and f["hash"] == hashlib.md5((code + "BRISCA (PRESET)").encode()).hexdigest().upper()
doc = ET.fromstring(bytes.fromhex(f["attachementhex"]))
preset = doc.find("preset")
assert preset.get("name") == "TEST Ann" and len(preset.attrib) > 1, preset.attrib
assert "0.625" in ET.tostring(preset).decode(), ET.tostring(preset)
assert f["attachementname"].startswith("Briscapresets") and f["text"] == "TESTING PRESET\nName: Ann\n"
n = fields(1)
assert n["subject"] == "BRISCA (PROG)" and n["text"] == "hello" and n["email"] == "a@b.example"
assert n["hash"] == hashlib.md5((code + "BRISCA (PROG)a@b.example").encode()).hexdigest().upper()
print("ok")
)PY", service.Requests() + "\n"), "ok\n");
}

} // namespace
