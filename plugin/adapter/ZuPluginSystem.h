#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/ZuPluginHost.h"

#include <cstdint>

// Connects hosts to effects made by an entry function. A short-lived local object: only host
// creation is used, the other members stay empty.
class ZuPluginSystem : public ZuObject {
public:
    enum Error : int32_t {
        Success = 0,
        NoEntry = 4,
        NoEffect = 5,
        NoDescription = 6,
    };

    ZuPluginSystem() = default;
    ~ZuPluginSystem() override = default;
    ZuPluginSystem(const ZuPluginSystem&) = delete;
    ZuPluginSystem& operator=(const ZuPluginSystem&) = delete;

    // Makes a host whose effect comes from the entry; on success the out host is set and the
    // host deletes the effect when it goes. Any failure leaves the out host null.
    int32_t CreateAudioEffectPluginHost(ZuPluginCallFunction entry, const ZuString& name,
                                        ZuAudioEffectPluginHost** host);

private:
    ZuString name_;
    ZuString path_;
    ZuXMLItem item_;
    ZuList<void*> list_;
    ZuString texts_[32];
    int32_t values_[3] = {0, 0, 0};
};
