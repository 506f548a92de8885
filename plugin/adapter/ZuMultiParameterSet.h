#pragma once
// The adapter's four multi-parameters and everything the adapter does with them, behind one
// interface: the adapter calls only these virtual operations (and reads plain fields through
// Array), so a plug-in file whose edition has no multi-parameters (no factory in its features)
// links none of their code.

#include "io/xml/ZuXMLItem.h"

#include <cstdint>

class ZuAudioEffectPluginToAudioPluginAdapter;
class ZuMultiParameter;

class ZuMultiParameterSet {
public:
    virtual ~ZuMultiParameterSet() = default;

    // The first of the adapter's kMultiParameterCount multi-parameters.
    virtual ZuMultiParameter* Array() noexcept = 0;
    // Their automation parameters, after the effect's.
    virtual void CreateParameters() = 0;
    // After the effect rebuilt its parameters.
    virtual void ValidateTargets() = 0;
    // Audio thread, before the sub-blocks: whether a switch or trigger glides this block.
    virtual bool ScanModulations() = 0;
    // Each sub-block; passes the multi-parameters over when the block's scan found all normal.
    virtual void PrepareBlock(int32_t count) = 0;
    // After the block: a sub-block outside a scanned block prepares them all again.
    virtual void EndBlock() noexcept = 0;
    // The host heard of parameter index: learning multi-parameters record it.
    virtual void RecordLearnedParameter(int32_t index, double value) = 0;
    // "MultiParameters" of the state document.
    virtual void Store(const ZuStorageContext& context) = 0;
    // Every named multi-parameter's value randomised by amount and applied.
    virtual void Randomize(double amount) = 0;
};

// The full product's set, made for and wired to the adapter.
ZuMultiParameterSet* ZuCreateMultiParameterSet(ZuAudioEffectPluginToAudioPluginAdapter& adapter);
