#pragma once
// A row of vertical bars, one per value of a float array the owner keeps, edited by painting
// over them with the mouse: the left button sets a bar to the value under the pointer, the
// right button resets it.

#include "core/ZuEvent.h"
#include "core/ZuEventParams.h"
#include "graphs/ZuGraph.h"

#include <cstdint>

class ZuGraphEditor;

// The array a bar graph edits: values and a count the owner keeps. The bars are laid out by
// the count, but only those inside the array are read or written.
template <typename T, int32_t N>
struct ZuBarGraphArrayWithCountBaseT {
    static constexpr int32_t kCapacity = N;
    // The count the bars are laid out by; 0 without an array or count.
    int32_t BarCount() const noexcept {
        if (!values || !count) return 0;
        return *count < 0 ? 0 : *count;
    }
    // The bars that have a value: the count clamped to the array.
    int32_t StoredBarCount() const noexcept {
        const int32_t n = BarCount();
        return n > N ? N : n;
    }
    T* values = nullptr;     // not owned
    int32_t* count = nullptr; // not owned
};

using ZuBarGraphArrayWithCountBase = ZuBarGraphArrayWithCountBaseT<float, 64>;
// The step sequencer's 32 steps.
struct ZuStepSequencerGraphBase : ZuBarGraphArrayWithCountBaseT<float, 32> {};

template <typename Base>
class ZuBarGraphT : public ZuGraph, public Base {
public:
    using ChangeEvent = ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals>;

    ZuBarGraphT() = default;
    ~ZuBarGraphT() override = default;

    void Paint(ZuGraphEditor& editor, ZuDrawer& drawer) override;
    int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event) override;

    double minimum = 0.0, maximum = 1.0, resetValue = 0.0;
    // Posted after each edit, the graph as sender.
    ChangeEvent changeEvent;
};

using ZuBarGraph = ZuBarGraphT<ZuBarGraphArrayWithCountBase>;
using ZuStepSequencerBarGraph = ZuBarGraphT<ZuStepSequencerGraphBase>;

extern template class ZuBarGraphT<ZuBarGraphArrayWithCountBase>;
extern template class ZuBarGraphT<ZuStepSequencerGraphBase>;
