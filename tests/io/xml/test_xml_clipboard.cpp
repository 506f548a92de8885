#include "../IoTestSupport.h"

#include "io/ZuClipboardStreams.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLClipboard.h"
#include "io/xml/ZuXMLItem.h"

#include <string>

using namespace ZuIoTest;

namespace {

uint32_t Format() { return ZuClipboard::RegisterFormat("Zu Test XML"); }

Bytes ClipboardBytes(uint32_t format) {
    ZuSharedBuffer b;
    ZuClipboard::GetData(format, b);
    return Bytes(b.Data(), b.Data() + b.Size());
}

void PutBytes(uint32_t format, const std::string& text) {
    ZuMemoryStream memory;
    memory.Write(text.data(), static_cast<int32_t>(text.size()));
    ZuClipboard::SetDataFromStream(format, memory);
}

// Names, attributes, texts and children, one line per item, indented by depth.
std::string Outline(const ZuXMLItem& item) {
    std::string out(static_cast<size_t>(item.GetDepth()), ' ');
    out += Utf8(item.Name());
    for (const ZuAttribute* a : item.GetAttributes()) out += " " + Utf8(a->name) + "=" + Utf8(a->value);
    if (!item.Text().IsEmpty()) out += " [" + Utf8(item.Text()) + "]";
    out += "\n";
    for (const ZuXMLItem* c : item.GetChildren()) out += Outline(*c);
    return out;
}

// Root "preset" with two children, the second holding one of its own.
void BuildTree(ZuXMLItem& root) {
    root.SetName("preset");
    root.SetAttribute("name", ZuString::FromUTF8("Gr\xc3\xbc\xc3\x9f" "e & <Co>"));
    root.SetAttribute("version", "3");
    auto* band = new ZuXMLItem("band", &root);
    band->SetAttribute("q", "0.707");
    band->SetText(ZuString::FromUTF8("first \xe6\x97\xa5 text"));
    auto* curve = new ZuXMLItem("curve", &root);
    auto* point = new ZuXMLItem("point", curve);
    point->SetAttribute("x", "1");
    point->SetText("\"quoted\"");
}

} // namespace

TEST(XmlClipboard, CopyPutsThePrettyUtf8FormAndPasteRebuildsTheTree) {
    ZuXMLItem source;
    BuildTree(source);
    source.CopyToClipboard(Format());

    ZuMemoryStream pretty;
    source.SaveToStream(pretty, false, "utf-8");
    const Bytes data = ClipboardBytes(Format());
    EXPECT_EQ(data, Content(pretty));
    EXPECT_EQ(Text(data).rfind("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<preset", 0), 0u);
    EXPECT_NE(Text(data).find("name=\"Gr\xc3\xbc\xc3\x9f" "e &amp; &lt;Co&gt;\""), std::string::npos);

    // Python's parser reads the same tree from the clipboard's bytes.
    const std::string parsed = Text(RunPython(
        "import sys, xml.etree.ElementTree as E\n"
        "def walk(e, d):\n"
        "    line = ' ' * d + e.tag + ''.join(' %s=%s' % (k, e.attrib[k]) for k in sorted(e.attrib))\n"
        "    if e.text and e.text.strip(): line += ' [' + e.text.strip() + ']'\n"
        "    sys.stdout.buffer.write((line + '\\n').encode('utf-8'))\n"
        "    for c in e: walk(c, d + 1)\n"
        "walk(E.parse(sys.stdin.buffer).getroot(), 0)\n",
        data));
    EXPECT_EQ(parsed, Outline(source));

    ZuXMLItem pasted;
    EXPECT_TRUE(pasted.PasteFromClipboard(Format()));
    EXPECT_EQ(Outline(pasted), Outline(source));
    ASSERT_EQ(pasted.GetChildCount(), 2);
    EXPECT_EQ(pasted.GetChild(1)->GetChild(0)->GetParent(), pasted.GetChild(1));
    EXPECT_EQ(pasted.GetChild(1)->GetChild(0)->GetDepth(), 2);
}

TEST(XmlClipboard, PasteIntoAChildKeepsItsPlaceInTheTree) {
    ZuXMLItem source;
    BuildTree(source);
    source.CopyToClipboard(Format());

    ZuXMLItem holder("holder");
    auto* slot = new ZuXMLItem("slot", &holder);
    auto* after = new ZuXMLItem("after", &holder);
    EXPECT_TRUE(slot->PasteFromClipboard(Format()));
    EXPECT_EQ(slot->GetParent(), &holder);
    EXPECT_EQ(slot->GetNext(), after);
    EXPECT_EQ(Utf8(slot->Name()), "preset");
    ASSERT_EQ(slot->GetChildCount(), 2);
    EXPECT_EQ(slot->GetChild(0)->GetDepth(), 2);
}

TEST(XmlClipboard, FailedPasteLeavesTheItemAsItWas) {
    ZuXMLItem before;
    BuildTree(before);
    const std::string outline = Outline(before);

    struct Case {
        const char* what;
        const char* data; // null: nothing under the format
        const char* message;
    };
    const Case cases[] = {
        {"no data of the format", nullptr, "No data present in clipboard."},
        {"plain text", "just words", "Text outside of any element."},
        {"a closing tag first", "</a>", "Invalid file contents. Invalid closing element name."},
        {"an unclosed document", "<a><b x=\"1\">text</b>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t format = c.data ? Format() : ZuClipboard::RegisterFormat("Zu Test XML Never Set");
        if (c.data) PutBytes(format, c.data);
        ZuXMLItem item;
        BuildTree(item);
        const auto [message, code] = Raised([&] { item.PasteFromClipboard(format); });
        if (c.message) EXPECT_EQ(message, c.message);
        else EXPECT_FALSE(message.empty());
        EXPECT_EQ(Outline(item), outline);
    }

    // Data without any markup reads no document: false, and nothing changes.
    PutBytes(Format(), "   \n\t ");
    ZuXMLItem item;
    BuildTree(item);
    EXPECT_FALSE(item.PasteFromClipboard(Format()));
    EXPECT_EQ(Outline(item), outline);
}

TEST(XmlClipboard, WholeDocumentsGoCompactAndComeBackOrRaise) {
    ZuXMLItem source;
    BuildTree(source);
    ZuClipboard::SetXml(Format(), source);
    ZuMemoryStream compact;
    source.SaveToStream(compact, true, "utf-8");
    const auto* data = static_cast<const uint8_t*>(compact.GetSharedBuffer().Data());
    EXPECT_EQ(ClipboardBytes(Format()), Bytes(data, data + compact.GetSize()));

    ZuXMLItem back("old");
    back.SetAttribute("stale", "1");
    ZuClipboard::GetXml(Format(), back);
    EXPECT_EQ(Outline(back), Outline(source));

    struct Case {
        const char* what;
        const char* data;
        const char* message;
    };
    const Case cases[] = {
        {"no data of the format", nullptr, "No data present in clipboard."},
        {"only blanks", "  \n ", "The XML does not contain any elements."},
        {"only a comment", "<!-- none -->", "The XML does not contain any elements."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const uint32_t format = c.data ? Format() : ZuClipboard::RegisterFormat("Zu Test XML Never Set");
        if (c.data) PutBytes(format, c.data);
        ZuXMLItem item;
        const auto [message, code] = Raised([&] { ZuClipboard::GetXml(format, item); });
        EXPECT_EQ(message, c.message);
    }
}
