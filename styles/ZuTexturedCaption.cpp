// The caption of window-like controls: the panel with the standard and the control's own
// buttons, rebuilt at every placement, and the title drawn over the caption image.

#include "styles/ZuTexturedCaption.h"

#include "core/ZuScopedAccess.h"
#include "core/ZuStringFormatter.h"
#include "graphics/draw/ZuDrawer.h"
#include "graphics/fonts/ZuFont.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentMeasure.h"

#include <algorithm>

namespace {

constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// Standard icons of the caption's buttons.
enum : int32_t { iClose = 16, iMaximize = 17, iMinimize = 19, iHelp = 20, iCollapse = 21 };

// Both edges belong to the rectangle, so x1 = 0 and x2 = 9 make a width of 10.
int32_t Width(const ZuRect& r) noexcept { return r.x2 - r.x1 + 1; }

// Works on its own copy, so the panel's rectangles passed in by PaintCaptionText stay as they are.
ZuRect Moved(ZuRect r, int32_t dx, int32_t dy) noexcept {
    r.x1 += dx;
    r.x2 += dx;
    r.y1 += dy;
    r.y2 += dy;
    return r;
}

// The title rectangle of a title w wide: centred over the whole caption when it stays clear
// of the buttons there, else centred in the space left of them.
ZuRect Centred(const ZuRect& full, const ZuRect& free, int32_t w) noexcept {
    // A title as wide as the caption or wider has nothing to centre and takes the whole free
    // space.
    if (w >= Width(full)) return free;
    // With full 0..199, free 0..149 and w = 60 the inset is 70 and the candidate 70..129 lies
    // within free. An odd remainder makes the rectangle one wider than the title: w = 61 gives the
    // inset 69 and 62 columns.
    const int32_t inFull = (Width(full) - w) / 2;
    const ZuRect candidate(full.x1 + inFull, full.y1, full.x2 - inFull, full.y2);
    if (candidate.x1 >= free.x1 && candidate.x2 <= free.x2 && candidate.y1 >= free.y1 && candidate.y2 <= free.y2)
        return candidate;
    // With the same rectangles and w = 120 the candidate 40..159 passes the free edge at 149, so
    // the title is centred in free instead: inset 15, 15..134.
    const int32_t inFree = (Width(free) - w) / 2;
    return ZuRect(free.x1 + inFree, free.y1, free.x2 - inFree, free.y2);
}

} // namespace

// --- The caption instance -------------------------------------------------------------------

ZuTexturedStyle::ControlCaptionInstance::ControlCaptionInstance(ZuControl* control, ZuTexturedStyle*) {
    panel = new ZuPanel(control, ZuString("CaptionPanel"), false);
    panel->SetFlag(ZuControlFlag::EnableSaveState, false);
    panel->SetFlag(ZuControlFlag::Overlay, true);
    panel->SetFlag(ZuControlFlag::Kept, true);
    // CreateCaptionButtons sets the panel's position and size by hand, so neither automatic sizing
    // nor the control's own layout may change them.
    panel->SetFlag(ZuControlFlag::AutoSize, false);
    panel->SetFlag(ZuControlFlag::InLayout, false);
    // Presses no button takes go on to the window, which moves by its caption.
    panel->SetFlag(ZuControlFlag::AcceptsInput, true);
    // Part of the control's frame: a control that disables its children (a group switched off)
    // keeps its caption buttons, its own switch among them, usable.
    panel->SetFlag(ZuControlFlag::FramePart, true);
    panel->leftDoubleClickEvent.Connect(control, &ZuControl::OnCaptionDoubleClick);
}

// The panel is not deleted here, being a child of the control; ReleaseControl deletes it before it
// clears the attachment that holds this instance.
ZuTexturedStyle::ControlCaptionInstance::~ControlCaptionInstance() = default;

// The button may still be null, which delete accepts.
ZuTexturedStyle::SpecialCaptionButtonTag::~SpecialCaptionButtonTag() { delete button; }

