/*
 * Connects a host object to an effect through one call function in each direction. Connect sends
 * this object and CallFunction to the entry as code 0 and keeps the answer as the effect object,
 * which later Send calls pass along. In the other direction CallFunction turns the opaque pointer
 * back into a host and Callback picks the stored handler. The entry must be set before Connect,
 * because a call without one answers -1.
 */
#include "plugin/ZuPluginHost.h"

#include "core/ZuException.h"

#include <dlfcn.h>

ZuPluginHost::~ZuPluginHost() {
    if (owner_ && effect_.object) {
        // The effect goes before dlclose, because its destructor may run code from that library.
        ZuGuardedVoid("ZuPluginHost::~ZuPluginHost", [&] { Send(1); });
        effect_.object = nullptr;
    }
    if (library_) dlclose(library_);
}

void ZuPluginHost::AfterConnect() {}

intptr_t ZuPluginHost::Callback(int32_t code, ZuVariant* arguments) {
    if (code == 0) return Query(arguments ? arguments->Get(0) : 0);
    if (code < 1 || code > HandlerCount) return -1;
    // Code 7 reads handlers_[6]. The acquire load pairs with the release store in SetHandler, and
    // a code without a handler still answers 0.
    if (Handler h = handlers_[code - 1].load(std::memory_order_acquire)) h(*this, code == 3 && arguments ? arguments->Get(0) : 0);
    return 0;
}

intptr_t ZuPluginHost::Query(intptr_t) { return -1; }

intptr_t ZuPluginHost::CallFunction(void* host, int32_t code, ZuVariant* arguments) {
    return ZuGuarded<intptr_t>("ZuPluginHost::Callback", -1, [&]() -> intptr_t {
        if (!host) return -1;
        return static_cast<ZuPluginHost*>(host)->Callback(code, arguments);
    });
}

void ZuPluginHost::SetHandler(int32_t code, Handler handler) noexcept {
    if (code >= 1 && code <= HandlerCount) handlers_[code - 1].store(handler, std::memory_order_release);
}

ZuPluginHost::Handler ZuPluginHost::GetHandler(int32_t code) const noexcept {
    return code >= 1 && code <= HandlerCount ? handlers_[code - 1].load(std::memory_order_acquire) : nullptr;
}

intptr_t ZuPluginHost::Send(int32_t code) {
    ZuVariant block;
    return effect_.Call(code, &block);
}

intptr_t ZuPluginHost::Send(int32_t code, intptr_t a0) {
    ZuVariant block;
    block.Set(0, a0);
    return effect_.Call(code, &block);
}

void ZuPluginHost::NotifyParameterChanged(int32_t index) { Send(4, index); }

void ZuPluginHost::OpenEditor(void* parent) {
    editorOpen_ = true;
    Send(5, reinterpret_cast<intptr_t>(parent));
}

void ZuPluginHost::CloseEditor(void* parent) {
    editorOpen_ = false;
    Send(6, reinterpret_cast<intptr_t>(parent));
}

ZuPluginDescription* ZuPluginHost::ReadDescription() {
    intptr_t r = Send(2);
    // -1 is what a missing entry answers, so it must not become a pointer.
    description_ = r == -1 ? nullptr : reinterpret_cast<ZuPluginDescription*>(r);
    return description_;
}

void ZuPluginHost::SetLibrary(const ZuString& path, void* handle) noexcept {
    // Setting the same handle again must not close it, since the host goes on using it.
    if (library_ && library_ != handle) dlclose(library_);
    libraryPath_ = path;
    library_ = handle;
}

ZuAudioEffectPluginHost::~ZuAudioEffectPluginHost() = default;

int32_t ZuAudioEffectPluginHost::Connect() {
    ZuVariant block;
    // CallFunction casts the void* straight to ZuPluginHost*, so exactly that base address has to
    // be passed.
    block.SetPointer(0, static_cast<ZuPluginHost*>(this));
    block.Set(1, reinterpret_cast<intptr_t>(&ZuPluginHost::CallFunction));
    intptr_t r = effect_.Call(0, &block);
    // No entry answers -1; neither that nor null is an effect.
    effect_.object = r == -1 ? nullptr : reinterpret_cast<void*>(r);
    return effect_.object ? 0 : 1;
}

int32_t ZuAudioEffectPluginHost::GetTail() { return static_cast<int32_t>(Send(105)); }

void ZuAudioEffectPluginHost::ProcessUpdate() { Send(106); }
