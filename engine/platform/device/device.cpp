// The device itself: creation, the state tables and their Direct3D 9 defaults, the scene
// bracket, clearing, presenting, the viewport, and losing and resetting the device when the
// window is minimised. Depends only on the C++ library; surfaces live in surfaces.cpp and
// drawing in raster.cpp and quad.cpp.

#include "engine/platform/device/pipeline.h"

#include <algorithm>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

constexpr uint32_t kFloatOne = 0x3F800000u;       // 1.0f as state bits
constexpr uint32_t kFloatSixtyFour = 0x42800000u; // 64.0f

struct StateDefault {
    uint32_t state;
    uint32_t value;
};

// Every render state Direct3D 9 defines, with its documented default. Z-buffering defaults to on
// because the device is described as made with an automatic 16-bit depth buffer.
constexpr StateDefault kRenderStateDefaults[] = {
    {7, 1},      {8, 3},     {9, 2},      {14, 1},    {15, 0},     {16, 1},     {19, 2},
    {20, 1},     {22, 3},    {23, 4},     {24, 0},    {25, 8},     {26, 0},     {27, 0},
    {28, 0},     {29, 0},    {34, 0},     {35, 0},    {36, 0},     {37, kFloatOne},
    {38, kFloatOne},         {48, 0},     {52, 0},    {53, 1},     {54, 1},     {55, 1},
    {56, 8},     {57, 0},    {58, 0xFFFFFFFFu},       {59, 0xFFFFFFFFu},        {60, 0xFFFFFFFFu},
    {128, 0},    {129, 0},   {130, 0},    {131, 0},   {132, 0},    {133, 0},    {134, 0},
    {135, 0},    {136, 1},   {137, 1},    {139, 0},   {140, 0},    {141, 1},    {142, 1},
    {143, 0},    {145, 1},   {146, 2},    {147, 0},   {148, 0},    {151, 0},    {152, 0},
    {154, kFloatOne},        {155, kFloatOne},        {156, 0},    {157, 0},    {158, kFloatOne},
    {159, 0},    {160, 0},   {161, 1},    {162, 0xFFFFFFFFu},      {163, 0},    {165, 0},
    {166, kFloatSixtyFour},  {167, 0},    {168, 0xF}, {170, 0},    {171, 1},    {172, 3},
    {173, 1},    {174, 0},   {175, 0},    {176, 0},   {178, kFloatOne},         {179, kFloatOne},
    {180, 0},    {181, 0},   {182, kFloatOne},        {183, 0},    {184, 0},    {185, 0},
    {186, 1},    {187, 1},   {188, 1},    {189, 8},   {190, 0xF},  {191, 0xF},  {192, 0xF},
    {193, 0xFFFFFFFFu},      {194, 0},    {195, 0},   {198, 0},    {199, 0},    {200, 0},
    {201, 0},    {202, 0},   {203, 0},    {204, 0},   {205, 0},    {206, 0},    {207, 2},
    {208, 1},    {209, 1},
};

// Texture-stage types Direct3D 9 defines. Stage-dependent defaults are in
// DefaultTextureStageState; the rest are 0 except the CURRENT arguments.
constexpr uint32_t kDefinedStageTypes[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11,
                                           22, 23, 24, 26, 27, 28, 32};

// Built at compile time from kRenderStateDefaults: render holds each listed state's default, and
// renderDefined marks the listed indices. Every other index stays 0 and false. A listed state at
// or above RENDER_STATE_COUNT would index past the arrays, which fails constant evaluation rather
// than compiling.
struct DefaultTables {
    uint32_t render[RENDER_STATE_COUNT] = {};
    bool renderDefined[RENDER_STATE_COUNT] = {};
    constexpr DefaultTables()
    {
        for (const StateDefault& d : kRenderStateDefaults) {
            render[d.state] = d.value;
            renderDefined[d.state] = true;
        }
    }
};
constexpr DefaultTables kDefaults;

