#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "gui/control/ZuControl.h"
#include "gui/layouts/ZuLayout.h"
#include "values/creator/ZuValueCreators.h"

#include <cstdint>

class ZuValue;
class ZuXMLItem;

// The process-wide registry of what XML descriptions may contain: element names of layouts
// and controls, and the value types a value control's "type" names. Names match in any ASCII
// case. Filled once, at the first lookup; never emptied while the process runs.
class ZuControl::ZuXmlLoader {
public:
    class Creator {
    public:
        explicit Creator(const char* creatorName) : name(creatorName) {}
        virtual ~Creator() = default;
        Creator(const Creator&) = delete;
        Creator& operator=(const Creator&) = delete;
        // Builds the element's control or layout below parent. add: the new control joins the
        // parent's newest layout (the loader passes it from inside a layout element).
        virtual void Create(ZuControl* parent, ZuXMLItem* element, bool add) const = 0;
        ZuString name;
    };

    // A layout of class T built on the owner: its attributes, then its child elements become
    // the owner's children held by it.
    template <typename T>
    class Layout : public Creator {
    public:
        using Make = T* (*)(ZuControl* owner);
        Layout(const char* creatorName, Make make) : Creator(creatorName), make_(make) {}
        void Create(ZuControl* owner, ZuXMLItem* element, bool add) const override;

    private:
        Make make_;
    };

    // A control of class T built with its parent and an empty name.
    template <typename T>
    class Control : public Creator {
    public:
        using Creator::Creator;
        void Create(ZuControl* parent, ZuXMLItem* element, bool add) const override;
    };

    // The value creators are the value subsystem's own, one table for both.
    using ValueCreator = ZuValueCreator;
    template <typename T>
    using Value = ZuValueCreatorT<T>;

    // Creators sorted by name, ASCII case ignored (equal names: the later first).
    class Bucket {
    public:
        ~Bucket();
        void Insert(Creator* creator);
        const Creator* Find(const ZuString& name) const;
        int32_t Count() const noexcept { return creators_.Count(); }

    private:
        ZuList<Creator*, 2> creators_;
    };

    static constexpr int32_t kElementBuckets = 32;

    // Fills the registry once (thread-safe); every lookup calls it first.
    static void RegisterAll();
    // The creator of the element's name, or null.
    static const Creator* FindCreator(const ZuXMLItem* element);
    static const Creator* FindCreator(const ZuString& name);
    // A new value (the caller owns it) for the item's required "type"; null for a type
    // nobody registered. Raises "Could not find required attribute (type)." without one.
    static ZuValue* CreateValue(ZuXMLItem* item);
    // Builds every registered child element of element below control, in document order;
    // elements of unknown names are skipped with everything inside them.
    static void LoadChildren(ZuControl* control, ZuXMLItem* element, bool add);
    static int32_t ElementCreatorCount();
    // Adds (and owns) the creator of a library above the toolkit; its element names may be
    // looked up from then on.
    static void AddCreator(Creator* creator);
    static int32_t ValueCreatorCount();
    // The bucket of a name: the low five bits of its case-folding hash.
    static int32_t BucketOf(const ZuString& name) noexcept { return name.Hash() & (kElementBuckets - 1); }
};

template <typename T>
void ZuControl::ZuXmlLoader::Layout<T>::Create(ZuControl* owner, ZuXMLItem* element, bool) const {
    // The owner takes the layout in as its newest one.
    T* layout = make_(owner);
    layout->LoadFromXml(element);
    LoadChildren(owner, element, true);
}

template <typename T>
void ZuControl::ZuXmlLoader::Control<T>::Create(ZuControl* parent, ZuXMLItem* element, bool add) const {
    // A constructor that fails frees its memory; what LoadFromXml built before a failure
    // stays in the tree.
    T* control = new T(parent, ZuString());
    control->LoadFromXml(element);
    if (!add || !parent || parent->clientControl == control || parent->layouts.IsEmpty()) return;
    ZuLayout* layout = parent->layouts[parent->layouts.Count() - 1];
    layout->Add(control);
    layout->LoadItemFromXml(control, element);
}