void ZuTexturedStyle::ControlCaptionInstance::AddButton(ZuButton*& slot, bool visible, ZuTexturedStyle*,
                                                        const ZuString& name, const ZuContent& content,
                                                        ZuControl* target, Handler left, Handler right,
                                                        bool separated, int32_t minimalWidth, int32_t minimalHeight) {
    // A slot stays null until its button is first shown, so code that uses a slot after this call
    // has to test it.
    if (!visible) {
        if (slot) slot->SetVisible(false);
        return;
    }
    // Added before the button is docked, so the gap lies between it and the buttons already
    // placed. The layouts made in this method are not kept in the instance; the next rebuild drops
    // them with RemoveAllLayouts.
    if (separated) new ZuLayoutOccupyBorder(panel, 0, 0, 8, 0);
    if (!slot) {
        // This branch runs once per slot. The handlers must be connected here and not at each
        // rebuild, or one click would call them several times. The minimal sizes and the name also
        // count only at this first call.
        slot = new ZuButton(panel, name, content);
        slot->SetControlType(ZuControlType::CaptionButton);
        slot->minimalClientWidth = minimalWidth;
        slot->minimalClientHeight = minimalHeight;
        slot->ApplyDefaultSize();
        slot->DetectMinimalSize();
        slot->layoutRatioX = 0;
        slot->SetFlag(ZuControlFlag::TabStop, false);
        slot->SetFlag(ZuControlFlag::GathersHelp, false);
        if (left) slot->clickEvent.Connect(target, left);
        if (right) slot->rightClickEvent.Connect(target, right);
    } else {
        slot->SetContent(content);
        slot->SetVisible(true);
    }
    (new ZuLayoutRight(panel))->Add(slot);
    // Counts the docked buttons only; CreateCaptionButtons uses the number to decide whether a
    // separator has anything to separate.
    ++buttonCount;
}

ZuTexturedStyle::ControlCaptionInstance* ZuTexturedStyle::GetCaptionInstance(const ZuControl* control) noexcept {
    return control ? dynamic_cast<ControlCaptionInstance*>(control->attachments.Find(kCaptionInstanceTag)) : nullptr;
}

void ZuTexturedStyle::UpdateCaption(ZuControl* control) {
    ZuBaseStyle::PrepareControl(control);
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    if (GetCaption(control->controlType, control->captionType)) {
        if (!instance) {
            instance = new ControlCaptionInstance(control, this);
            // The attachment owns the instance from here on, so it is freed by clearing the tag,
            // not by a delete.
            control->attachments.Set(kCaptionInstanceTag, ZuOwnedObject::Owned, instance);
        }
        CreateCaptionButtons(*instance, control);
    } else if (instance) {
        // GetCaption gave null, so this call ends in the early return that hides the panel. The
        // instance and its buttons stay and are used again if the control regains a caption look.
        CreateCaptionButtons(*instance, control);
    }
}

