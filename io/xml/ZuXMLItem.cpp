/*
 * Keeps a tree of XML elements in memory, in which each item owns its children in document order
 * and its attribute pairs in name order. Parent, sibling and depth values are stored beside the
 * child lists, so code that adds, removes or copies children has to bring both up to date.
 * HasSubItem and HasAttribute leave a raw pointer in the item for the matching GetCached call, and
 * the deleting paths reset it before or while its target goes. The iterators walk the live tree by
 * index, so a removal during a walk has to be followed by a step back or a hold.
 */
#include "io/xml/ZuXMLItem.h"

#include "core/ZuRandomSeed.h"

#include "core/ZuException.h"

#include <algorithm>
#include <vector>

// ---------------------------------------------------------------------------------------------
// Attribute lists

void ZuAttributes::SortAsInserted(ZuAttributeList& list) {
    const int32_t n = list.Count();
    if (n < 2) return;
    ZuAttribute** data = list.Data();
    // Sorted already (the usual case of documents this system wrote): nothing to do.
    bool sorted = true;
    // The strict comparison counts two equal names as unsorted, so a list with duplicates goes on
    // to the sort, which reverses their order.
    for (int32_t i = 1; i < n && sorted; ++i) sorted = ZuAttributes::CompareNames(data[i - 1]->name, data[i]->name) < 0;
    if (sorted) return;
    if (n <= 16) {
        // Each pair inserted before the first one not smaller: the same order, without the
        // buffer of the stable sort.
        for (int32_t i = 1; i < n; ++i) {
            ZuAttribute* pair = data[i];
            int32_t j = i;
            // Equal names move up as well, so a later duplicate ends before the earlier one: a=1,
            // a=2 becomes a=2, a=1.
            while (j > 0 && ZuAttributes::CompareNames(data[j - 1]->name, pair->name) >= 0) {
                data[j] = data[j - 1];
                --j;
            }
            data[j] = pair;
        }
        return;
    }
    // The stable sort keeps equal names in the order it meets them, so reversing first puts the
    // latest in front, as the insertion loop does. With b=1, a=1, b=2 the reversal gives b=2, a=1,
    // b=1 and the sort a=1, b=2, b=1.
    std::reverse(data, data + n);
    std::stable_sort(data, data + n, [](const ZuAttribute* a, const ZuAttribute* b) {
        return ZuAttributes::CompareNames(a->name, b->name) < 0;
    });
}

// ---------------------------------------------------------------------------------------------
// Child lists

ZuXMLItemList::~ZuXMLItemList() { Clear(false); }

void ZuXMLItemList::Clear(bool keep) { RemoveAll(keep); }

void ZuXMLItemList::RemoveAt(int32_t index, bool keep) {
    if (index < 0 || index >= Count()) ZuListIndexOutOfRange();
    ZuXMLItem* item = (*this)[index];
    // The neighbours are joined while the item still exists, because its own links are read here
    // and the base call below may delete it.
    if (item->previous_) item->previous_->next_ = item->next_;
    if (item->next_) item->next_->previous_ = item->previous_;
    if (keep) {
        // A kept item stands alone from now on.
        item->parent_ = item->next_ = item->previous_ = nullptr;
    } else if (ZuXMLItem* parent = item->parent_; parent && parent->cachedSubItem_ == item) {
        // HasSubItem may have stored this child. With the pointer cleared, GetCachedSubItem raises
        // instead of returning a deleted item.
        parent->cachedSubItem_ = nullptr;
    }
    ZuOwnedList<ZuXMLItem, 2>::RemoveAt(index, keep);
}

// ---------------------------------------------------------------------------------------------
// Items

ZuXMLItem::ZuXMLItem(const ZuString& name, ZuXMLItem* parent) : name_(name) {
    // From here on the parent's child list owns this item, so the caller must not delete it
    // directly; Delete takes it out of the list as well.
    if (parent) parent->AppendChild(this);
}

ZuXMLItem::~ZuXMLItem() {
    // The attachment is released while the name, text, attributes and children still exist; the
    // children go afterwards with the list's own destructor.
    attachment_.Reset();
    cachedAttribute_ = nullptr;
    cachedSubItem_ = nullptr;
}

void ZuXMLItem::SetDepthTree(int32_t depth) {
    depth_ = depth;
    for (ZuXMLItem* child : children_) child->SetDepthTree(depth + 1);
}

