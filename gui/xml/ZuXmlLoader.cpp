/*
 * Keeps the table that turns XML element names into controls and layouts, and walks element trees
 * with it. A name is hashed to one of 32 buckets and found there by binary search; the creator
 * found builds the object, and layout creators call LoadChildren again for what lies inside them.
 * The public entry points that consult the table go through RegisterAll first, so the built-in
 * names are present before any lookup, addition or count. Value types are passed on to
 * ZuValueCreators, which has its own table.
 */
#include "gui/xml/ZuXmlLoader.h"

#include "gui/layouts/ZuLayoutClient.h"
#include "gui/layouts/ZuLayoutCorner.h"
#include "gui/layouts/ZuLayoutGrid.h"
#include "gui/layouts/ZuLayoutOccupyBorder.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/layouts/ZuLayoutSwitch.h"
#include "gui/lists/ZuListBox.h"
#include "gui/trees/ZuTreeControl.h"
#include "gui/menus/ZuMenuBar.h"
#include "gui/widgets/ZuContentControls.h"
#include "gui/widgets/buttons/ZuButton.h"
#include "gui/widgets/buttons/ZuCheckBox.h"
#include "gui/widgets/color/ZuColorButton.h"
#include "gui/widgets/color/ZuColorEditor.h"
#include "gui/widgets/combo/ZuComboEdit.h"
#include "gui/widgets/edit/ZuEdit.h"
#include "gui/widgets/edit/ZuVector2DEditor.h"
#include "gui/widgets/scroll/ZuScrollBar.h"
#include "gui/widgets/scroll/ZuZoomer.h"
#include "gui/widgets/tabs/ZuSplitter.h"
#include "gui/widgets/tabs/ZuTabSet.h"
#include "gui/widgets/value/ZuRotator.h"
#include "gui/widgets/value/ZuSwitcher.h"
#include "gui/widgets/value/ZuTracker.h"
#include "io/xml/ZuXMLItem.h"

#include <mutex>

using Loader = ZuControl::ZuXmlLoader;

namespace {

// Insert and Find must share this order, or the binary search would miss entries. It ignores case,
// as the hash behind BucketOf does, so "Edit" and "edit" meet in the same bucket.
int32_t CompareNames(const ZuString& a, const ZuString& b) noexcept { return ZuString::CompareNoCase(a, b); }

struct Registry {
    Loader::Bucket elements[Loader::kElementBuckets];
    int32_t elementCount = 0;

    void Add(Loader::Creator* creator) {
        // The count rises only after the insertion, so an insertion that throws leaves it
        // unchanged.
        elements[Loader::BucketOf(creator->name)].Insert(creator);
        ++elementCount;
    }
};

// Lives until the process ends; its destructor deletes the creators.
Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

std::once_flag registered;

// The class is fixed by the template argument, so a control needs nothing but its element name
// here.
template <typename T>
Loader::Creator* NewControl(const char* name) {
    return new Loader::Control<T>(name);
}

// Layout constructors differ in their arguments, so each layout brings a function that makes it;
// the lambdas below capture nothing and so convert to plain function pointers.
template <typename T>
Loader::Creator* NewLayout(const char* name, T* (*make)(ZuControl*)) {
    return new Loader::Layout<T>(name, make);
}

// A new element name needs one line here. The order of the lines does not affect lookups, since
// each bucket sorts its own entries.
void Register(Registry& r) {
    // Layouts, in this order.
    r.Add(NewLayout<ZuLayoutGrid>("grid", [](ZuControl* o) { return new ZuLayoutGrid(o, 1, 0); }));
    r.Add(NewLayout<ZuLayoutTop>("top", [](ZuControl* o) { return new ZuLayoutTop(o); }));
    r.Add(NewLayout<ZuLayoutLeft>("left", [](ZuControl* o) { return new ZuLayoutLeft(o); }));
    r.Add(NewLayout<ZuLayoutRight>("right", [](ZuControl* o) { return new ZuLayoutRight(o); }));
    r.Add(NewLayout<ZuLayoutBottom>("bottom", [](ZuControl* o) { return new ZuLayoutBottom(o); }));
    r.Add(NewLayout<ZuLayoutCorner>("corner", [](ZuControl* o) { return new ZuLayoutCorner(o); }));
    r.Add(NewLayout<ZuLayoutVertical>("vertical", [](ZuControl* o) { return new ZuLayoutVertical(o); }));
    r.Add(NewLayout<ZuLayoutHorizontal>("horizontal", [](ZuControl* o) { return new ZuLayoutHorizontal(o); }));
    // The element name differs from the class here: "overlay" builds a ZuLayoutSwitch.
    r.Add(NewLayout<ZuLayoutSwitch>("overlay", [](ZuControl* o) { return new ZuLayoutSwitch(o); }));
    r.Add(NewLayout<ZuLayoutOccupyBorder>("occupyborder",
                                          [](ZuControl* o) { return new ZuLayoutOccupyBorder(o, 0, 0, 0, 0); }));
    // Controls. Each widget class brings its own creator with it.
    r.Add(NewControl<ZuControl>("control"));
    r.Add(NewControl<ZuStatic>("static"));
    r.Add(NewControl<ZuStaticMultiLine>("multilinestatic"));
    r.Add(NewControl<ZuPanel>("panel"));
    r.Add(NewControl<ZuContainer>("container"));
    r.Add(NewControl<ZuProgressBar>("progressbar"));
    // Buttons and check boxes.
    r.Add(NewControl<ZuButton>("button"));
    r.Add(NewControl<ZuRepeaterButton>("repeaterbutton"));
    r.Add(NewControl<ZuCheckBox>("checkbox"));
    // Scroll bars, the zoomer, the edits and the vector editor.
    r.Add(NewControl<ZuScrollBar>("scrollbar"));
    r.Add(NewControl<ZuZoomer>("zoomer"));
    r.Add(NewControl<ZuEdit>("edit"));
    r.Add(NewControl<ZuMultiLineEdit>("multilineedit"));
    r.Add(NewControl<ZuComboEdit>("comboedit"));
    r.Add(NewControl<ZuColorEditor>("coloreditor"));
    r.Add(NewControl<ZuColorSelectButton>("colorselectbutton"));
    r.Add(NewControl<ZuVector2DEditor>("vector2deditor"));
    // Value controls, tab set and splitter.
    r.Add(NewControl<ZuTracker>("tracker"));
    r.Add(NewControl<ZuRotator>("rotator"));
    r.Add(NewControl<ZuKnob>("knob"));
    r.Add(NewControl<ZuSwitcher>("switcher"));
    r.Add(NewControl<ZuTabSet>("tabset"));
    r.Add(NewControl<ZuSplitter>("splitter"));
    r.Add(NewControl<ZuListBox>("listbox"));
    r.Add(NewControl<ZuTreeControl>("treecontrol"));
    r.Add(NewControl<ZuMenuBar>("menubar"));
}

} // namespace