void ZuTexturedStyle::CreateCaptionButtons(ControlCaptionInstance& instance, ZuControl* c) {
    // The lock belongs to the root, so a control without a root passes null. It is held for the
    // whole rebuild, since the panel is without its layouts for part of it.
    ZuScopedAccess access(c->root ? c->root->lock : nullptr, W);
    ZuPanel* panel = instance.panel;
    const ZuStyleCaption* caption = GetCaption(c->controlType, c->captionType);
    if (c->captionType == ZuCaptionType::None || !caption) {
        panel->SetVisible(false);
        return;
    }
    // A collapsed control takes its collapsedWidth, unless that is 0; then the normal width
    // counts.
    const int32_t width = c->GetFlag(ZuControlFlag::Collapsed) && c->collapsedWidth ? c->collapsedWidth : c->sizex;
    panel->posx = caption->contentleftborder;
    panel->posy = caption->contenttopborder;
    // With a width of 300 and borders of 4 and 6 the panel is 290 wide. A control narrower than
    // its borders gives 0 and not a negative size.
    panel->sizex = std::max(0, width - caption->contentrightborder - caption->contentleftborder);
    panel->sizey = std::max(0, caption->imageheight - caption->contentbottomborder - caption->contenttopborder);
    // AddButton makes a new layout for each docked button, so without this the layouts of earlier
    // rebuilds would pile up and hold the same buttons again.
    panel->RemoveAllLayouts();
    instance.buttonCount = 0;

    const bool top = c->IsRoot();
    const uint8_t flags = c->captionFlags;
    // Maximizing changes both directions, so a control resizable in one direction gets no maximize
    // button.
    const bool resizable = c->GetFlag(ZuControlFlag::ResizableX) && c->GetFlag(ZuControlFlag::ResizableY);
    const bool collapsed = c->GetFlag(ZuControlFlag::Collapsed);
    auto icon = [](int32_t n) { return ZuContent::FromStdIcon(n, 0); };
    auto standard = [&](ZuButton*& slot, bool shown, const char* name, int32_t n,
                        ControlCaptionInstance::Handler left, ControlCaptionInstance::Handler right) {
        instance.AddButton(slot, shown, this, ZuString(name), icon(n), c, left, right, false, 0, 0);
    };
    // The order of these calls is the order on screen, from the right edge inwards, because each
    // button is docked at the right of what is left. A resizable, uncollapsed root with
    // captionFlags 0x0B (1 + 2 + 8), its own help and no collapse flag shows close, maximize and
    // help, counted from the right.
    standard(instance.closeButton, (flags & 1) && top, "Close", iClose, &ZuControl::OnCloseButton,
             &ZuControl::OnCloseButton);
    standard(instance.maximizeButton, (flags & 2) && top && !collapsed && resizable, "Maximize", iMaximize,
             &ZuControl::OnMaximizeButton, &ZuControl::OnMaximizeButton);
    // Shown pressed while the window is maximized; the same icon either way.
    if (ZuButton* b = instance.maximizeButton) {
        // The button is null as long as it has never been shown. Once made, it is kept up to date
        // here even while hidden.
        b->SetFlag(ZuButtonFlag::Switchable, true);
        b->SetSwitched(c->IsMaximized());
    }
    standard(instance.minimizeButton, (flags & 4) && top && c->CanMinimize(), "Minimize", iMinimize,
             &ZuControl::OnMinimizeButton, &ZuControl::OnMinimizeButton);
    // Collapsing depends on the control's own flag, not on captionFlags, and is open to controls
    // that are not roots.
    standard(instance.collapseButton, c->GetFlag(ZuControlFlag::Collapsable), "Collapse", iCollapse,
             &ZuControl::OnCollapseButton, &ZuControl::OnCollapseButton);
    // The one standard button whose right click has a handler of its own.
    standard(instance.helpButton, (flags & 8) && !c->GetFlag(ZuControlFlag::UseParentHelp), "Help", iHelp,
             &ZuControl::OnHelpButton, &ZuControl::OnHelpButtonRightClick);

    // Runs backwards because docking starts at the right: of three descriptors, number 2 is placed
    // first and rightmost, and the row reads 0, 1, 2 from left to right.
    for (int32_t i = c->captionButtons.Count() - 1; i >= 0; --i) {
        ZuCaptionButton* d = c->captionButtons[i];
        auto* tag = dynamic_cast<SpecialCaptionButtonTag*>(d->attachments.Find(kSpecialCaptionButtonTag));
        if (!tag) {
            // The tag stays on the descriptor between rebuilds and holds the slot, so AddButton
            // finds the button made earlier.
            tag = new SpecialCaptionButtonTag();
            d->attachments.Set(kSpecialCaptionButtonTag, ZuOwnedObject::Owned, tag);
        }
        // Bit 0x10 asks for a gap, which is left out for the first docked button, as there is no
        // neighbour to part it from.
        const bool separated = instance.buttonCount != 0 && (d->flags & 0x10);
        ZuStringFormatter name("Button{0}");
        name.AddInteger(i);
        instance.AddButton(tag->button, true, this, name.GetText(), d->content, c, &ZuControl::OnCaptionButton,
                           &ZuControl::OnCaptionButton, separated, d->minimalWidth, d->minimalHeight);
        ZuButton* b = tag->button;
        b->attachments.Clear(kCaptionButtonItemTag);
        // The button only points back to its descriptor. The descriptor's tag deletes the button,
        // so ownership in this direction too would form a circle.
        b->attachments.Set(kCaptionButtonItemTag, ZuOwnedObject::NotOwned, d);
        b->SetHelp(d->helpText);
        // AddButton has made the button visible; the descriptor's bits now decide. Flags of 0x23,
        // for example, give a visible (0x01), enabled (0x20) and switchable (0x02) button.
        b->SetVisible(d->flags & 0x01);
        b->SetEnabled(d->flags & 0x20);
        b->SetFlag(ZuButtonFlag::Switchable, d->flags & 0x02);
        // The bits 0x04 and 0x08 and the bound value have a meaning for switchable buttons only.
        if (d->flags & 0x02) {
            b->SetFlag(ZuButtonFlag::Unswitchable, d->flags & 0x04);
            if (d->flags & 0x08) b->SetSwitchedContent(d->GetSwitchedContent());
            else b->DisableSwitchedContent();
            if (d->switchedValue) b->BindSwitchedValue(ZuValueBinding<bool>::External(*d->switchedValue));
        }
    }
    panel->SetVisible(true);
}