// Pre-incremented by NewPixelVersion, so the first version handed out is 1 and each later call
// returns a larger number.
uint64_t pixelVersions = 0;   // The last version handed out (the device is single-threaded)

// The front buffer is tightly packed at width pixels per row with no pitch padding. assign can
// throw std::bad_alloc, which CreateDevice catches.
void ResetFrontToBlack(Device* d)
{
    d->front.assign(size_t(d->backBuffer.width) * d->backBuffer.height, 0xFF000000u);
}

}  // namespace

uint64_t NewPixelVersion()
{
    return ++pixelVersions;
}

//------------------------------------------------------------------------------------------------
// Defaults
//------------------------------------------------------------------------------------------------

uint32_t DefaultRenderState(uint32_t state)
{
    // An out-of-range state gives 0 instead of reading past the table.
    return state < RENDER_STATE_COUNT ? kDefaults.render[state] : 0;
}

bool IsDefinedRenderState(uint32_t state)
{
    return state < RENDER_STATE_COUNT && kDefaults.renderDefined[state];
}

bool IsDefinedTextureStageState(uint32_t type)
{
    // A linear search over the 18 listed types.
    return std::find(std::begin(kDefinedStageTypes), std::end(kDefinedStageTypes), type) !=
           std::end(kDefinedStageTypes);
}

// Stage 0 modulates by default and passes through the texture's alpha, while every later stage
// starts disabled. TEXCOORDINDEX defaults to the stage number, so stage 1 reads coordinate set 1.
uint32_t DefaultTextureStageState(uint32_t stage, uint32_t type)
{
    switch (type) {
    case TSS_COLOROP: return stage == 0 ? TOP_MODULATE : TOP_DISABLE;
    case TSS_ALPHAOP: return stage == 0 ? TOP_SELECTARG1 : TOP_DISABLE;
    case TSS_COLORARG1:
    case TSS_ALPHAARG1: return TA_TEXTURE;
    case TSS_COLORARG2:
    case TSS_ALPHAARG2:
    case 26:   // COLORARG0
    case 27:   // ALPHAARG0
    case 28:   // RESULTARG
        return TA_CURRENT;
    case TSS_TEXCOORDINDEX: return stage;
    default: return 0;
    }
}

bool IsDefinedSamplerState(uint32_t type)
{
    // Types 1 to 13 inclusive are defined; 0 and anything above 13 are not.
    return type >= 1 && type <= 13;
}

uint32_t DefaultSamplerState(uint32_t type)
{
    switch (type) {
    case SAMP_ADDRESSU:
    case SAMP_ADDRESSV:
    case SAMP_ADDRESSW: return TADDRESS_WRAP;
    case SAMP_MAGFILTER:
    case SAMP_MINFILTER: return TEXF_POINT;
    case 10: return 1;   // MAXANISOTROPY
    default: return 0;
    }
}

// Every slot is written, including type indices Direct3D does not define, which get whatever the
// default functions return for them. The write counters are left alone: CreateDevice clears them
// separately and ResetDevice does not, so counts survive a reset.
void ResetStatesToDefaults(Device* d)
{
    std::memcpy(d->renderStates, kDefaults.render, sizeof d->renderStates);
    for (uint32_t stage = 0; stage < STAGE_COUNT; ++stage) {
        for (uint32_t type = 0; type < STAGE_STATE_COUNT; ++type)
            d->stageStates[stage][type] = DefaultTextureStageState(stage, type);
        for (uint32_t type = 0; type < SAMPLER_STATE_COUNT; ++type)
            d->samplerStates[stage][type] = DefaultSamplerState(type);
    }
}

// Gives the texture only when the two links agree: s's owner names a sourceOf texture, and that
// texture's drawnSource points back to the same owner. A one-sided link gives null.
const Texture* DrawnSourceOwner(const Surface* s)
{
    const Texture* owner = s->owner ? s->owner->sourceOf : nullptr;
    return owner && owner->drawnSource == s->owner ? owner : nullptr;
}

