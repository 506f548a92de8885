// Arbitrary XML through the item views' creators, then a second document as their saved state.
// The input is split at its first zero byte: the element, then the state. Only the library's
// own errors may come out; whatever loaded must answer its queries, take input, save its state
// and be destroyed.
#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "gui/control/ZuControl.h"
#include "gui/lists/ZuListBox.h"
#include "gui/menus/ZuMenu.h"
#include "gui/menus/ZuMenuBar.h"
#include "gui/trees/ZuTreeControl.h"
#include "gui/xml/ZuXmlLoader.h"
#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLItem.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

namespace {

// Gives null both when the load reports failure and when it throws. The caller ends the run on a
// null element, but treats a null state as having none to load.
std::unique_ptr<ZuXMLItem> Parse(const uint8_t* data, size_t size) {
    auto item = std::make_unique<ZuXMLItem>();
    ZuMemoryStream in;
    in.AttachBuffer(data, static_cast<int32_t>(size));
    try {
        if (!item->LoadFromStream(in)) return nullptr;
    } catch (const ZuException&) {
        return nullptr;
    }
    return item;
}

// Shared by list boxes and the menus a bar opens. All sizes, keys and positions come from shape,
// so an input replays the same way.
template <typename L>
void Exercise(L& list, uint32_t shape) {
    // Nine bits each, less 8, give -8 to 503. A shape of 0 makes both -8, so the client rectangle
    // ends at -7, before its start at 2, and the view must bear that.
    const int32_t w = static_cast<int32_t>(shape & 0x1FF) - 8, h = static_cast<int32_t>((shape >> 9) & 0x1FF) - 8;
    list.sizex = w + 4;
    list.sizey = h + 4;
    list.clientRect = list.clientClipRect = ZuRect(2, 2, w + 1, h + 1);
    list.Update();
    int64_t sink = 0;
    for (int32_t y = -30; y < h + 30; y += 7) sink += list.HitTest(w / 2, y);
    // Starts at -1 and runs up to the count itself, so the index just outside each end is asked
    // for too.
    for (int32_t i = -1; i <= list.GetItemCount(); ++i) {
        const ZuRect r = list.GetItemRect(i);
        const ZuRect b = list.GetCheckBoxRect(i);
        sink += r.x1 + r.y2 + b.x2;
    }
    static const int32_t keys[] = {0x28, 0x22, 0x27, 0x0D, 0x26, 0x21, 0x25, 0x23, 0x24, 0x41};
    for (int32_t k = 0; k < 10; ++k) {
        ZuSystemEvent e;
        e.kind = ZuSystemEvent::KeyPressed;
        // The shift binds before the exclusive or. With shape >> 18 equal to 0 the keys come in
        // table order; with 8 the indexes run 8, 9, 0, 1, 2, 3, 4, 5, 0, 1, so some repeat and
        // others are left out.
        e.code = keys[(shape >> 18 ^ static_cast<uint32_t>(k)) % 10];
        e.modifiers = static_cast<uint8_t>((shape >> (k % 8)) & 0x50);
        list.OnEvent(e);
    }
    for (int32_t k = 0; k < 6; ++k) {
        ZuSystemEvent e;
        e.kind =
            k % 3 == 0 ? ZuSystemEvent::LeftPress : (k % 3 == 1 ? ZuSystemEvent::Move : ZuSystemEvent::LeftRelease);
        // As w is at least -8, the divisor is at least 12 and never zero. Positions run from -10
        // to w + 9, so presses and moves also land outside the view.
        e.x = static_cast<int32_t>((shape * (k + 3)) % static_cast<uint32_t>(w + 20)) - 10;
        e.y = static_cast<int32_t>((shape >> 7) * (k + 5) % static_cast<uint32_t>(h + 20)) - 10;
        e.modifiers = static_cast<uint8_t>(shape >> 25 & 0x50);
        list.OnEvent(e);
    }
    ZuSystemEvent wheel;
    wheel.kind = ZuSystemEvent::Wheel;
    wheel.wheelDelta = static_cast<int32_t>(shape % 481) - 240;
    list.OnEvent(wheel);
    // The volatile store makes the sum count as used, so the optimiser cannot drop the queries
    // that feed it.
    volatile int64_t kept = sink;
    (void)kept;
}

// The bar's keys and clicks open its menus; each open chain then takes the list's input.
void ExerciseBar(ZuMenuBar& bar, uint32_t shape) {
    int32_t w = 0, h = 0;
    bar.GetContentSize(w, h);
    // Between 0 and 63 pixels wider than the content asks for. The size and rectangles are set
    // before UpdatePlacement, and the entry rectangles are read after it.
    bar.sizex = w + static_cast<int32_t>(shape & 0x3F);
    bar.sizey = h;
    bar.clientRect = bar.clientClipRect = ZuRect(0, 0, bar.sizex - 1, bar.sizey - 1);
    bar.UpdatePlacement();
    for (int32_t i = -1; i <= bar.EntryCount(); ++i) {
        const ZuRect r = bar.GetEntryRect(i);
        ZuSystemEvent e;
        // For i = -1 the mask gives 7, which keeps the shift count from being negative.
        e.kind = (shape >> (i & 7)) & 1 ? ZuSystemEvent::LeftPress : ZuSystemEvent::Move;
        e.x = (r.x1 + r.x2) / 2;
        e.y = (r.y1 + r.y2) / 2;
        bar.OnEvent(e);
        e.kind = ZuSystemEvent::LeftRelease;
        bar.OnEvent(e);
        // Every entry is looked at after each click, not just the one clicked. The next
        // openSubmenu is read after Exercise returns, so a submenu opened or closed by that input
        // changes how far the walk goes.
        for (int32_t k = 0; k < bar.EntryCount(); ++k)
            if (ZuMenu* m = bar.entries[k]->menu)
                for (ZuMenu* open = m; open && open->IsShown(); open = static_cast<ZuMenu*>(open->openSubmenu))
                    Exercise(*open, shape * static_cast<uint32_t>(i + 3));
        static const int32_t keys[] = {0x27, 0x25, 0x0D, 0x1B, 0x28};
        ZuSystemEvent key;
        key.kind = ZuSystemEvent::KeyPressed;
        key.code = keys[(shape >> 11 ^ static_cast<uint32_t>(i + 1)) % 5];
        bar.OnEvent(key);
    }
}

void ExerciseTree(ZuTreeControl& tree, uint32_t shape) {
    const int32_t w = static_cast<int32_t>(shape & 0x1FF) - 8, h = static_cast<int32_t>((shape >> 9) & 0x1FF) - 8;
    tree.sizex = w + 4;
    tree.sizey = h + 4;
    tree.clientRect = tree.clientClipRect = ZuRect(2, 2, w + 1, h + 1);
    tree.Update();
    int64_t sink = 0;
    for (int32_t y = -30; y < h + 30; y += 7) {
        // Only whether an item was found is added up; the pointer is not followed.
        sink += tree.GetItemAtY(y) != nullptr;
        sink += tree.HitTestCheckBox(w / 3, y) != nullptr;
        sink += tree.HitTestCross(w / 5, y) != nullptr;
    }
    static const int32_t keys[] = {0x28, 0x22, 0x20, 0x0D, 0x26, 0x21, 0x25, 0x23, 0x24, 0x41};
    for (int32_t k = 0; k < 10; ++k) {
        ZuSystemEvent e;
        e.kind = ZuSystemEvent::KeyPressed;
        e.code = keys[(shape >> 18 ^ static_cast<uint32_t>(k)) % 10];
        tree.OnEvent(e);
    }
    for (int32_t k = 0; k < 6; ++k) {
        ZuSystemEvent e;
        e.kind = k % 2 == 0 ? ZuSystemEvent::LeftPress : ZuSystemEvent::LeftDoubleClick;
        e.x = static_cast<int32_t>((shape * (k + 3)) % static_cast<uint32_t>(w + 20)) - 10;
        e.y = static_cast<int32_t>((shape >> 7) * (k + 5) % static_cast<uint32_t>(h + 20)) - 10;
        tree.OnEvent(e);
    }
    ZuSystemEvent wheel;
    wheel.kind = ZuSystemEvent::Wheel;
    wheel.wheelDelta = static_cast<int32_t>(shape % 481) - 240;
    tree.OnEvent(wheel);
    volatile int64_t kept = sink;
    (void)kept;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4 || size > (1 << 16)) return 0;
    uint32_t shape;
    // Copied out rather than read through a cast, since data need not be aligned for a uint32_t.
    std::memcpy(&shape, data, 4);
    data += 4;
    size -= 4;
    const uint8_t* zero = static_cast<const uint8_t*>(std::memchr(data, 0, size));
    // With "<a/>", a zero and "<b/>" left, size is 9 and first is 4, so the state gets 9 - 4 - 1 =
    // 4 bytes. Later zero bytes stay in the state; without any, there is no state at all.
    const size_t first = zero ? static_cast<size_t>(zero - data) : size;
    std::unique_ptr<ZuXMLItem> element = Parse(data, first);
    if (!element) return 0;
    std::unique_ptr<ZuXMLItem> state = zero ? Parse(zero + 1, size - first - 1) : nullptr;
    {
        ZuControl parent(nullptr, ZuString("parent"));
        try {
            // Only the item views: other elements have fuzz targets of their own.
            const ZuControl::ZuXmlLoader::Creator* creator = ZuControl::ZuXmlLoader::FindCreator(element.get());
            if (!creator || (!element->Name().EqualsNoCase(ZuString("listbox")) &&
                             !element->Name().EqualsNoCase(ZuString("menubar")) &&
                             !element->Name().EqualsNoCase(ZuString("treecontrol"))))
                return 0;
            // If this throws, the children already attached to the parent are still exercised
            // below.
            creator->Create(&parent, element.get(), false);
        } catch (const ZuException&) {}
        for (int32_t i = 0; i < parent.ChildCount(); ++i) {
            if (auto* bar = dynamic_cast<ZuMenuBar*>(parent.Child(i))) {
                try {
                    ExerciseBar(*bar, shape);
                } catch (const ZuException&) {}
                continue;
            }
            auto* tree = dynamic_cast<ZuTreeControl*>(parent.Child(i));
            if (!tree) continue;
            try {
                // The foreign state goes in first, so the input acts on whatever it left behind;
                // then the tree must read back the state it saved itself.
                if (state) tree->LoadState(state.get());
                ExerciseTree(*tree, shape);
                ZuXMLItem saved(ZuString("state"), nullptr);
                tree->SaveState(&saved);
                tree->LoadState(&saved);
                ZuXMLItem help(ZuString("help"), nullptr);
                tree->GetHelp(&help);
            } catch (const ZuException&) {}
        }
        // List boxes take a second pass, after every bar and tree has had its input.
        for (int32_t i = 0; i < parent.ChildCount(); ++i) {
            auto* list = dynamic_cast<ZuListBox*>(parent.Child(i));
            if (!list) continue;
            try {
                if (state) list->LoadState(state.get());
                Exercise(*list, shape);
                ZuXMLItem saved(ZuString("state"), nullptr);
                list->SaveState(&saved);
                list->LoadState(&saved);
                ZuXMLItem help(ZuString("help"), nullptr);
                list->GetHelp(&help);
            } catch (const ZuException&) {}
        }
    }
    // The parent has left its scope by now, so events still queued by the views run without it.
    ZuEventProcessor::Global().Process();
    return 0;
}
