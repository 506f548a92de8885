// The attributes every control reads from its XML element, and where its help button stays.

#include "gui/control/ZuControl.h"

#include "core/ZuScopedAccess.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/xml/ZuXMLItem.h"

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr uint8_t kHelpButton = 8;

// Numbers are read as 64-bit decimal texts; fields keep the low 32 bits.
int32_t Integer(const ZuString& text) { return static_cast<int32_t>(static_cast<uint64_t>(text.ToInteger(10))); }

} // namespace

void ZuControl::LoadFromXml(ZuXMLItem* element) {
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    // Present attributes only: an absent one leaves the field or flag as it was.
    auto read = [&](const char* attribute, auto apply) {
        const ZuString key(attribute);
        if (element->HasAttribute(key)) apply(element->GetAttributeOrEmpty(key));
    };
    auto flag = [&](const char* attribute, int32_t bit) {
        read(attribute, [&](const ZuString& v) { SetFlag(bit, Integer(v) != 0); });
    };
    auto number = [&](const char* attribute, int32_t& field) {
        read(attribute, [&](const ZuString& v) { field = Integer(v); });
    };

    read("id", [&](const ZuString& v) { name = v; });
    read("visible", [&](const ZuString& v) { SetVisible(Integer(v) != 0); });
    read("controltype", [&](const ZuString& v) { SetControlType(ZuControlType::Parse(v)); });
    read("enabled", [&](const ZuString& v) { SetEnabled(Integer(v) != 0); });
    flag("tabstop", ZuControlFlag::TabStop);
    read("font", [&](const ZuString& v) { SetFont(ZuStdFont::Parse(v)); });
    number("posx", posx);
    number("posy", posy);
    number("sizex", sizex);
    number("sizey", sizey);
    number("minclientsizex", minimalClientWidth);
    number("minclientsizey", minimalClientHeight);
    flag("autodetectminimalsize", ZuControlFlag::DetectMinimalSize);
    flag("overlaycontrol", ZuControlFlag::Overlay);
    flag("adaptsize", ZuControlFlag::AdaptSize);
    flag("plastic", ZuControlFlag::Plastic);
    flag("plasticadaptsize", ZuControlFlag::PlasticAdaptSize);
    flag("collapsable", ZuControlFlag::Collapsable);
    read("collapsed", [&](const ZuString& v) { SetCollapsed(Integer(v) != 0); });
    number("layoutratiox", layoutRatioX);
    number("layoutratioy", layoutRatioY);
    number("layoutborderx", layoutBorderX);
    number("layoutbordery", layoutBorderY);
    read("clientlayout", [&](const ZuString& v) {
        if (Integer(v) != 0 && parent) parent->SetClientControl(this);
    });
    // An unknown placement raises, and loading stops here.
    read("layoutplacement", [&](const ZuString& v) { layoutPlacement = ZuAlignment::Parse(v); });
    flag("layoutsaveratio", ZuControlFlag::SaveLayoutRatio);
    read("caption", [&](const ZuString& v) { SetCaption(v, ZuCaptionType::Normal); });
    read("captiontype", [&](const ZuString& v) { SetCaptionType(ZuCaptionType::Parse(v)); });
    // Absent it counts as 1: every control asks for the help button, and UpdateHelpFlag takes
    // it away where there is no help.
    if (Integer(element->GetAttribute(ZuString("showhelp"), ZuString("1"))) != 0)
        SetCaptionFlags(static_cast<uint8_t>(captionFlags | kHelpButton));
    read("help", [&](const ZuString& v) { SetHelp(v); });
    flag("useparenthelp", ZuControlFlag::UseParentHelp);
    flag("closeonescape", ZuControlFlag::CloseOnEscape);
    flag("movetoscreencenter", ZuControlFlag::MoveToScreenCentre);
    flag("autosavestate", ZuControlFlag::AutoSaveState);
    flag("savewindowpos", ZuControlFlag::SaveWindowPosition);
    flag("savewindowsize", ZuControlFlag::SaveWindowSize);
    flag("enablesavestate", ZuControlFlag::EnableSaveState);
    flag("savesubcontrolstate", ZuControlFlag::SaveSubcontrolState);
    // The child elements become children of this control, in no layout of it.
    ZuXmlLoader::LoadChildren(this, element, false);
}

void ZuControl::UpdateHelpFlag() {
    ZuScopedAccess access(WindowLock(), W);
    if (!helpText.IsEmpty() || HasOwnHelp()) return;
    if (!GetFlag(ZuControlFlag::HelpContainer)) {
        for (ZuCaptionButton* button : captionButtons)
            if ((button->flags & 1) && !button->GetHelpText().IsEmpty()) return;
        for (ZuControl* child : children)
            if (child->GetFlag(ZuControlFlag::Visible) &&
                (child->GetFlag(ZuControlFlag::HelpContainer) || !child->helpText.IsEmpty()))
                return;
    }
    captionFlags = static_cast<uint8_t>(captionFlags & ~kHelpButton);
}