// Sizes start as the surface's pixels. A drawn-source target measures in its owner's level size
// instead. A back buffer under a non-identity output mapping measures in the logical size, and
// that check comes last, so it wins.
void ViewportSpace(const Surface* s, uint32_t* width, uint32_t* height)
{
    *width = s->width;
    *height = s->height;
    if (const Texture* owner = DrawnSourceOwner(s)) {
        *width = owner->level.width;
        *height = owner->level.height;
    }
    if (s->backBuffer && s->device && !s->device->output.identity) {
        *width = s->device->output.logicalWidth;
        *height = s->device->output.logicalHeight;
    }
}

Viewport FullViewport(const Surface* s)
{
    uint32_t width, height;
    ViewportSpace(s, &width, &height);
    return Viewport{0, 0, width, height, 0.0f, 1.0f};
}

bool IsMappedTarget(const Device* d, const Surface* s)
{
    // A mapped target takes rectangles in logical units, so they must go through MapLogicalRect
    // before pixels are filled.
    return (s == &d->backBuffer && !d->output.identity) || DrawnSourceOwner(s);
}

OutputMapping TargetMapping(const Device* d, const Surface* s)
{
    // The back buffer uses the device's own mapping. For a drawn-source target the scale is pixel
    // width over logical width, with no offset: a 512-pixel surface standing for a 256-wide level
    // gives a scale of 2.
    if (s == &d->backBuffer)
        return d->output;
    OutputMapping m;
    m.logicalWidth = s->width;
    m.logicalHeight = s->height;
    if (const Texture* owner = DrawnSourceOwner(s)) {
        m.logicalWidth = owner->level.width;
        m.logicalHeight = owner->level.height;
        m.scale = double(s->width) / owner->level.width;
        m.identity = false;
    }
    return m;
}

Rect MapLogicalRect(const Device* d, const Surface* s, const Rect& r)
{
    const OutputMapping m = TargetMapping(d, s);
    // Each edge is scaled, offset, passed through SnapToSubPixel and divided by kSubPixel rounding
    // up. Because left and right edges use the same rounding, two rectangles sharing a logical
    // edge meet at the same pixel column. The clamps keep the result inside the surface.
    auto edge = [](double v) { return CeilDiv(SnapToSubPixel(v), kSubPixel); };
    const int64_t left = edge(r.left * m.scale + m.offsetX);
    const int64_t top = edge(r.top * m.scale + m.offsetY);
    const int64_t right = edge(r.right * m.scale + m.offsetX);
    const int64_t bottom = edge(r.bottom * m.scale + m.offsetY);
    const Surface& bb = *s;
    return Rect{int32_t(std::clamp<int64_t>(left, 0, bb.width)),
                int32_t(std::clamp<int64_t>(top, 0, bb.height)),
                int32_t(std::clamp<int64_t>(right, 0, bb.width)),
                int32_t(std::clamp<int64_t>(bottom, 0, bb.height))};
}

// The mapping goes back to its defaults with a logical frame equal to the back buffer's pixel
// size.
static void SetIdentityMapping(Device* d)
{
    d->output = OutputMapping{};
    d->output.logicalWidth = d->backBuffer.width;
    d->output.logicalHeight = d->backBuffer.height;
}

//------------------------------------------------------------------------------------------------
// Lifetime, loss and reset
//------------------------------------------------------------------------------------------------

