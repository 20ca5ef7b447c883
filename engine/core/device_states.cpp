// The engine's cache of device states: render states, the texture stages' states and the
// samplers' states, each setter either always reaching the device or only when the value
// changes, and the replay of the whole cache after a device reset.
#include "engine/internal.h"
#include "engine/vantrex.h"

namespace vx {

// Keeps a copy of every render, texture-stage and sampler state value the engine sets, so that
// unchanged values can be skipped and the whole set can be sent again after a device reset. The
// plain setters send to the device when there is one and record the value whenever its index is in
// range. The Cached setters compare with the copy first and return when the value is the same.
// ResetStateCache fills the copy from the platform's defaults, and ReplayStateCache pushes it back
// to the device.
static const uint32_t renderStateCount = 210;     // 210 and 211 are neither cached nor replayed
static const uint32_t stageCount = 2;
static const uint32_t stageTypeCount = 33;        // types 0 .. 32
static const uint32_t samplerTypeCount = 14;      // types 0 .. 13

static uint32_t renderStates[renderStateCount];
static uint32_t stageStates[stageCount][stageTypeCount];
static uint32_t samplerStates[samplerTypeCount];
static int filterType;

void ResetStateCache()
{
    for (uint32_t s = 0; s < renderStateCount; s++)
        renderStates[s] = plat::DefaultRenderState(s);
    for (uint32_t stage = 0; stage < stageCount; stage++)
        for (uint32_t t = 0; t < stageTypeCount; t++)
            stageStates[stage][t] = plat::DefaultTextureStageState(stage, t);
    for (uint32_t t = 0; t < samplerTypeCount; t++)
        samplerStates[t] = plat::DefaultSamplerState(t);
    filterType = 0;
}

// The value is recorded even with no device, so a later ReplayStateCache still sends it. A state
// past the cache reaches the device but is not recorded.
void SetRenderState(uint32_t state, uint32_t value)
{
    if (plat::Device* device = TheDevice())
        plat::SetRenderState(device, state, value);
    if (state < renderStateCount)
        renderStates[state] = value;
}

// A state past the cache has nothing to compare with, so it is always sent; for example, state 210
// goes to the device on every call.
void SetRenderStateCached(uint32_t state, uint32_t value)
{
    if (state < renderStateCount && renderStates[state] == value)
        return;
    SetRenderState(state, value);
}

void SetTextureStageState(uint32_t stage, uint32_t type, uint32_t value)
{
    if (plat::Device* device = TheDevice())
        plat::SetTextureStageState(device, stage, type, value);
    if (stage < stageCount && type < stageTypeCount)
        stageStates[stage][type] = value;
}

void SetTextureStageStateCached(uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage < stageCount && type < stageTypeCount && stageStates[stage][type] == value)
        return;
    SetTextureStageState(stage, type, value);
}

// Samplers 0 and 1 always get the same value, which is why the cache keeps one value per type for
// both.
void SetSamplerState(uint32_t type, uint32_t value)
{
    if (plat::Device* device = TheDevice()) {
        plat::SetSamplerState(device, 0, type, value);
        plat::SetSamplerState(device, 1, type, value);
    }
    if (type < samplerTypeCount)
        samplerStates[type] = value;
}

void SetSamplerStateCached(uint32_t type, uint32_t value)
{
    if (type < samplerTypeCount && samplerStates[type] == value)
        return;
    SetSamplerState(type, value);
}

// With no device, nothing is sent and the cache stays as it is.
void ReplayStateCache()
{
    plat::Device* device = TheDevice();
    if (!device)
        return;
    // Type 0 is not replayed; types 1 through 13 go to both samplers.
    for (uint32_t t = 1; t <= 13; t++) {
        plat::SetSamplerState(device, 0, t, samplerStates[t]);
        plat::SetSamplerState(device, 1, t, samplerStates[t]);
    }
    static const uint32_t replayedStageTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                                  22, 23, 24, 26, 27, 28, 32};
    for (uint32_t stage = 0; stage < stageCount; stage++)
        for (uint32_t t : replayedStageTypes)
            plat::SetTextureStageState(device, stage, t, stageStates[stage][t]);
    // Only states from 7 up that the platform reports as defined are sent.
    for (uint32_t s = 7; s < renderStateCount; s++)
        if (plat::IsDefinedRenderState(s))
            plat::SetRenderState(device, s, renderStates[s]);
}

int TextureFilterType()
{
    return filterType;
}

// The filter type is stored before the switch, so an unknown type is remembered while leaving the
// samplers unchanged. Repeating that type then returns early. The uncached setters are used, so
// each sampler value reaches the device even when the cache already holds it.
void SetTextureFilter(int type)
{
    if (type == filterType)
        return;
    filterType = type;
    switch (type) {
    case 0:
        SetSamplerState(plat::SAMP_MINFILTER, plat::TEXF_POINT);
        SetSamplerState(plat::SAMP_MAGFILTER, plat::TEXF_POINT);
        SetSamplerState(plat::SAMP_MIPFILTER, plat::TEXF_NONE);
        break;
    case 1:
        SetSamplerState(plat::SAMP_MINFILTER, plat::TEXF_LINEAR);
        SetSamplerState(plat::SAMP_MAGFILTER, plat::TEXF_LINEAR);
        SetSamplerState(plat::SAMP_MIPFILTER, plat::TEXF_NONE);
        break;
    case 2:
        SetSamplerState(plat::SAMP_MINFILTER, plat::TEXF_LINEAR);
        SetSamplerState(plat::SAMP_MAGFILTER, plat::TEXF_LINEAR);
        SetSamplerState(plat::SAMP_MIPFILTER, plat::TEXF_LINEAR);
        break;
    default:
        break;
    }
}

void SetZWrite(int flag)
{
    SetRenderStateCached(plat::RS_ZWRITEENABLE, flag ? 1 : 0);
}

// Each factor goes through the cached setter, so one that has not changed is not sent again.
void SetBlend(int source, int destination)
{
    SetRenderStateCached(plat::RS_DESTBLEND, uint32_t(destination));
    SetRenderStateCached(plat::RS_SRCBLEND, uint32_t(source));
}

}  // namespace vx
