// Processing initialisation: channel counts per mode, latency with oversampling, the
// re-initialisation triggers and the mode texts.

#include "tests/plugin/host/FramePlugin.h"

#include <gtest/gtest.h>

using namespace ZuTest;

namespace {

// {effect in, effect out, host in, host out} per mode for host counts -1, 1, 2 and 8, with
// input channels; without them both input counts are 0 and the outputs are given apart.
struct Counts {
    int32_t effectIn, effectOut, hostIn, hostOut;
};
// -1 stands for a host that never reported its channels: SetChannelCounts is not called for it and
// the object keeps its starting state.
const int32_t kHostCounts[4] = {-1, 1, 2, 8};
// Rows are modes and columns are host counts. kWithInputs[1][2] is {1, 1, 2, 2}: in mode 1 on a
// stereo host the effect works on one channel while the host side keeps two. In the last column
// just mode 7 uses all eight channels; the other rows stop at two.
const Counts kWithInputs[8][4] = {
    {{2, 2, 2, 2}, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}},
    {{1, 1, 2, 2}, {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 2}},
    {{1, 1, 2, 2}, {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 2}},
    {{1, 1, 2, 2}, {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 2}},
    {{1, 1, 2, 2}, {1, 1, 1, 1}, {1, 1, 2, 2}, {1, 1, 2, 2}},
    {{2, 2, 2, 2}, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}},
    {{2, 2, 2, 2}, {1, 1, 1, 1}, {2, 2, 2, 2}, {2, 2, 2, 2}},
    {{2, 2, 2, 2}, {1, 1, 1, 1}, {2, 2, 2, 2}, {8, 8, 8, 8}},
};
// {effect out, host out} without input channels.
const int32_t kWithoutInputs[8][4][2] = {
    {{2, 2}, {1, 1}, {2, 2}, {2, 2}}, {{1, 2}, {1, 1}, {1, 2}, {1, 2}}, {{1, 2}, {1, 1}, {1, 2}, {1, 2}},
    {{2, 2}, {1, 1}, {2, 2}, {8, 2}}, {{2, 2}, {1, 1}, {2, 2}, {8, 2}}, {{2, 2}, {1, 1}, {2, 2}, {8, 2}},
    {{2, 2}, {1, 1}, {2, 2}, {8, 2}}, {{2, 2}, {1, 1}, {2, 2}, {8, 8}},
};

TEST(ProcessingSetup, ChannelCountsPerModeAndHost) {
    for (bool inputs : {true, false}) {
        for (int32_t mode = 0; mode < 8; ++mode) {
            for (int32_t h = 0; h < 4; ++h) {
                SCOPED_TRACE(testing::Message() << "inputs " << inputs << " mode " << mode << " host " << kHostCounts[h]);
                FramePlugin p(inputs ? 2 : 0, 2);
                if (kHostCounts[h] >= 0) p.SetChannelCounts(kHostCounts[h], kHostCounts[h]);
                // The counts are read straight after this call, so a change of mode has to be
                // enough to bring them up to date, with no InitProcessing in between.
                p.SetChannelMode(mode);
                if (inputs) {
                    const Counts& c = kWithInputs[mode][h];
                    EXPECT_EQ(p.GetEffectInputChannels(), c.effectIn);
                    EXPECT_EQ(p.GetEffectOutputChannels(), c.effectOut);
                    EXPECT_EQ(p.GetHostInputChannels(), c.hostIn);
                    EXPECT_EQ(p.GetHostOutputChannels(), c.hostOut);
                    EXPECT_EQ(p.GetInputGroupCount(), 1);
                } else {
                    EXPECT_EQ(p.GetEffectInputChannels(), 0);
                    EXPECT_EQ(p.GetHostInputChannels(), 0);
                    // Without inputs the two output counts can differ in either direction: mode 1
                    // on a stereo host is {1, 2}, while mode 3 on an eight-channel host is {8, 2}.
                    EXPECT_EQ(p.GetEffectOutputChannels(), kWithoutInputs[mode][h][0]);
                    EXPECT_EQ(p.GetHostOutputChannels(), kWithoutInputs[mode][h][1]);
                    EXPECT_EQ(p.GetInputGroupCount(), 0);
                }
                EXPECT_EQ(p.GetOutputGroupCount(), 1);
            }
        }
    }
}

