#pragma once
// MIDI mappings of the effect adapter: a controller mapping ties one controller number on one
// channel to one plug-in parameter through the range mapping; a note controller turns notes
// into parameter values by pitch or as on/off and switch buttons.

#include "core/ZuString.h"
#include "io/xml/ZuXMLItem.h"
#include "plugin/ZuPluginParameter.h"

#include <cstdint>

class ZuAudioPlugin;

// Controller numbers above the 128 control changes.
enum ZuControllerSource : int32_t {
    ZuControllerAftertouch = 128,
    ZuControllerPitchBend = 129,
    ZuControllerVelocity = 130,   // note on and off
    ZuControllerVelocityOn = 131, // note on only
};

enum ZuNoteControllerMode : int32_t {
    ZuNoteLinear = 0,
    ZuNoteLogarithmic = 1,
    ZuNoteOnOff = 2,
    ZuNoteOnOffAllOctaves = 3,
    ZuNoteSwitch = 4,
    ZuNoteSwitchAllOctaves = 5,
};

// "Linear", "Logarithmic", "On/Off", "On/Off (all octaves)", "Switch", "Switch (all octaves)".
extern const char* const ZuNoteControllerModeNames[6];

// The value of a record as the mapping reads it: the alternate value when its flag says so.
double ZuMappingValue(const ZuPluginParameter& record) noexcept;
bool ZuMappingFlag(const ZuPluginParameter& record) noexcept;

struct ZuController {
    ZuController();
    ZuController(const ZuController&) = delete;
    ZuController& operator=(const ZuController&) = delete;

    // Record names start with prefix ("Controller 1 ").
    void SetPrefix(const ZuString& prefix);
    // The value v (0..1) through the range mapping.
    double MapValue(double v) const noexcept;
    bool Accepts(int32_t channel, int32_t number) const noexcept {
        return ZuMappingFlag(enabled) && (this->channel == 0 || this->channel == channel) && controller == number;
    }
    void ResolveParameter();
    void Store(const ZuStorageContext& context);
    // The "Enabled" setting, as the stored record arrays see it.
    bool IsEnabled() const noexcept { return ZuMappingFlag(enabled); }
    void Disable() noexcept { ZuRelaxedStore(enabled.b.current, uint8_t{0}); }

    ZuPluginParameter enabled;
    int32_t index = 0;
    ZuString parameterName;
    ZuPluginParameter value;
    ZuPluginParameter maxValue;
    ZuPluginParameter range;
    int32_t rangeMode = 4;
    ZuPluginParameter invert;
    int32_t channel = 0; // 1..16, 0 = any
    int32_t controller = 1;
    ZuAudioPlugin* plugin = nullptr;
};

struct ZuNoteController {
    ZuNoteController();
    ZuNoteController(const ZuNoteController&) = delete;
    ZuNoteController& operator=(const ZuNoteController&) = delete;

    void SetPrefix(const ZuString& prefix);
    // The value of a pitch (note plus bend in semitones); not clamped.
    double PitchValue(int32_t note, double bend) const noexcept;
    bool Accepts(int32_t channel) const noexcept {
        return ZuMappingFlag(enabled) && (this->channel == 0 || this->channel == channel);
    }
    bool FollowsPitch() const noexcept { return mode == ZuNoteLinear || mode == ZuNoteLogarithmic; }
    void ResolveParameter();
    void Store(const ZuStorageContext& context);
    // The "Enabled" setting, as the stored record arrays see it.
    bool IsEnabled() const noexcept { return ZuMappingFlag(enabled); }
    void Disable() noexcept { ZuRelaxedStore(enabled.b.current, uint8_t{0}); }

    ZuPluginParameter enabled;
    ZuPluginParameter value;
    ZuPluginParameter maxValue;
    int32_t index = 0;
    ZuString parameterName;
    int32_t mode = ZuNoteLogarithmic;
    ZuAudioPlugin* plugin = nullptr;
    int32_t channel = 0;
    int32_t note = 48;
};