Loader::Bucket::~Bucket() {
    for (Creator* creator : creators_) delete creator;
}

// Takes ownership at once. The scan stops at the first name that is not smaller, so in a bucket
// holding "a" and "c" a new "b" goes to index 1, and a name equal to one already there goes in
// front of it.
void Loader::Bucket::Insert(Creator* creator) {
    int32_t i = 0;
    while (i < creators_.Count() && CompareNames(creators_[i]->name, creator->name) < 0) ++i;
    try {
        creators_.InsertAt(i, creator);
    } catch (...) {
        // The bucket did not take the creator, so it is freed here; the caller must not delete it
        // after a failure.
        delete creator;
        throw;
    }
}

// Halves the range until the name is met. With three entries it first tries index 1, then 0 or 2.
// In an empty bucket high starts at -1, so the loop is skipped and the result is null.
const Loader::Creator* Loader::Bucket::Find(const ZuString& name) const {
    int32_t low = 0, high = creators_.Count() - 1;
    while (low <= high) {
        const int32_t mid = low + (high - low) / 2;
        const int32_t order = CompareNames(creators_[mid]->name, name);
        if (order == 0) return creators_[mid];
        if (order < 0) low = mid + 1;
        else high = mid - 1;
    }
    return nullptr;
}

void Loader::RegisterAll() {
    // Threads arriving during the first fill wait here until it is complete, so none sees a
    // half-filled table.
    std::call_once(registered, [] { Register(TheRegistry()); });
    // Runs on every call, outside the once flag.
    ZuValueCreators::RegisterAll();
}

const Loader::Creator* Loader::FindCreator(const ZuString& name) {
    RegisterAll();
    return TheRegistry().elements[BucketOf(name)].Find(name);
}

const Loader::Creator* Loader::FindCreator(const ZuXMLItem* element) {
    // A null element counts as an unknown name.
    return element ? FindCreator(element->Name()) : nullptr;
}

// The item must not be null. A missing "type" raises, while an unknown one gives null, so callers
// have to check the result.
ZuValue* Loader::CreateValue(ZuXMLItem* item) {
    RegisterAll();
    const ZuString type = item->GetRequiredAttribute(ZuString("type"));
    const ValueCreator* creator = ZuValueCreators::Find(type);
    return creator ? creator->Create(*item) : nullptr;
}

// Recursion runs through the creators: Layout::Create calls back here with add set to true, so
// controls inside a layout element join that layout. A null control or element loads nothing.
void Loader::LoadChildren(ZuControl* control, ZuXMLItem* element, bool add) {
    if (!control || !element) return;
    for (int32_t i = 0; i < element->GetChildCount(); ++i) {
        ZuXMLItem* child = element->GetChild(i);
        if (const Creator* creator = FindCreator(child)) creator->Create(control, child, add);
    }
}

void Loader::AddCreator(Creator* creator) {
    // The built-in creators go in first, whoever calls first.
    RegisterAll();
    static std::mutex adding;
    // Keeps two additions from changing a bucket and the count at the same time.
    std::lock_guard<std::mutex> hold(adding);
    TheRegistry().Add(creator);
}

// Counts creators, not distinct names: 36 after the built-in fill, plus one for each AddCreator.
int32_t Loader::ElementCreatorCount() {
    RegisterAll();
    return TheRegistry().elementCount;
}

// Asks the value subsystem's table, which AddCreator here does not change.
int32_t Loader::ValueCreatorCount() {
    RegisterAll();
    return ZuValueCreators::Count();
}