// The index is bank * 8 + mode, with four banks of eight texts: 8 + 4 is mode 4 in the second
// bank. Valid indices run from 0 to 31, and on either side of that range the result is an empty
// text.
TEST(ProcessingSetup, ModeTexts) {
    EXPECT_EQ(Utf8(ZuAudioPlugin::GetChannelModeText(0)), "Left + Right");
    EXPECT_EQ(Utf8(ZuAudioPlugin::GetChannelModeText(8 + 4)), "Side");
    EXPECT_EQ(Utf8(ZuAudioPlugin::GetChannelModeText(16 + 6)), "L+R-");
    EXPECT_EQ(Utf8(ZuAudioPlugin::GetChannelModeText(24 + 5)), "Processes mono & stereo contents separately.");
    EXPECT_TRUE(ZuAudioPlugin::GetChannelModeText(32).IsEmpty());
    EXPECT_TRUE(ZuAudioPlugin::GetChannelModeText(-1).IsEmpty());
}

TEST(ProcessingSetup, HostLatencyAddsTheOversamplerDelay) {
    struct Case {
        int32_t rate, factor;
        bool highQuality;
        int32_t latency, expect;
    };
    // The effect counts its latency at the raised rate, so it is divided by the factor, and the
    // filter's delay is added after the same division. The last case gives 80 / 8 + 6144 / 8 = 10
    // + 768 = 778. Without high quality, or at factor 1, no filter delay is added.
    const Case cases[] = {
        {44100, 1, true, 100, 100},
        {44100, 2, true, 100, 100 / 2 + 1536 / 2}, // 818, the short filter
        {44100, 2, false, 100, 50},
        {48000, 8, true, 80, 10 + 6144 / 8},       // 384 kHz: the long filter
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.factor);
        FramePlugin p;
        p.latency = c.latency;
        p.SetSampleRate(c.rate);
        p.SetHighQuality(c.highQuality);
        p.SetChannelCounts(2, 2);
        p.SetUpsampling(c.factor);
        EXPECT_EQ(p.GetHostLatency(), c.expect);
        // Bypass works on the host's samples, so it must be delayed by the same converted figure,
        // or switching it would shift the sound in time.
        EXPECT_EQ(p.GetBypassLatency(), c.expect);
        EXPECT_EQ(p.sampleRate, c.rate * c.factor);
    }
}

TEST(ProcessingSetup, ChannelCountsReinitialiseOnlyOnChange) {
    FramePlugin p;
    RecordingHostAdapter host;
    // Attached before the first SetChannelCounts so that the initialisation it causes is counted
    // as well.
    p.SetHostAdapter(&host);
    p.SetChannelCounts(2, 2);
    EXPECT_EQ(host.prepares, 1);
    p.SetChannelCounts(2, 2);
    EXPECT_EQ(host.prepares, 1);
    // Initialisation depends on the larger of the two counts, here 2 before and after, yet the new
    // input count must still be stored.
    p.SetChannelCounts(1, 2); // the larger count is unchanged
    EXPECT_EQ(host.prepares, 1);
    EXPECT_EQ(p.GetHostInputCount(), 1);
    p.SetUpsampling(1); // unchanged
    EXPECT_EQ(host.prepares, 1);
    p.SetUpsampling(2);
    EXPECT_EQ(host.prepares, 2);
    // Sample rate alone re-initialises nothing.
    p.SetSampleRate(96000);
    EXPECT_EQ(host.prepares, 2);
    // The effect is told the new rate at once, times the factor: 96000 * 2.
    EXPECT_EQ(p.sampleRate, 192000);
}

TEST(ProcessingSetup, PassThroughDelayOnlyInSingleChannelModes) {
    for (int32_t mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        FramePlugin p;
        p.latency = 12;
        p.SetChannelMode(mode);
        p.InitProcessing();
        // These modes leave one channel unprocessed, and that channel has to wait for the effect.
        // In the others both channels go through the effect, so a delay left in the queue would
        // have nothing to align.
        const bool single = mode >= 1 && mode <= 4;
        EXPECT_EQ(p.GetPassThroughLatency(), single ? 12 : 0);
        EXPECT_EQ(p.GetPassThroughQueue().Queued(), single ? 12 : 0);
    }
}

TEST(ProcessingSetup, GainCompensationFollowsTheWantedFlag) {
    FramePlugin p;
    p.SetSampleRate(48000);
    p.SetChannelCounts(2, 2);
    EXPECT_FALSE(p.IsGainCompensationActive());
    p.SetGainCompensationWanted(true);
    p.latency = 64;
    // The wanted flag, the latency, the rate and the channel count are all in place before this
    // call, and the checks below read each of them back from the compensation.
    p.InitProcessing();
    EXPECT_TRUE(p.IsGainCompensationActive());
    // No oversampling is set, so the effect's latency of 64 is used unconverted.
    EXPECT_EQ(p.GetGainCompensation().delay, 64);
    EXPECT_EQ(p.GetGainCompensation().SampleRate(), 48000);
    EXPECT_EQ(p.GetGainCompensation().Channels(), 2);
}

} // namespace