Device* CreateDevice(uint32_t width, uint32_t height)
{
    // Sizes are checked before anything is allocated, so a rejected size leaves nothing to free.
    if (width == 0 || height == 0 || width > MAX_SURFACE_SIZE || height > MAX_SURFACE_SIZE)
        return nullptr;
    // The nothrow form turns allocation failure into a null return instead of an exception.
    Device* d = new (std::nothrow) Device;
    if (!d)
        return nullptr;
    Surface& bb = d->backBuffer;
    bb.device = d;
    bb.format = FMT_X8R8G8B8;
    bb.pool = POOL_DEFAULT;
    bb.usage = USAGE_RENDERTARGET;
    bb.backBuffer = true;
    // The back buffer's pixels come first, then the front buffer. Each failure frees what was
    // already allocated before returning null.
    if (!AllocatePixels(&bb, width, height)) {
        delete d;
        return nullptr;
    }
    try {
        ResetFrontToBlack(d);
    } catch (const std::bad_alloc&) {
        FreePixels(&bb);
        delete d;
        return nullptr;
    }
    // The fill spans pitch times height, so row padding beyond the visible width is blackened too.
    std::fill(bb.pixels, bb.pixels + size_t(bb.pitch) * bb.height, 0xFF000000u);
    SetIdentityMapping(d);
    // The target and viewport must point at the back buffer before the first draw, because Clear
    // and the draw calls read d->target without checking it.
    d->target = &bb;
    d->viewport = FullViewport(&bb);
    ResetStatesToDefaults(d);
    ResetStateWriteCounts(d);
    return d;
}

void DestroyDevice(Device* d)
{
    if (!d)
        return;
    // Attached resources and the shadow are released before the back buffer's pixels and the
    // device itself are freed.
    DetachAll(d);
    DropShadow(d);
    FreePixels(&d->backBuffer);
    delete d;
}

void SetPresentCallback(Device* d, PresentCallback callback, void* user)
{
    d->presentCallback = callback;
    d->presentUser = user;
}

void SetDeviceWindowMinimised(Device* d, bool minimised)
{
    // Restoring the window clears minimised but not lost. Only ResetDevice clears lost, so after a
    // restore TestCooperativeLevel reports DEV_DEVICENOTRESET until the game resets.
    d->minimised = minimised;
    if (minimised)
        d->lost = true;
}

Result TestCooperativeLevel(Device* d)
{
    if (d->minimised)
        return DEV_DEVICELOST;
    return d->lost ? DEV_DEVICENOTRESET : DEV_OK;
}

Result ResetDevice(Device* d, uint32_t width, uint32_t height)
{
    // A zero width or height means keep the current size, so ResetDevice(d, 0, 0) re-blackens the
    // buffers without resizing.
    if (d->minimised)
        return DEV_DEVICELOST;
    if (width == 0)
        width = d->backBuffer.width;
    if (height == 0)
        height = d->backBuffer.height;
    if (width > MAX_SURFACE_SIZE || height > MAX_SURFACE_SIZE)
        return DEV_INVALIDCALL;

    Surface& bb = d->backBuffer;
    if (width != bb.width || height != bb.height) {
        // The new buffer is built in a copy whose pixel pointer is cleared first, so freeing the
        // copy on failure can never free the live pixels. If either allocation fails, the old back
        // buffer and its pixels are left as they were. The old pixels are freed only after both
        // allocations succeed.
        Surface resized = bb;
        resized.pixels = nullptr;
        if (!AllocatePixels(&resized, width, height))
            return DEV_OUTOFMEMORY;
        try {
            d->front.assign(size_t(width) * height, 0xFF000000u);
        } catch (const std::bad_alloc&) {
            FreePixels(&resized);
            return DEV_OUTOFMEMORY;
        }
        FreePixels(&bb);
        bb = resized;
    } else {
        // At the same size the existing pixels are reused and only the front buffer is
        // re-blackened.
        ResetFrontToBlack(d);
    }
    // A back buffer left locked across the reset is unlocked.
    bb.locked = false;
    std::fill(bb.pixels, bb.pixels + size_t(bb.pitch) * bb.height, 0xFF000000u);

    // After a successful reset the device starts clean: default-pool resources and the shadow are
    // dropped, the output mapping returns to identity, and the target and viewport go back to the
    // back buffer. Textures, the FVF, the scene flag and all states return to defaults.
    LoseDefaultPool(d);
    DropShadow(d);
    SetIdentityMapping(d);
    d->target = &bb;
    d->viewport = FullViewport(&bb);
    d->textures[0] = d->textures[1] = nullptr;
    d->fvf = 0;
    d->inScene = false;
    ResetStatesToDefaults(d);
    d->lost = false;
    return DEV_OK;
}

