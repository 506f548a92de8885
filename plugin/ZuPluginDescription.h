#pragma once

#include "core/ZuList.h"
#include "core/ZuObject.h"
#include "core/ZuString.h"
#include "plugin/ZuPluginParameter.h"

#include <cstdint>

class ZuMIDIProcessor;

// The level block an effect writes and the host side feeds to its meters.
struct ZuMeterBlock {
    struct Level {
        uint8_t flag;
        int32_t holdCounter;
        int32_t holdLength;
        double shown;
        double pending;
    };

    ZuMeterBlock() noexcept;
    ZuMeterBlock(const ZuMeterBlock&) = delete;
    ZuMeterBlock& operator=(const ZuMeterBlock&) = delete;
    ~ZuMeterBlock();

    // Per level: a hold that has not run out clears the flag; the pending value is shown and
    // the hold restarts.
    void Refresh() noexcept;
    // The eight channel values become 1.0.
    void Reset() noexcept;

    uint8_t active;
    Level levels[4];
    int64_t value64;
    int32_t value;
    ZuObject* owned; // deleted with the block
    double channels[8];
    void* pointer;
    uint8_t bytes[2];
    int32_t last;
};

// One element of an effect's special-object table.
struct ZuPluginSpecialObject {
    enum Type : int32_t {
        SignalGenerator = 0,
        ADSR = 1,
        Envelope = 2,
        SecondEnvelope = 3,
        OwnAutomation = 4,
    };

    ZuPluginSpecialObject() noexcept = default;
    ZuPluginSpecialObject(const ZuPluginSpecialObject&) = delete;
    ZuPluginSpecialObject& operator=(const ZuPluginSpecialObject&) = delete;

    // help + " - " + identifier, or whichever is not empty.
    ZuString GetShortName() const;

    int32_t type = SignalGenerator;
    ZuString name;
    ZuString identifier;
    ZuString help;
    ZuList<void*, 2> list;
    void* object = nullptr;
    void* second = nullptr;
    // The first may hold an address (an envelope's graph-editor variable), so both are
    // pointer-sized; the last is the adapter's tag.
    intptr_t values[2] = {0, 0};
};

// What an effect publishes of itself; the host side reads it directly once it has its address.
struct ZuPluginDescription {
    enum Flags : uint32_t {
        FlagFillContainer = 0x04,
        FlagTimeInfo = 0x40,
        FlagPointerLists = 0x80,
        FlagGainReduction = 0x200,
        FlagPreparePending = 0x400,
    };

    ZuPluginDescription() noexcept;
    ZuPluginDescription(const ZuPluginDescription&) = delete;
    ZuPluginDescription& operator=(const ZuPluginDescription&) = delete;
    ~ZuPluginDescription() = default;

    // The parameter and special-object tables as the flags give them (arrays, or the pointer
    // lists when FlagPointerLists is set). Arrays are stepped by sizeof.
    int32_t GetParameterCount() const noexcept;
    ZuPluginParameter* GetParameter(int32_t index) const noexcept;
    int32_t GetSpecialObjectCount() const noexcept;
    ZuPluginSpecialObject* GetSpecialObject(int32_t index) const noexcept;

    bool HasFlag(uint32_t flag) const noexcept { return (ZuRelaxedLoad(flags) & flag) != 0; }

    uint32_t flags = 0;
    ZuPluginParameter* parameters = nullptr;
    int32_t parameterCount = 0;
    ZuPluginSpecialObject* specialObjects = nullptr;
    int32_t specialObjectCount = 0;
    ZuList<ZuPluginParameter*, 2> parameterList;
    ZuList<ZuPluginSpecialObject*, 2> specialObjectList;
    int32_t inputBusCount = 1;
    int32_t inputBusLimit = 1;
    int32_t reserved = 1;
    ZuMIDIProcessor* midiProcessor = nullptr;
    ZuMeterBlock meters;
    ZuMeterBlock* meterTarget; // the own block until the host side redirects it
    int32_t ints[2] = {-1, 0};
    int32_t maximumBlockLength = 0x7FFFFFFF;
    double channelValues[8];
};

// The same record as the editor side calls it: the effect's parameter table.
using ZuPluginParameterTable = ZuPluginDescription;
