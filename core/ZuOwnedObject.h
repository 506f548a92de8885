#pragma once

#include "core/ZuObject.h"

#include <cstdint>

// A {mode, object} slot: mode Owned means the slot deletes the object when reset.
class ZuOwnedObject {
public:
    enum Mode : int32_t { NotOwned = 0, Owned = 2 };

    ZuOwnedObject() noexcept = default;
    ZuOwnedObject(int32_t mode, ZuObject* object) noexcept : mode_(mode), object_(object) {}
    ZuOwnedObject(const ZuOwnedObject&) = delete;
    ZuOwnedObject& operator=(const ZuOwnedObject&) = delete;
    ~ZuOwnedObject() { Reset(); }

    // Drops what the slot holds (deleting an owned object), then holds object.
    void Set(int32_t mode, ZuObject* object) noexcept {
        Reset();
        mode_ = mode;
        object_ = object;
    }
    void Reset() noexcept {
        ZuObject* object = object_;
        bool owned = mode_ == Owned;
        mode_ = NotOwned;
        object_ = nullptr;
        if (owned) delete object;
    }
    // Hands the object back without deleting it.
    ZuObject* Detach() noexcept {
        ZuObject* object = object_;
        mode_ = NotOwned;
        object_ = nullptr;
        return object;
    }

    int32_t GetMode() const noexcept { return mode_; }
    ZuObject* Get() const noexcept { return object_; }
    bool IsOwned() const noexcept { return mode_ == Owned; }

private:
    int32_t mode_ = NotOwned;
    ZuObject* object_ = nullptr;
};

// The two-word form {object, owns}: releasing deletes the object when owned.
template <typename T>
class ZuOwnedPointer {
public:
    ZuOwnedPointer() noexcept = default;
    ZuOwnedPointer(T* object, bool owns) noexcept : object_(object), owns_(owns) {}
    ZuOwnedPointer(const ZuOwnedPointer&) = delete;
    ZuOwnedPointer& operator=(const ZuOwnedPointer&) = delete;
    ~ZuOwnedPointer() { Release(); }

    void Set(T* object, bool owns) noexcept {
        Release();
        object_ = object;
        owns_ = owns;
    }
    void Release() noexcept {
        T* object = object_;
        bool owns = owns_;
        object_ = nullptr;
        owns_ = false;
        if (owns) delete object;
    }

    T* Get() const noexcept { return object_; }
    T* operator->() const noexcept { return object_; }
    bool Owns() const noexcept { return owns_; }

private:
    T* object_ = nullptr;
    bool owns_ = false;
};