//------------------------------------------------------------------------------------------------
// Scene, clear, present, viewport
//------------------------------------------------------------------------------------------------

Result BeginScene(Device* d)
{
    // BeginScene and EndScene must alternate; a nested BeginScene or an unmatched EndScene is
    // rejected.
    if (d->inScene)
        return DEV_INVALIDCALL;
    d->inScene = true;
    return DEV_OK;
}

Result EndScene(Device* d)
{
    if (!d->inScene)
        return DEV_INVALIDCALL;
    d->inScene = false;
    return DEV_OK;
}

static void ClearRects(Device* d, Surface* t, uint32_t rectCount, const Rect* rects, uint32_t argb);

// The drawn source of a render target, which its draws and clears also go to (while it has its
// pixels).
static Surface* DrawnSourceOf(Surface* t)
{
    Texture* source = t->owner ? t->owner->drawnSource : nullptr;
    return source && source->level.pixels ? &source->level : nullptr;
}

Result Clear(Device* d, uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb,
             float /*z*/, uint32_t /*stencil*/)
{
    // This argument check runs before the lost check, so a malformed call fails even while the
    // device is lost.
    if (rectCount > 0 && !rects)
        return DEV_INVALIDCALL;
    // Clears while the device is lost, or with drawing skipped, or for depth or stencil only,
    // succeed without touching any pixels. The z and stencil values are ignored.
    if (d->lost || !(flags & CLEAR_TARGET) || d->drawingSkipped)
        return DEV_OK;
    Surface* t = d->target;
    if (!t->pixels)
        return DEV_INVALIDCALL;
    // An X8R8G8B8 target always stores opaque alpha, whatever argb asked for.
    if (t->format == FMT_X8R8G8B8)
        argb |= 0xFF000000u;
    // The same rectangles go to the shadow, then the drawn source, then the target, and each
    // surface maps them its own way.
    if (ShadowTakesDrawing(d))
        ClearRects(d, &d->shadow, rectCount, rects, argb);
    if (Surface* source = DrawnSourceOf(t)) {
        // The viewport is in the texture's pixels, the source's logical frame.
        ClearRects(d, source, rectCount, rects, argb);
    }
    ClearRects(d, t, rectCount, rects, argb);
    return DEV_OK;
}

static void ClearRects(Device* d, Surface* t, uint32_t rectCount, const Rect* rects, uint32_t argb)
{
    // The version is bumped even when every rectangle clips away.
    t->version = NewPixelVersion();
    const Viewport& vp = d->viewport;
    const Rect whole{int32_t(vp.x), int32_t(vp.y), int32_t(vp.x + vp.width),
                     int32_t(vp.y + vp.height)};
    // With no rectangles, one pass clears the whole viewport. Otherwise each rectangle is cut to
    // the viewport: with viewport 0,0,640,480 and rectangle 600,400,700,500, only 600,400,640,480
    // is filled.
    const uint32_t count = rectCount > 0 ? rectCount : 1;
    for (uint32_t i = 0; i < count; ++i) {
        Rect r = whole;
        if (rectCount > 0) {
            r.left = std::max(r.left, rects[i].left);
            r.top = std::max(r.top, rects[i].top);
            r.right = std::min(r.right, rects[i].right);
            r.bottom = std::min(r.bottom, rects[i].bottom);
        }
        if (r.left >= r.right || r.top >= r.bottom)
            continue;
        // Clipping happens in logical units first, and only the clipped result is mapped to
        // pixels.
        if (IsMappedTarget(d, t))
            r = MapLogicalRect(d, t, r);
        for (int32_t y = r.top; y < r.bottom; ++y) {
            uint32_t* row = t->pixels + size_t(y) * t->pitch;
            std::fill(row + r.left, row + r.right, argb);
        }
    }
}