void ZuTexturedStyle::ReleaseControl(ZuControl* control) {
    ControlCaptionInstance* instance = GetCaptionInstance(control);
    if (!instance) return;
    ZuScopedAccess access(control->root ? control->root->lock : nullptr, W);
    // Clearing a tag deletes its button, so this comes first, while the panel that is the button's
    // parent still exists.
    for (int32_t i = control->captionButtons.Count() - 1; i >= 0; --i)
        control->captionButtons[i]->attachments.Clear(kSpecialCaptionButtonTag);
    // The control may be in its destructor, whose children no longer leave its list.
    const int32_t at = control->children.Find(static_cast<ZuControl*>(instance->panel));
    if (at >= 0) control->children.RemoveAt(at);
    delete instance->panel;
    instance->panel = nullptr;
    // Destroys the instance, so nothing may use it after this line.
    control->attachments.Clear(kCaptionInstanceTag);
}

void ZuTexturedStyle::PaintCaptionText(ZuControl* c, ZuDrawer& drawer) {
    const ZuStyleCaption* caption = GetCaption(c->controlType, c->captionType);
    ControlCaptionInstance* instance = GetCaptionInstance(c);
    if (!caption || !instance || !instance->panel) return;
    const ZuPanel* p = instance->panel;
    // The text's offset moves it down only as far as the caption reaches: below it the
    // control's first row would cover the text's lower half.
    const int32_t bottom = GetCaptionHeight(c->controlType, c->captionType, c->GetFlag(ZuControlFlag::WindowBorder)) - 1;
    // With a caption bottom at 23, the panel at 3 and its client bottom at 17, the room is 3, and
    // a text offset of 5 moves the title by 3. A negative offset passes unchanged.
    const int32_t room = std::max(0, bottom - (p->posy + p->clientRect.y2));
    const int32_t dx = p->posx, dy = p->posy + std::min(caption->textoffset, room);
    // The panel's rectangles are relative to the panel; the shift brings them into the control's
    // coordinates, in which the title is drawn.
    const ZuRect free = Moved(p->clientRect, dx, dy);
    const ZuRect full = Moved(p->fullClientRect, dx, dy);

    uint8_t state = 0;
    c->GetDrawState(state);
    float factor = 1.0f;
    // The factors multiply, so states combine: 0.5 for focused and 1.5 for highlighted turn an
    // alpha of 200 into 150.
    if (!(state & ZuDrawState::Enabled)) factor = GetStateFactor(0);
    if (state & ZuDrawState::Focused) factor *= GetStateFactor(1);
    if (state & ZuDrawState::Highlighted) factor *= GetStateFactor(2);
    if (state & ZuDrawState::Pressed) factor *= GetStateFactor(3);
    ZuColor colour = caption->textcolor;
    const float a = factor * float(colour.A);
    // The negated test also sends a NaN to 0. The limits are needed before the cast, because
    // converting a float outside the range of uint8_t is undefined.
    colour.A = !(a > 0.0f) ? 0 : a >= 255.0f ? 255 : static_cast<uint8_t>(a);

    if (c->captionContent) {
        ZuContent content(c->GetCaptionContent());
        // The caption's font and colour are written into a private copy of the data, so the
        // control's own content keeps its settings.
        ZuContentData& data = content.MakePrivate();
        data.fontIndex = caption->font;
        data.textColorIndex = -1;
        data.textColor = colour.Value();
        // The state's fading is already part of the colour's alpha and must not be applied a
        // second time.
        data.textAlpha = 255;
        data.alignment = 1; // left, vertically centred
        ZuRect r = free;
        if (caption->centertext) {
            int32_t w = 0, h = 0;
            // Measured after the font was set, so that the width is that of the text as painted.
            ZuContentMeasure::MeasureSize(content, drawer, w, h);
            r = Centred(full, free, w);
        }
        ZuContentPainter::Paint(content, drawer, r);
        return;
    }
    const ZuString title = c->GetCaption();
    ZuFont* font = GetStdFont(caption->font);
    if (!font) return;
    ZuRect r = free;
    if (caption->centertext) r = Centred(full, free, font->GetTextWidth(title));
    drawer.AlignedTextOut(font, r.x1, r.y1, r.x2, r.y2, title, 0x18, colour, caption->textop);
}
