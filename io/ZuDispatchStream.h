/*
 * Wraps a borrowed stream that can be exchanged or cleared between calls; whoever sets it must
 * keep it alive until then.
 */
#pragma once

#include "io/ZuStream.h"

// A stream that forwards to a target stream it does not own.
class ZuDispatchStream : public ZuStream {
public:
    explicit ZuDispatchStream(ZuStream* target = nullptr) noexcept : target_(target) {}

    ZuStream* GetTarget() const noexcept { return target_; }
    void SetTarget(ZuStream* target) noexcept { target_ = target; }

    void Write(const void* data, int32_t count) override;
    int32_t Read(void* buffer, int32_t count) override;
    void Seek(int64_t offset, int32_t origin) override;
    int64_t GetPosition() override;
    void Flush() override;
    bool IsEnd() override;
    int64_t GetSize() override;
    // Tells only whether a target is set; the target itself is not asked if it is open.
    bool IsOpen() override { return target_ != nullptr; }

protected:
    ZuStream& Target() const;

    ZuStream* target_;
};