// Paints the back buffer outside the mapped logical frame black.
static void ClearBars(Device* d)
{
    Surface& bb = d->backBuffer;
    // Nothing to paint without pixels or when the logical frame covers the buffer one to one.
    if (!bb.pixels || d->output.identity)
        return;
    // Rows above or below the frame are blackened whole; rows within it only to the left and right
    // of the frame.
    const Rect frame = MapLogicalRect(d, &bb, Rect{0, 0, int32_t(d->output.logicalWidth),
                                                   int32_t(d->output.logicalHeight)});
    for (int32_t y = 0; y < int32_t(bb.height); ++y) {
        uint32_t* row = bb.pixels + size_t(y) * bb.pitch;
        if (y < frame.top || y >= frame.bottom) {
            std::fill(row, row + bb.width, 0xFF000000u);
            continue;
        }
        std::fill(row, row + frame.left, 0xFF000000u);
        std::fill(row + frame.right, row + bb.width, 0xFF000000u);
    }
    bb.version = NewPixelVersion();
}

Result Present(Device* d)
{
    if (d->lost)
        return DEV_DEVICELOST;
    // Skipped frames still count as presents, but nothing is copied and the callback is not
    // called.
    if (d->drawingSkipped) {
        ++d->presentCount;
        return DEV_OK;
    }
    // The bars are blackened when the previous frame drew into them and this one did not, so stale
    // pixels outside the frame do not linger. The per-frame flag then carries over and restarts.
    if (d->barsDrawn && !d->barsDrawnThisFrame)
        ClearBars(d);
    d->barsDrawn = d->barsDrawnThisFrame;
    d->barsDrawnThisFrame = false;
    const Surface& bb = d->backBuffer;
    // Copies the pitched back buffer into the packed front buffer, forcing alpha to opaque. With
    // SSE2 the copy takes four pixels per step and finishes the remainder one at a time: a width
    // of 1022 takes 255 vector steps and 2 scalar ones.
    for (uint32_t y = 0; y < bb.height; ++y) {
        const uint32_t* src = bb.pixels + size_t(y) * bb.pitch;
        uint32_t* dst = d->front.data() + size_t(y) * bb.width;
        uint32_t x = 0;
#if defined(__SSE2__)
        // A whole screen every frame: four pixels at a time.
        const __m128i opaque = _mm_set1_epi32(int(0xFF000000u));
        for (; x + 4 <= bb.width; x += 4) {
            __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + x), _mm_or_si128(four, opaque));
        }
#endif
        for (; x < bb.width; ++x)
            dst[x] = src[x] | 0xFF000000u;
    }
    ++d->presentCount;
    d->shadowWhole = d->shadowOn;
    // The callback receives the front buffer with a stride of width times 4 bytes.
    if (d->presentCallback)
        d->presentCallback(d->presentUser, d->front.data(), int(bb.width), int(bb.height),
                           int(bb.width * 4));
    return DEV_OK;
}

uint64_t PresentCount(const Device* d)
{
    return d->presentCount;
}

Result SetViewport(Device* d, const Viewport& vp)
{
    uint32_t width, height;
    ViewportSpace(d->target, &width, &height);
    // The limits come from the current target's ViewportSpace. Comparing width against width - x
    // avoids overflow in x + width: with a target width of 640 and x of 600, a width of 41 is
    // refused.
    if (vp.width == 0 || vp.height == 0 || vp.x >= width || vp.y >= height ||
        vp.width > width - vp.x || vp.height > height - vp.y)
        return DEV_INVALIDCALL;
    d->viewport = vp;
    return DEV_OK;
}

Viewport GetViewport(const Device* d)
{
    return d->viewport;
}

//------------------------------------------------------------------------------------------------
// Output scale
//------------------------------------------------------------------------------------------------