// Rebuilds parent and sibling links from the list order alone. Each next_ starts as null and is
// filled in when the following child is reached, so the last one keeps null.
void ZuXMLItem::LinkChildren() noexcept {
    ZuXMLItem* previous = nullptr;
    for (ZuXMLItem* child : children_) {
        child->parent_ = this;
        child->previous_ = previous;
        child->next_ = nullptr;
        if (previous) previous->next_ = child;
        previous = child;
    }
}

// The child must not be in another item's list: nothing here takes it out of an old parent, and
// two lists would then own it.
ZuXMLItem* ZuXMLItem::AppendChild(ZuXMLItem* child) {
    // Read before the append, since afterwards the last entry is the child itself.
    ZuXMLItem* last = children_.IsEmpty() ? nullptr : children_[children_.Count() - 1];
    children_.Append(child);
    child->parent_ = this;
    child->previous_ = last;
    child->next_ = nullptr;
    if (last) last->next_ = child;
    // A childless item that already has the right depth needs no walk. One with children is walked
    // even when its own depth fits, because nothing here shows that its descendants' depths do.
    if (child->depth_ != depth_ + 1 || !child->children_.IsEmpty()) child->SetDepthTree(depth_ + 1);
    return child;
}

void ZuXMLItem::DeleteChildren() {
    cachedSubItem_ = nullptr;
    children_.Clear(false);
}

// Both cached pointers are reset before the objects they point at are deleted. Name, links, depth
// and attachment are left as they are.
void ZuXMLItem::ClearContent() {
    cachedAttribute_ = nullptr;
    attributes_.DeleteAll(false);
    text_.Clear();
    DeleteChildren();
}

// Returns the first match at or after from, or -1; a negative from starts at 0.
int32_t ZuXMLItem::FindChildIndex(const ZuString& name, int32_t from) const {
    for (int32_t i = from < 0 ? 0 : from; i < children_.Count(); ++i)
        if (ZuAttributes::CompareNames(children_[i]->name_, name) == 0) return i;
    return -1;
}

ZuXMLItem* ZuXMLItem::FindSubItem(const ZuString& name) const {
    int32_t i = FindChildIndex(name, 0);
    return i < 0 ? nullptr : children_[i];
}

bool ZuXMLItem::HasSubItem(const ZuString& name) {
    // A failed search also overwrites the cache, so a result from an earlier successful call is
    // gone.
    cachedSubItem_ = FindSubItem(name);
    return cachedSubItem_ != nullptr;
}

ZuXMLItem* ZuXMLItem::GetCachedSubItem() const {
    if (!cachedSubItem_)
        ZuRaise(ZuException::Failure,
                "There is no subitem in the cache. Previous call to HasSubItem probably did not succeed.");
    return cachedSubItem_;
}

ZuXMLItem* ZuXMLItem::GetRequiredSubItem(const ZuString& name) const {
    ZuXMLItem* item = FindSubItem(name);
    if (!item) ZuRaise(ZuException::Failure, "Could not find required subitem ({0}).", name);
    return item;
}

ZuXMLItem* ZuXMLItem::GetOrAddSubItem(const ZuString& name) {
    if (ZuXMLItem* item = FindSubItem(name)) return item;
    return AppendChild(new ZuXMLItem(name));
}

ZuXMLItem* ZuXMLItem::FindSubItemByAttribute(const ZuString& name, const ZuString& attributeName,
                                             const ZuString& value) {
    for (ZuXMLItem* child : children_) {
        if (ZuString::CompareNoCase(child->name_, name) != 0) continue;
        // HasAttribute stores the pair it finds in the child's own cache, which is where the value
        // is read from. A search therefore replaces what an earlier HasAttribute on these children
        // had stored.
        if (child->HasAttribute(attributeName) &&
            ZuString::CompareNoCase(child->cachedAttribute_->value, value) == 0)
            return child;
    }
    return nullptr;
}

void ZuXMLItem::CollectDescendants(const ZuString& name, ZuList<ZuXMLItem*, 2>& found) const {
    // An explicit stack: a deep document must not use up the thread's stack.
    struct Level {
        const ZuXMLItem* item;
        int32_t next;
    };
    std::vector<Level> stack{{this, 0}};
    while (!stack.empty()) {
        Level& top = stack.back();
        if (top.next >= top.item->children_.Count()) {
            stack.pop_back();
            continue;
        }
        // The index advances before the push below, which may move the vector's storage and leave
        // top dangling; top must not be used after that push.
        ZuXMLItem* child = top.item->children_[top.next++];
        // Appending before descending puts an element ahead of those nested in it.
        if (ZuString::CompareNoCase(child->name_, name) == 0) found.Append(child);
        if (child->children_.Count()) stack.push_back({child, 0});
    }
}

