#pragma once

#include "core/ZuOwnedObject.h"

#include <cstdint>

[[noreturn]] void ZuAttachmentsFull();
[[noreturn]] void ZuAttachmentsBadTag();

// A small open-addressed table of {four-character tag, owned-object slot} by which system
// objects are attached to framework objects. N is 8 or 16.
template <int32_t N>
class ZuAttachments {
    static_assert(N > 0 && (N & (N - 1)) == 0, "slot count must be a power of two");

public:
    static constexpr uint32_t FreeTag = 0xFFFFFFFFu;

    ZuAttachments() noexcept = default;
    ZuAttachments(const ZuAttachments&) = delete;
    ZuAttachments& operator=(const ZuAttachments&) = delete;
    ~ZuAttachments() { Clear(); }

    static constexpr int32_t HomeSlot(uint32_t tag) noexcept {
        return static_cast<int32_t>((tag ^ (tag >> 8) ^ (tag >> 16) ^ (tag >> 24)) & (N - 1));
    }

    // Stores {tag, mode, object} in the first free slot from the tag's home slot on; an earlier
    // entry of the same tag is not replaced. The table takes the object in: when every slot is
    // used it throws "Attachment table is full.", deleting an owned object so nothing leaks.
    void Set(uint32_t tag, int32_t mode, ZuObject* object) {
        if (tag == FreeTag) {
            if (mode == ZuOwnedObject::Owned) delete object;
            ZuAttachmentsBadTag();
        }
        int32_t s = HomeSlot(tag);
        for (int32_t seen = 0; seen < N; ++seen, s = (s + 1) & (N - 1)) {
            if (slots_[s].tag == FreeTag) {
                slots_[s].tag = tag;
                slots_[s].object.Set(mode, object);
                return;
            }
        }
        if (mode == ZuOwnedObject::Owned) delete object;
        ZuAttachmentsFull();
    }

    // Looks from the home slot on through every slot (free slots do not end the search).
    ZuObject* Find(uint32_t tag) const noexcept {
        if (tag == FreeTag) return nullptr;
        int32_t s = HomeSlot(tag);
        for (int32_t seen = 0; seen < N; ++seen, s = (s + 1) & (N - 1))
            if (slots_[s].tag == tag) return slots_[s].object.Get();
        return nullptr;
    }

    // Frees the slot holding the tag (deleting an owned object); others stay findable.
    void Clear(uint32_t tag) noexcept {
        if (tag == FreeTag) return;
        int32_t s = HomeSlot(tag);
        for (int32_t seen = 0; seen < N; ++seen, s = (s + 1) & (N - 1)) {
            if (slots_[s].tag != tag) continue;
            slots_[s].tag = FreeTag;
            slots_[s].object.Reset();
            return;
        }
    }

    // Frees every slot; owned objects are deleted.
    void Clear() noexcept {
        for (Slot& slot : slots_) {
            if (slot.tag == FreeTag) continue;
            slot.tag = FreeTag;
            slot.object.Reset();
        }
    }

    uint32_t SlotTag(int32_t s) const noexcept { return slots_[s].tag; }

private:
    struct Slot {
        uint32_t tag = FreeTag;
        ZuOwnedObject object;
    };
    Slot slots_[N];
};