Result SetOutputScale(Device* d, uint32_t logicalWidth, uint32_t logicalHeight, float scale,
                      float offsetX, float offsetY)
{
    const Surface& bb = d->backBuffer;
    // The !(a >= b) form also refuses NaN. The scale must lie between 1/16 and 16, and the offsets
    // must not be negative.
    if (logicalWidth == 0 || logicalHeight == 0 || logicalWidth > MAX_SURFACE_SIZE ||
        logicalHeight > MAX_SURFACE_SIZE || !(scale >= 1.0f / 16.0f && scale <= 16.0f) ||
        !(offsetX >= 0.0f) || !(offsetY >= 0.0f))
        return DEV_INVALIDCALL;
    // Inside the back buffer, give or take the vertices' precision.
    const double slack = 1.0 / double(kSubPixel);
    // The scaled frame plus its offset must fit in the back buffer, allowing one sub-pixel of
    // slack.
    if (double(logicalWidth) * scale + offsetX > bb.width + slack ||
        double(logicalHeight) * scale + offsetY > bb.height + slack)
        return DEV_INVALIDCALL;
    OutputMapping& m = d->output;
    // The shadow is dropped before the mapping it was built for changes.
    DropShadow(d);
    m.logicalWidth = logicalWidth;
    m.logicalHeight = logicalHeight;
    m.scale = scale;
    m.offsetX = offsetX;
    m.offsetY = offsetY;
    // Identity holds only for a scale of exactly 1, zero offsets and a logical size equal to the
    // back buffer's.
    m.identity = scale == 1.0f && offsetX == 0.0f && offsetY == 0.0f &&
                 logicalWidth == bb.width && logicalHeight == bb.height;
    // The viewport is re-fitted only when the back buffer is the current target; other targets
    // keep theirs.
    if (d->target == &bb)
        d->viewport = FullViewport(&bb);
    return DEV_OK;
}

void SetWideDrawing(Device* d, bool on)
{
    d->wideDrawing = on;
}

bool WideDrawing(const Device* d)
{
    return d->wideDrawing;
}

OutputScale GetOutputScale(const Device* d)
{
    const OutputMapping& m = d->output;
    return OutputScale{m.logicalWidth, m.logicalHeight, float(m.scale), float(m.offsetX),
                       float(m.offsetY)};
}

//------------------------------------------------------------------------------------------------
// States
//------------------------------------------------------------------------------------------------

Result SetRenderState(Device* d, uint32_t state, uint32_t value)
{
    // Only the index is checked, and any value is stored. Every call bumps the write counter, even
    // one that writes the value already there.
    if (state >= RENDER_STATE_COUNT)
        return DEV_INVALIDCALL;
    d->renderStates[state] = value;
    ++d->renderStateWrites[state];
    return DEV_OK;
}

uint32_t GetRenderState(const Device* d, uint32_t state)
{
    return state < RENDER_STATE_COUNT ? d->renderStates[state] : 0;
}

Result SetTextureStageState(Device* d, uint32_t stage, uint32_t type, uint32_t value)
{
    if (stage >= STAGE_COUNT || type >= STAGE_STATE_COUNT)
        return DEV_INVALIDCALL;
    d->stageStates[stage][type] = value;
    ++d->stageStateWrites[stage][type];
    return DEV_OK;
}

uint32_t GetTextureStageState(const Device* d, uint32_t stage, uint32_t type)
{
    return stage < STAGE_COUNT && type < STAGE_STATE_COUNT ? d->stageStates[stage][type] : 0;
}

Result SetSamplerState(Device* d, uint32_t sampler, uint32_t type, uint32_t value)
{
    if (sampler >= STAGE_COUNT || type >= SAMPLER_STATE_COUNT)
        return DEV_INVALIDCALL;
    d->samplerStates[sampler][type] = value;
    ++d->samplerStateWrites[sampler][type];
    return DEV_OK;
}

uint32_t GetSamplerState(const Device* d, uint32_t sampler, uint32_t type)
{
    return sampler < STAGE_COUNT && type < SAMPLER_STATE_COUNT ? d->samplerStates[sampler][type]
                                                                : 0;
}