ZuXMLItem* ZuXMLItem::GetOrAddSubItemByAttribute(const ZuString& name, const ZuString& attributeName,
                                                 const ZuString& value) {
    if (ZuXMLItem* found = FindSubItemByAttribute(name, attributeName, value)) return found;
    auto* child = new ZuXMLItem(name, this);
    child->SetAttribute(attributeName, value);
    return child;
}

void ZuXMLItem::RemoveSubItems(const ZuString& name) {
    // Going from the end keeps the indexes still to be visited valid, as a removal shifts only the
    // entries behind it.
    for (int32_t i = children_.Count() - 1; i >= 0; --i)
        if (ZuString::CompareNoCase(children_[i]->name_, name) == 0) children_.RemoveAt(i, false);
}

void ZuXMLItem::Delete(ZuXMLItem* element) {
    if (!element) return;
    if (ZuXMLItem* parent = element->parent_) {
        ZuXMLItemList& siblings = parent->children_;
        for (int32_t i = 0; i < siblings.Count(); ++i)
            if (siblings[i] == element) {
                // The list's RemoveAt deletes the element and also repairs the sibling links and
                // the parent's cache, which a plain delete would leave pointing at freed memory.
                siblings.RemoveAt(i, false);
                return;
            }
    }
    element->DeleteChildren();
    delete element;
}

void ZuXMLItem::AppendTextRun(const ZuString& text) {
    // An empty run adds no separator, so the runs "a", "" and "b" give "a b" with a single space.
    if (text.IsEmpty()) return;
    if (text_.IsEmpty()) {
        text_ = text;
        return;
    }
    text_.AppendChar(' ');
    text_.Append(text);
}

// ---------------------------------------------------------------------------------------------
// Attributes

void ZuXMLItem::SetAttribute(const ZuString& name, const ZuString& value) {
    int32_t i = ZuAttributes::Find(attributes_, name);
    if (i >= 0) {
        // The pair object stays and only its value changes, so a pointer cached by HasAttribute
        // remains valid and sees the new value.
        attributes_[i]->value = value;
        return;
    }
    // Binary search for the place: before the first pair whose name is not below.
    int32_t low = 0, high = attributes_.Count();
    // Pairs before low have smaller names, and those from high on do not. Inserting d into a, c,
    // e: middle 1 (c) is smaller, so low becomes 2; middle 2 (e) is not, so high becomes 2 and d
    // goes in at 2. This relies on the list being sorted already.
    while (low < high) {
        int32_t middle = low + (high - low) / 2;
        if (ZuAttributes::CompareNames(attributes_[middle]->name, name) < 0) low = middle + 1;
        else high = middle;
    }
    auto* pair = new ZuAttribute(name, value);
    // The list owns the pair only once the insertion has succeeded; until then a throw would leak
    // it.
    try {
        attributes_.InsertAt(low, pair);
    } catch (...) {
        delete pair;
        throw;
    }
}

void ZuXMLItem::SetAttributeInt(const ZuString& name, int32_t value) { SetAttribute(name, ZuString::FromInt(value)); }

void ZuXMLItem::SetAttributeInt64(const ZuString& name, int64_t value) {
    SetAttribute(name, ZuString::FromInteger(value));
}

void ZuXMLItem::SetAttributeDouble(const ZuString& name, double value) {
    SetAttribute(name, ZuString::FromDouble(value, 12));
}

void ZuXMLItem::SetAttributeFloat(const ZuString& name, float value) {
    SetAttribute(name, ZuString::FromDouble(static_cast<double>(value), 6));
}

ZuString ZuXMLItem::GetAttribute(const ZuString& name, const ZuString& defaultValue) const {
    int32_t i = ZuAttributes::Find(attributes_, name);
    // The default stands in only for a missing attribute; one that is present with an empty value
    // returns that empty value.
    return i < 0 ? defaultValue : attributes_[i]->value;
}

ZuString ZuXMLItem::GetAttributeOrEmpty(const ZuString& name) const { return GetAttribute(name, ZuString()); }

bool ZuXMLItem::HasAttribute(const ZuString& name) {
    int32_t i = ZuAttributes::Find(attributes_, name);
    // The cache holds the pair, not a copy of its value, so GetCachedAttribute returns the value
    // as it is at the time of that call.
    cachedAttribute_ = i < 0 ? nullptr : attributes_[i];
    return cachedAttribute_ != nullptr;
}

