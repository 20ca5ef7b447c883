// The device's own records, shared by its source files (device.cpp, surfaces.cpp, raster.cpp,
// quad.cpp). Nothing outside engine/platform/device/ includes this.
#pragma once

#include "engine/platform/device/device.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace plat {

// Largest width or height of any surface; keeps every pixel offset well inside 32 bits of rows
// and every fixed-point coordinate product inside 64 bits.
constexpr uint32_t MAX_SURFACE_SIZE = 16384;

struct Surface {
    Device* device = nullptr;        // Device that made it; null after that device is destroyed
    Texture* owner = nullptr;        // Texture this is the level of, or null
    uint32_t width = 0, height = 0;
    Format format = FMT_A8R8G8B8;
    Pool pool = POOL_MANAGED;
    uint32_t usage = 0;
    uint32_t pitch = 0;              // Row length in pixels (rows are padded to 16 pixels)
    uint32_t* pixels = nullptr;      // Null while lost
    bool locked = false;
    bool backBuffer = false;
    bool lost = false;               // A reset took the pixels away
    size_t registryIndex = 0;        // Position in the device's list of surfaces
    uint64_t version = 0;            // Changes whenever the pixels may have (NewPixelVersion)
};

struct Texture {
    Surface level;
    std::vector<Texture*> sources;   // Larger pictures of level for drawing at an output scale
    Texture* sourceOf = nullptr;     // Texture this is a larger source of, or null
    uint32_t scaledFilter = TEXF_LINEAR;   // How the device rescales it (SetScaledFilter)
    // The picture resampled to the output scale (fitted.cpp), owned; what it was made from.
    Texture* fitted = nullptr;
    const Surface* fittedFrom = nullptr;
    uint64_t fittedVersion = 0;
    std::vector<uint32_t> fittedPixels;   // The pixels it was made from, row after row
    // A render-target source drawn along with this render target (AttachDrawnSource), owned by
    // whoever made it.
    Texture* drawnSource = nullptr;
};

// How the logical frame lands in the back buffer (SetOutputScale). identity: no mapping at all,
// the logical size being the back buffer's.
struct OutputMapping {
    uint32_t logicalWidth = 0, logicalHeight = 0;
    double scale = 1.0, offsetX = 0.0, offsetY = 0.0;
    bool identity = true;
};

struct RenderToSurface {
    Device* device = nullptr;        // Null after the device is destroyed
    uint32_t width = 0, height = 0;
    Format format = FMT_A8R8G8B8;
    bool lost = false;
    bool inScene = false;
    Surface* savedTarget = nullptr;  // Render target to restore at the end of the scene
    Viewport savedViewport{};
    size_t registryIndex = 0;
};

// How the quad path samples along one axis: for each covered pixel column (or row) the texel
// column (row) to read and, for bilinear sampling, the next one and its weight (0 .. 255).
struct AxisMap {
    std::vector<int32_t> texel, next, weight;
};

struct Device {
    Surface backBuffer;
    std::vector<uint32_t> front;     // Last presented frame, back-buffer sized, alpha 0xFF
    uint64_t presentCount = 0;
    PresentCallback presentCallback = nullptr;
    void* presentUser = nullptr;

    Surface* target = nullptr;
    Viewport viewport{};
    uint32_t renderStates[RENDER_STATE_COUNT];
    uint32_t stageStates[STAGE_COUNT][STAGE_STATE_COUNT];
    uint32_t samplerStates[STAGE_COUNT][SAMPLER_STATE_COUNT];
    uint64_t renderStateWrites[RENDER_STATE_COUNT];
    uint64_t stageStateWrites[STAGE_COUNT][STAGE_STATE_COUNT];
    uint64_t samplerStateWrites[STAGE_COUNT][SAMPLER_STATE_COUNT];
    Texture* textures[STAGE_COUNT] = {nullptr, nullptr};
    uint32_t fvf = 0;

    bool inScene = false;
    bool lost = false;
    bool minimised = false;

    // Every live surface made through this device (texture levels included, back buffer not),
    // so a reset can drop the default pool and DestroyDevice can let the rest go.
    std::vector<Surface*> surfaces;
    std::vector<RenderToSurface*> renderToSurfaces;

    OutputMapping output;
    std::vector<Vertex2D> mappedVertices;   // Scratch: vertices mapped into the back buffer
    // The logical frame drawn unmapped beside the mapped back buffer (shadow.cpp), while on.
    Surface shadow;
    bool shadowOn = false;
    bool shadowWhole = false;            // on through a whole frame: every pixel is current
    bool wideDrawing = false;            // SetWideDrawing: back-buffer draws may reach the bars
    bool barsDrawn = false;              // the presented frame had draws in the bars
    bool barsDrawnThisFrame = false;

    bool quadFastPath = true;
    bool drawingSkipped = false;         // Draws, clears and presents do nothing (fast replays)
    DrawCounters counters{};
    AxisMap columnMap, rowMap;           // Scratch of the quad path (quad.cpp)
    std::vector<uint32_t> filteredRow;
};

//------------------------------------------------------------------------------------------------
// Between the source files
//------------------------------------------------------------------------------------------------

// A version no surface's pixels had before: given at allocation and at every change.
uint64_t NewPixelVersion();

// fitted.cpp: the texture's picture at the output scale, made from source (the texture or one
// of its sources) when missing or out of date; source itself when it cannot be made.
const Texture* FittedSource(Device* device, Texture* texture, const Texture* source,
                            double scale);

// surfaces.cpp: allocation and bookkeeping
bool AllocatePixels(Surface* surface, uint32_t width, uint32_t height);  // False when out of memory
void FreePixels(Surface* surface);
void RegisterSurface(Device* device, Surface* surface);
void UnregisterSurface(Surface* surface);
// Makes sure no device record points at the surface any more (render target, saved targets).
void ForgetSurface(Surface* surface);
void LoseDefaultPool(Device* device);   // Reset: drop the pixels of every default-pool surface
void DetachAll(Device* device);         // DestroyDevice: objects outlive their device
inline bool IsRenderTargetSurface(const Surface* s)
{
    return s->backBuffer || (s->usage & USAGE_RENDERTARGET) != 0;
}

// device.cpp
void ResetStatesToDefaults(Device* device);
// The whole of a surface as a viewport: for the back buffer, the whole logical frame.
Viewport FullViewport(const Surface* surface);
// The size viewports on the surface are given in: the logical frame's for the back buffer.
void ViewportSpace(const Surface* surface, uint32_t* width, uint32_t* height);
// Whether drawing into the surface goes through a mapping: the mapped back buffer, or a drawn
// source (mapped by its scale from its texture's size).
bool IsMappedTarget(const Device* device, const Surface* surface);
// The mapping of drawing into a surface (identity for one that is not mapped).
OutputMapping TargetMapping(const Device* device, const Surface* surface);
// The surface's pixels whose centres lie inside a logical rectangle, cut to the surface.
Rect MapLogicalRect(const Device* device, const Surface* surface, const Rect& logical);
// The texture whose drawn source the surface is, or null.
const Texture* DrawnSourceOwner(const Surface* surface);

// shadow.cpp: whether draws and clears into the target also go to the shadow, and the shadow
// dropped (a reset, a new mapping, the device's end).
bool ShadowTakesDrawing(const Device* device);
void DropShadow(Device* device);

// raster.cpp
Result DrawVertices(Device* device, PrimitiveType type, uint32_t primitiveCount,
                    const Vertex2D* vertices);

}  // namespace plat