uint64_t DeviceStateWrites(const Device* d)
{
    uint64_t total = 0;
    // The total sums every render, stage and sampler counter.
    for (uint64_t n : d->renderStateWrites)
        total += n;
    for (uint32_t s = 0; s < STAGE_COUNT; ++s) {
        for (uint64_t n : d->stageStateWrites[s])
            total += n;
        for (uint64_t n : d->samplerStateWrites[s])
            total += n;
    }
    return total;
}

uint64_t RenderStateWrites(const Device* d, uint32_t state)
{
    return state < RENDER_STATE_COUNT ? d->renderStateWrites[state] : 0;
}

uint64_t TextureStageStateWrites(const Device* d, uint32_t stage, uint32_t type)
{
    return stage < STAGE_COUNT && type < STAGE_STATE_COUNT ? d->stageStateWrites[stage][type] : 0;
}

uint64_t SamplerStateWrites(const Device* d, uint32_t sampler, uint32_t type)
{
    return sampler < STAGE_COUNT && type < SAMPLER_STATE_COUNT
               ? d->samplerStateWrites[sampler][type]
               : 0;
}

void ResetStateWriteCounts(Device* d)
{
    std::memset(d->renderStateWrites, 0, sizeof d->renderStateWrites);
    std::memset(d->stageStateWrites, 0, sizeof d->stageStateWrites);
    std::memset(d->samplerStateWrites, 0, sizeof d->samplerStateWrites);
}

//------------------------------------------------------------------------------------------------
// Drawing entry points (the work is in raster.cpp)
//------------------------------------------------------------------------------------------------

Result SetTexture(Device* d, uint32_t stage, Texture* texture)
{
    if (stage >= STAGE_COUNT)
        return DEV_INVALIDCALL;
    d->textures[stage] = texture;
    return DEV_OK;
}

Texture* GetTexture(const Device* d, uint32_t stage)
{
    return stage < STAGE_COUNT ? d->textures[stage] : nullptr;
}

Result SetFVF(Device* d, uint32_t fvf)
{
    d->fvf = fvf;
    return DEV_OK;
}

uint32_t GetFVF(const Device* d)
{
    return d->fvf;
}

Result DrawPrimitiveUP(Device* d, PrimitiveType type, uint32_t primitiveCount,
                       const Vertex2D* vertices)
{
    // Bad calls are refused before the lost and skipped checks, so they fail even when nothing
    // would be drawn.
    if (!d->inScene || d->fvf != FVF_VERTEX2D || !vertices || primitiveCount == 0)
        return DEV_INVALIDCALL;
    if (d->lost || d->drawingSkipped)
        return DEV_OK;
    try {
        // The drawn source is drawn first, with the target swapped in for the call and restored
        // afterwards. The shadow comes next and the real target last. A failure part way returns
        // at once and leaves the later surfaces undrawn.
        if (Surface* source = DrawnSourceOf(d->target)) {
            Surface* target = d->target;
            d->target = source;
            Result drawn = DrawVertices(d, type, primitiveCount, vertices);
            d->target = target;
            if (drawn != DEV_OK)
                return drawn;
        }
        if (ShadowTakesDrawing(d)) {
            // The same draw unmapped into the logical frame; the viewport is logical already.
            d->target = &d->shadow;
            Result shadowed = DrawVertices(d, type, primitiveCount, vertices);
            d->target = &d->backBuffer;
            if (shadowed != DEV_OK)
                return shadowed;
        }
        return DrawVertices(d, type, primitiveCount, vertices);
    } catch (const std::bad_alloc&) {   // Growing the quad path's scratch rows
        return DEV_OUTOFMEMORY;
    }
}

void SetQuadFastPath(Device* d, bool enabled)
{
    d->quadFastPath = enabled;
}

void SetDrawingSkipped(Device* d, bool skipped)
{
    d->drawingSkipped = skipped;
}

DrawCounters GetDrawCounters(const Device* d)
{
    return d->counters;
}

}  // namespace plat
