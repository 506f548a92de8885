#pragma once

#include "core/ZuAttachments.h"
#include "core/ZuEventTarget.h"
#include "core/ZuString.h"
#include "plugin/ZuPluginDescription.h"
#include "plugin/ZuVariant.h"

#include <atomic>
#include <cstdint>

// The host side of the numbered-call interface: it holds the effect's entry function and
// object, answers the effect's calls through handlers, and sends the host-to-effect codes.
class ZuPluginHost : public ZuEventTarget {
public:
    // An effect-to-host handler: the host, and a0 for code 3.
    using Handler = void (*)(ZuPluginHost& host, intptr_t a0);
    static constexpr int32_t HandlerCount = 7;

    ZuPluginHost() = default;
    // Deletes the effect (code 1) when a plug-in system created this host; closes the library.
    ~ZuPluginHost() override;
    ZuPluginHost(const ZuPluginHost&) = delete;
    ZuPluginHost& operator=(const ZuPluginHost&) = delete;

    // 0 when an effect answered, 1 otherwise.
    virtual int32_t Connect() = 0;
    virtual void AfterConnect();
    // Answers an effect-to-host code: 0 for codes 0 to 7 (0 is Query's result), -1 otherwise.
    virtual intptr_t Callback(int32_t code, ZuVariant* arguments);
    virtual intptr_t Query(intptr_t a0);

    // The call function the effect receives: forwards to Callback, exceptions kept inside.
    static intptr_t CallFunction(void* host, int32_t code, ZuVariant* arguments);

    // Handlers of codes 1 to 7; null removes one.
    void SetHandler(int32_t code, Handler handler) noexcept;
    Handler GetHandler(int32_t code) const noexcept;

    // Host-to-effect senders.
    intptr_t Send(int32_t code, ZuVariant* arguments) { return effect_.Call(code, arguments); }
    intptr_t Send(int32_t code);
    intptr_t Send(int32_t code, intptr_t a0);
    void NotifyParameterChanged(int32_t index);
    void OpenEditor(void* parent);
    void CloseEditor(void* parent);

    // The effect entry and object.
    void SetEntry(ZuPluginCallFunction entry) noexcept { effect_.function = entry; }
    const ZuPluginInterface& GetEffect() const noexcept { return effect_; }
    void* GetEffectObject() const noexcept { return effect_.object; }
    ZuPluginDescription* GetDescription() const noexcept { return description_; }
    // Code 2: the effect's description, kept.
    ZuPluginDescription* ReadDescription();
    bool IsEditorOpen() const noexcept { return editorOpen_; }
    const ZuString& GetName() const noexcept { return name_; }
    void SetName(const ZuString& name) { name_ = name; }
    // A non-null owner makes the destructor delete the effect.
    void SetOwner(void* owner) noexcept { owner_ = owner; }
    void* GetOwner() const noexcept { return owner_; }
    // The objects that serve the handlers find themselves here (the adapter under tag 0).
    ZuAttachments<8>& GetTags() noexcept { return tags_; }

    // A library the entry came from, closed with the host (dlopen handle).
    void SetLibrary(const ZuString& path, void* handle) noexcept;

protected:
    ZuPluginInterface effect_;
    ZuString libraryPath_;
    void* library_ = nullptr;
    int32_t libraryValue_ = 0;
    bool editorOpen_ = false;
    // Set on the GUI thread while effects report from any thread.
    std::atomic<Handler> handlers_[HandlerCount] = {};
    ZuPluginDescription* description_ = nullptr;
    ZuString name_;
    void* owner_ = nullptr;
    uint8_t active_ = 1;
    ZuAttachments<8> tags_;
};

// The host of an audio effect.
class ZuAudioEffectPluginHost : public ZuPluginHost {
public:
    ZuAudioEffectPluginHost() = default;
    ~ZuAudioEffectPluginHost() override;

    // Code 0 with this host and its call function; the answer becomes the effect object.
    int32_t Connect() override;
    // Code 105.
    virtual int32_t GetTail();
    // Code 106.
    virtual void ProcessUpdate();
};