ZuString ZuXMLItem::GetCachedAttribute() const {
    if (!cachedAttribute_)
        ZuRaise(ZuException::Failure,
                "There is no attribute in the cache. Previous call to HasAttribute probably did not succeed.");
    return cachedAttribute_->value;
}

ZuString ZuXMLItem::GetRequiredAttribute(const ZuString& name) const {
    int32_t i = ZuAttributes::Find(attributes_, name);
    if (i < 0) ZuRaise(ZuException::Failure, "Could not find required attribute ({0}).", name);
    return attributes_[i]->value;
}

void ZuXMLItem::RemoveAttribute(const ZuString& name) {
    int32_t i = ZuAttributes::Find(attributes_, name);
    if (i < 0) return;
    // The cache is compared before the removal, which deletes the pair.
    if (cachedAttribute_ == attributes_[i]) cachedAttribute_ = nullptr;
    attributes_.RemoveAt(i, false);
}

// ---------------------------------------------------------------------------------------------
// Copies

namespace {
// A copy of name, text and attributes (no children, attachment or cache).
ZuXMLItem* ShallowCopy(const ZuXMLItem& source) {
    // The copy starts without a parent and at depth 0; whoever places it in a tree has to set
    // both.
    auto* copy = new ZuXMLItem(source.Name());
    copy->SetText(source.Text());
    copy->GetAttributes().CopyFrom(source.GetAttributes());
    return copy;
}
} // namespace

void ZuXMLItem::CopyFrom(const ZuXMLItem& source) {
    if (&source == this) return;
    for (const ZuXMLItem* up = source.parent_; up; up = up->parent_)
        if (up == this) {
            // The source lies inside this item, which the clearing would delete: copy it first.
            ZuXMLItem held(source.name_);
            held.CopyFrom(source);
            CopyFrom(held);
            return;
        }
    ClearContent();
    name_ = source.name_;
    text_ = source.text_;
    attributes_.CopyFrom(source.attributes_);
    // Passing the item's own parent and depth leaves its place in the tree unchanged, while the
    // copied children are numbered from there.
    CopyChildren(source, parent_, depth_);
}

// Appends to the children already held, so a caller that wants a replacement clears first, as
// CopyFrom does. An item at depth 2 gets children at 3 and grandchildren at 4.
void ZuXMLItem::CopyChildren(const ZuXMLItem& source, ZuXMLItem* parent, int32_t depth) {
    parent_ = parent;
    depth_ = depth;
    for (const ZuXMLItem* child : source.children_) {
        ZuXMLItem* copy = ShallowCopy(*child);
        // The copy joins the list before its own children are filled in, so it already has an
        // owner if the deeper copying throws.
        children_.Append(copy);
        copy->CopyChildren(*child, this, depth + 1);
    }
    // The appends above go straight to the list and set no sibling links; this one pass sets them
    // for the whole level.
    LinkChildren();
}

namespace {
// The tree randomiser draws from the process's one random state.
uint32_t DrawShared() { return ZuRandomSeed::Step(); }

// Tests bit 16 of one draw: 0x00010000 gives true, 0x0000FFFF false.
bool Half(const std::function<uint32_t()>& draw) { return (draw() >> 16) & 1; }
} // namespace

void ZuXMLItem::Randomize(ZuXMLItem& other, bool deep) { Randomize(other, deep, DrawShared); }

// Draws are taken in a fixed order: one for the text, one per matched child (followed by those of
// its nested mix), one per child left in other, then one per attribute of other. Adding, dropping
// or moving a draw changes the result for the same sequence.
void ZuXMLItem::Randomize(ZuXMLItem& other, bool deep, const std::function<uint32_t()>& draw) {
    if (&other == this) return;
    if (Half(draw)) text_ = other.text_;
    for (int32_t c = 0; c < children_.Count(); ++c) {
        ZuXMLItem* child = children_[c];
        int32_t match = other.FindChildIndex(child->name_, 0);
        if (match < 0) continue;
        ZuXMLItem* theirs = other.children_[match];
        // Gives 0 to 7: 1 replaces the child with a full copy, 2 to 7 mix the two when deep is
        // set, and 0 leaves the child alone. A draw of 0x00050000 gives 5.
        uint32_t k = (draw() >> 16) & 7;
        if (k == 1) child->CopyFrom(*theirs);
        else if (k >= 2 && deep) child->Randomize(*theirs, true, draw);
        // Deletes the used partner, so a second child of the same name pairs with the next one in
        // other, and the loop below meets only unmatched children. It has to come after the last
        // use of theirs.
        other.children_.RemoveAt(match, false);
    }
    // An unmatched child is taken over without its own children, as the shallow copy holds just
    // name, text and attributes.
    for (const ZuXMLItem* theirs : other.children_)
        if (Half(draw)) AppendChild(ShallowCopy(*theirs));
    // A chosen attribute overwrites one of the same name or is added; attributes found only in
    // this item stay.
    for (const ZuAttribute* pair : other.attributes_)
        if (Half(draw)) SetAttribute(pair->name, pair->value);
}

