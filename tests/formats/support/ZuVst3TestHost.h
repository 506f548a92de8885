/*
 * Plays the host's part in memory, so that a test can feed the code under test and then look at
 * what it did. One template supplies the interface lookup and a reference count that frees
 * nothing, so each object lives as long as the variable or vector that holds it. The stream, the
 * queues and the event list give back what was put into them, whether through the interface or
 * through their public fields. The handler notes edits and restarts and passes them on to optional
 * callbacks. Limits and callbacks must be set before the calls they are to affect.
 */
#pragma once

// The host side of VST 3 for tests: streams (whole, in short pieces, failing), parameter
// changes, event lists and a component handler that records what it is told.

#include <algorithm>
#include <cstring>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "formats/vst3/ZuVst3ABI.h"

namespace ZuTest {

template <class I>
class Vst3HostObject : public I {
public:
    Vst3::tresult queryInterface(const Vst3::TUID iid, void** obj) override {
        if (!obj) return Vst3::kInvalidArgument;
        if (Vst3::FUnknown::iid.Is(iid) || I::iid.Is(iid)) {
            addRef();
            *obj = static_cast<I*>(this);
            return Vst3::kResultOk;
        }
        *obj = nullptr;
        return Vst3::kNoInterface;
    }
    Vst3::uint32 addRef() override { return ++refs; }
    // Reaching 0 must not delete: Vst3Queue objects, for one, are elements of a vector that
    // destroys them itself.
    Vst3::uint32 release() override { return --refs; }
    // Starts at 1 for the owner; a test that finds 1 again knows the calls to addRef and release
    // were balanced.
    Vst3::uint32 refs = 1;
};

// Bytes in memory; reads give at most `piece` bytes; the read after `failReadAfter` bytes and
// every write past `failWriteAfter` bytes fail.
class Vst3Stream final : public Vst3HostObject<Vst3::IBStream> {
public:
    Vst3Stream() = default;
    explicit Vst3Stream(std::string bytes) : data(std::move(bytes)) {}

    Vst3::tresult read(void* buffer, Vst3::int32 numBytes, Vst3::int32* numBytesRead) override {
        ++reads;
        if (numBytesRead) *numBytesRead = 0;
        // The limit is tested before a read and does not shorten it. With failReadAfter 10 and
        // piece 8, the reads at 0 and 8 succeed and the one at 16 fails.
        if (pos >= failReadAfter) return Vst3::kInternalError;
        const size_t end = std::max(data.size(), padTo);
        // A seek may leave pos beyond the end; cutting it to end keeps the unsigned difference
        // from wrapping, and the read then succeeds with 0 bytes.
        size_t n = std::min({static_cast<size_t>(std::max(numBytes, 0)), piece, end - std::min(pos, end)});
        // Past the data, padding bytes up to padTo (a long stream nobody holds whole).
        const size_t held = pos < data.size() ? std::min(n, data.size() - pos) : 0;
        // With 5 bytes of data, padTo 12, pos 3 and 20 bytes asked for, n is 9: 2 bytes come from
        // data and 7 are pad.
        memcpy(buffer, data.data() + pos, held);
        memset(static_cast<char*>(buffer) + held, pad, n - held);
        pos += n;
        if (numBytesRead) *numBytesRead = static_cast<Vst3::int32>(n);
        return Vst3::kResultOk;
    }
    Vst3::tresult write(void* buffer, Vst3::int32 numBytes, Vst3::int32* numBytesWritten) override {
        ++writes;
        if (numBytesWritten) *numBytesWritten = 0;
        size_t n = static_cast<size_t>(std::max(numBytes, 0));
        // Ending exactly on the limit still succeeds. With failWriteAfter 10 and pos 8, a write of
        // 5 keeps 2 bytes, reports 2 and leaves pos at 10.
        if (pos + n > failWriteAfter) {
            // A partial write that says so.
            n = failWriteAfter > pos ? failWriteAfter - pos : 0;
            data.append(static_cast<const char*>(buffer), n);
            pos += n;
            if (numBytesWritten) *numBytesWritten = static_cast<Vst3::int32>(n);
            // When false, the short count in numBytesWritten is the caller's only sign of the
            // failure.
            return writeFailsLoudly ? Vst3::kInternalError : Vst3::kResultOk;
        }
        data.append(static_cast<const char*>(buffer), n);
        pos += n;
        if (numBytesWritten) *numBytesWritten = numBytes;
        return Vst3::kResultOk;
    }
    Vst3::tresult seek(Vst3::int64 p, Vst3::int32 mode, Vst3::int64* result) override {
        Vst3::int64 base = mode == kIBSeekSet ? 0 : mode == kIBSeekCur ? static_cast<Vst3::int64>(pos)
                                                                       : static_cast<Vst3::int64>(data.size());
        // Positions below zero become 0, but there is no upper bound. Seeking from the end counts
        // from data.size() and leaves padTo out.
        pos = static_cast<size_t>(std::max<Vst3::int64>(base + p, 0));
        if (result) *result = static_cast<Vst3::int64>(pos);
        return Vst3::kResultOk;
    }
    Vst3::tresult tell(Vst3::int64* p) override {
        if (p) *p = static_cast<Vst3::int64>(pos);
        return Vst3::kResultOk;
    }

