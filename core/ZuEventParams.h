#pragma once

#include "core/ZuString.h"

#include <cstdint>
#include <type_traits>

class ZuEventProcessor;
class ZuEventTarget;
class ZuObject;
class ZuThread;

// Parameter records of events. The first field of every record is the processor it was
// posted to (null when it is sent directly).

struct ZuOnNotifyParams {
    ZuEventProcessor* processor;
    ZuObject* sender;
};

// A thread's finish event.
struct ZuOnThreadNotifyParams {
    ZuEventProcessor* processor;
    ZuThread* thread;
};

template <typename T>
struct ZuOnItemParams {
    ZuEventProcessor* processor;
    ZuObject* sender;
    T item;
};

struct ZuOnClickParams {
    ZuEventProcessor* processor;
    ZuObject* sender;
    int32_t x;
    int32_t y;
};

struct ZuOnMenuParams {
    ZuEventProcessor* processor;
    ZuObject* sender;
    intptr_t value1;
    intptr_t value2;
};

// Only ever sent: the text holds a reference.
struct ZuOnStringParams {
    ZuEventProcessor* processor;
    ZuObject* sender;
    ZuString text;
};

struct ZuOnKeyboardShortcutParams {
    ZuEventProcessor* processor;
    ZuObject* sender;
    int32_t keyCode;
    uint8_t modifiers;
    int32_t x;
    int32_t y;
    uint8_t keyRelease;
    intptr_t extra1;
    intptr_t extra2;
};

// The part every handler record shares: the target, the target's member function and the
// function that calls it with the right types.
struct ZuHandlerCall {
    // Member functions of every target class are kept in this one type and cast back to
    // their own type by the invoker; the round trip keeps the pointer exact.
    using Method = void (ZuEventTarget::*)(void*);
    using Invoker = void (*)(const ZuHandlerCall& call, void* params);

    ZuEventTarget* target;
    Method method;
    Invoker invoker;

    template <typename M, typename P>
    static void InvokeAs(const ZuHandlerCall& call, void* params) {
        M* receiver = static_cast<M*>(call.target);
        auto method = reinterpret_cast<void (M::*)(P*)>(call.method);
        (receiver->*method)(static_cast<P*>(params));
    }

    template <typename T, typename M, typename P>
    static ZuHandlerCall Make(T* target, void (M::*method)(P*)) {
        static_assert(std::is_base_of_v<ZuEventTarget, M>, "handlers belong to event targets");
        static_assert(std::is_base_of_v<M, T>, "the method must be the target's");
        M* receiver = target;
        return ZuHandlerCall{static_cast<ZuEventTarget*>(receiver), reinterpret_cast<Method>(method),
                             &InvokeAs<M, P>};
    }

    template <typename P>
    void Invoke(P* params) const {
        invoker(*this, params);
    }
};

// The plain handler record: target, method, invoker.
struct ZuHandlerNoAdditionals {
    ZuHandlerCall call;

    template <typename T, typename M, typename P>
    static ZuHandlerNoAdditionals Make(T* target, void (M::*method)(P*)) {
        return ZuHandlerNoAdditionals{ZuHandlerCall::Make(target, method)};
    }
    ZuEventTarget* Target() const noexcept { return call.target; }
};

// The handler record of keyboard-shortcut events: the key it answers and two words the
// event hands to its handler.
struct ZuKeyboardShortcut {
    int32_t keyCode;
    uint8_t modifierMask;
    uint8_t allowSubset;
    uint8_t onKeyRelease;
    uint8_t spare;
    intptr_t extra1;
    intptr_t extra2;
    ZuHandlerCall call;

    template <typename T, typename M>
    static ZuKeyboardShortcut Make(T* target, void (M::*method)(ZuOnKeyboardShortcutParams*), int32_t keyCode = 0,
                                   uint8_t modifierMask = 0, bool allowSubset = false, bool onKeyRelease = false,
                                   intptr_t extra1 = 0, intptr_t extra2 = 0) {
        return ZuKeyboardShortcut{keyCode, modifierMask, static_cast<uint8_t>(allowSubset ? 1 : 0),
                                  static_cast<uint8_t>(onKeyRelease ? 1 : 0), 0, extra1, extra2,
                                  ZuHandlerCall::Make(target, method)};
    }
    ZuEventTarget* Target() const noexcept { return call.target; }

    // With allow subset the mask's bits must all be set; without, the modifiers must equal it.
    bool ModifiersMatch(uint8_t modifiers) const noexcept {
        return allowSubset ? (modifiers & modifierMask) == modifierMask : modifiers == modifierMask;
    }
    bool Matches(int32_t key, uint8_t modifiers, bool release) const noexcept {
        return (onKeyRelease != 0) == release && keyCode == key && ModifiersMatch(modifiers);
    }
};