// ---------------------------------------------------------------------------------------------
// Iterators

ZuXMLItem* ZuXMLItemIterator::Next() {
    // With hold set, the index stays for this one call. If the child at index 2 was removed, its
    // follower now sits at 2 and would be skipped by the usual step to 3.
    if (!hold_) ++index_;
    hold_ = false;
    const ZuXMLItemList& children = item_->GetChildren();
    for (; index_ < children.Count(); ++index_)
        if (ZuAttributes::CompareNames(children[index_]->Name(), name_) == 0) return current_ = children[index_];
    current_ = nullptr;
    return nullptr;
}

ZuXMLItem* ZuXMLItemIterator::GetCurrent() const {
    if (!current_) ZuRaise(ZuException::Failure, "XML item iterator has not been initialized.");
    return current_;
}

ZuXMLItem* ZuXMLItemPrefixIterator::Next() {
    const ZuXMLItemList& children = item_->GetChildren();
    while (++index_ < children.Count()) {
        ZuXMLItem* child = children[index_];
        // The length test keeps a name shorter than the prefix from being compared over characters
        // it does not have.
        if (child->Name().Length() >= prefixLength_ &&
            ZuString::CompareNoCase(child->Name(), 0, prefix_, 0, prefixLength_) == 0)
            return current_ = child;
    }
    // Parks the index at the end, so repeated calls after the last match do not keep raising it.
    index_ = children.Count();
    current_ = nullptr;
    return nullptr;
}

void ZuTreeItemIterator::Start(ZuXMLItem* item) {
    stack_.RemoveAll();
    // A child index of -1 means no child has been visited yet, and Next increments before it
    // reads. The start item is current until then, so GetCurrent returns it, while RemoveCurrent
    // refuses it.
    stack_.Append(Record{item, -1});
    current_ = item;
}

ZuXMLItem* ZuTreeItemIterator::Next() {
    while (!stack_.IsEmpty()) {
        Record& top = stack_[stack_.Count() - 1];
        if (++top.child < top.item->GetChildCount()) {
            ZuXMLItem* child = top.item->GetChild(top.child);
            current_ = child;
            // The append may move the stack's storage, so top is not used after it. A child with
            // attributes but no children also gets a record, which the next call pops again; a
            // child with neither gets none, so RemoveCurrent has to check whether the top record
            // is the current item.
            if (child->GetChildCount() > 0 || !child->GetAttributes().IsEmpty()) stack_.Append(Record{child, -1});
            return child;
        }
        // This item's children are used up; the loop carries on with its parent's next child.
        stack_.SetCount(stack_.Count() - 1);
    }
    current_ = nullptr;
    return nullptr;
}

void ZuTreeItemIterator::RemoveCurrent() {
    if (!current_ || stack_.IsEmpty() || (stack_.Count() == 1 && stack_[0].child < 0))
        ZuRaise(ZuException::Failure, "XML item iterator has not been initialized.");
    // A current item with content was entered: leave it before it goes.
    if (stack_[stack_.Count() - 1].item == current_) stack_.SetCount(stack_.Count() - 1);
    // Its parent's next step takes the sibling that moves into its place.
    --stack_[stack_.Count() - 1].child;
    // Comes after the stack has dropped its record of the item, so no record points at it once it
    // is deleted. Removing child 1 has set the parent's index back to 0, and the next step reads 1
    // again.
    ZuXMLItem::Delete(current_);
    // A second removal without a Next in between raises instead of deleting twice.
    current_ = nullptr;
}

ZuXMLItem* ZuTreeItemIterator::GetCurrent() const {
    if (!current_) ZuRaise(ZuException::Failure, "XML item iterator has not been initialized.");
    return current_;
}