    std::string data;
    size_t pos = 0;
    // The largest size_t stands for no limit, here and in the two fail fields.
    size_t piece = static_cast<size_t>(-1);
    size_t failReadAfter = static_cast<size_t>(-1);
    size_t padTo = 0;
    char pad = ' ';
    size_t failWriteAfter = static_cast<size_t>(-1);
    bool writeFailsLoudly = true;
    int reads = 0, writes = 0;
};

class Vst3Queue final : public Vst3HostObject<Vst3::IParamValueQueue> {
public:
    explicit Vst3Queue(Vst3::ParamID i) : id(i) {}
    Vst3::ParamID getParameterId() override { return id; }
    Vst3::int32 getPointCount() override { return static_cast<Vst3::int32>(points.size()); }
    Vst3::tresult getPoint(Vst3::int32 index, Vst3::int32& offset, Vst3::ParamValue& value) override {
        // A bad index leaves offset and value as the caller had them.
        if (index < 0 || static_cast<size_t>(index) >= points.size()) return Vst3::kInvalidArgument;
        offset = points[static_cast<size_t>(index)].first;
        value = points[static_cast<size_t>(index)].second;
        return Vst3::kResultOk;
    }
    Vst3::tresult addPoint(Vst3::int32 offset, Vst3::ParamValue value, Vst3::int32& index) override {
        // Points stay in the order of the calls; they are neither sorted by offset nor merged when
        // offsets repeat.
        points.emplace_back(offset, value);
        index = static_cast<Vst3::int32>(points.size() - 1);
        return Vst3::kResultOk;
    }
    Vst3::ParamID id;
    std::vector<std::pair<Vst3::int32, Vst3::ParamValue>> points;
};

class Vst3Changes final : public Vst3HostObject<Vst3::IParameterChanges> {
public:
    Vst3::int32 getParameterCount() override { return static_cast<Vst3::int32>(queues.size()); }
    Vst3::IParamValueQueue* getParameterData(Vst3::int32 index) override {
        return index >= 0 && static_cast<size_t>(index) < queues.size() ? &queues[static_cast<size_t>(index)] : nullptr;
    }
    // Adds a queue even if one with this id exists. The returned pointer holds only until the next
    // addition, since a growing vector moves its elements.
    Vst3::IParamValueQueue* addParameterData(const Vst3::ParamID& id, Vst3::int32& index) override {
        queues.emplace_back(id);
        index = static_cast<Vst3::int32>(queues.size() - 1);
        return &queues.back();
    }
    // One queue with the given points (offset 0, 10, 20, ...).
    void Add(Vst3::ParamID id, std::vector<double> values) {
        Vst3::int32 index = 0;
        // The cast holds because addParameterData returns an element of queues. An empty values
        // list leaves a queue without points.
        auto* q = static_cast<Vst3Queue*>(addParameterData(id, index));
        for (size_t i = 0; i < values.size(); ++i) q->addPoint(static_cast<Vst3::int32>(10 * i), values[i], index);
    }
    std::vector<Vst3Queue> queues;
};

class Vst3Events final : public Vst3HostObject<Vst3::IEventList> {
public:
    Vst3::int32 getEventCount() override { return static_cast<Vst3::int32>(events.size()); }
    Vst3::tresult getEvent(Vst3::int32 index, Vst3::Event& e) override {
        if (index < 0 || static_cast<size_t>(index) >= events.size()) return Vst3::kInvalidArgument;
        e = events[static_cast<size_t>(index)];
        return Vst3::kResultOk;
    }
    Vst3::tresult addEvent(Vst3::Event& e) override {
        events.push_back(e);
        return Vst3::kResultOk;
    }
    std::vector<Vst3::Event> events;
};

class Vst3Handler final : public Vst3HostObject<Vst3::IComponentHandler> {
public:
    // Leaves no trace, as endEdit does, so edits cannot show whether a change was bracketed by the
    // two.
    Vst3::tresult beginEdit(Vst3::ParamID) override { return Vst3::kResultOk; }
    Vst3::tresult performEdit(Vst3::ParamID id, Vst3::ParamValue value) override {
        // Recorded first, so that onEdit already finds its own change at the back of edits.
        edits.emplace_back(id, value);
        if (onEdit) onEdit(id, value);
        return Vst3::kResultOk;
    }
    Vst3::tresult endEdit(Vst3::ParamID) override { return Vst3::kResultOk; }
    // A test may drive the adapter from more than one thread.
    Vst3::tresult restartComponent(Vst3::int32 flags) override {
        // The lock is still held while onRestart runs. It is recursive so that the callback can
        // call RestartCount, or set off another restart on the same thread, without a deadlock.
        std::lock_guard<std::recursive_mutex> hold(restartLock);
        restarts.push_back(flags);
        if (onRestart) onRestart(flags);
        return Vst3::kResultOk;
    }
    // Use this rather than restarts.size() while other threads may still call restartComponent.
    size_t RestartCount() {
        std::lock_guard<std::recursive_mutex> hold(restartLock);
        return restarts.size();
    }
    std::recursive_mutex restartLock;
    // Filled without restartLock, so calls to performEdit must not overlap.
    std::vector<std::pair<Vst3::ParamID, Vst3::ParamValue>> edits;
    std::vector<Vst3::int32> restarts;
    std::function<void(Vst3::ParamID, Vst3::ParamValue)> onEdit;
    std::function<void(Vst3::int32)> onRestart;
};

} // namespace ZuTest
