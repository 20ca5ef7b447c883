// The software 2D graphics device: the subset of a Direct3D 9 device (and of the few D3DX helpers
// around it) that the engine draws through, done on the CPU over plain memory.
//
// Everything here is a free function over opaque objects. States, formats, pools, primitive
// types and result codes carry their Direct3D 9 numbers, so engine code written against a
// Direct3D 9 device reads the same. Single-threaded: call everything from one thread. Nothing
// here knows about windows; a backend installs a present callback to show frames and tells the
// device when its window is minimised.
//
// Pixel rules (what every draw follows):
//  - Pixel (px, py) has its centre at the whole coordinates (px, py). Vertex positions are taken
//    to 1/256 of a pixel.
//  - Triangles cover the pixels whose centre lies inside; a centre exactly on an edge belongs to
//    the triangle only for a top edge (horizontal, interior below) or a left edge. So a quad with
//    corners (x, y)-(x + w, y + h) on whole coordinates covers exactly the w x h pixels
//    x .. x + w - 1, y .. y + h - 1, and two triangles sharing an edge never both fill a pixel.
//  - Texture coordinates and colours are interpolated to the pixel centre (perspective-correct
//    from rhw; with rhw 1 that is plain linear). Point sampling takes texel
//    floor(u * width + 1/1024) (likewise v): a pixel centre on a texel's left edge takes that
//    texel, and the 1/1024 absorbs float rounding of u so an exact mapping never slips a texel.
//    A quad drawn with u from 0 to w / textureWidth over w pixels therefore shows texels
//    0 .. w - 1 one to one. Bilinear sampling puts texel i at u = i / width, where point sampling
//    first picks it, so at its own size a sprite looks the same with either filter.
//  - Points light the pixel nearest to the vertex. Lines step one pixel along their major axis
//    from the first end; the last pixel is drawn when the LASTPIXEL state is on (its default),
//    for a line strip only at the strip's very end.
//  - Colour arithmetic is on bytes with round-to-nearest: modulation a * b / 255 and blending
//    (src * srcFactor + dst * dstFactor) / 255 are each rounded to the nearest integer (255 is
//    odd, so there are no ties). The default sprite blend is therefore
//    out = round((src * a + dst * (255 - a)) / 255) per channel, alpha included.
//  - X8R8G8B8 surfaces (the back buffer) always hold 0xFF in their top byte after drawing,
//    clearing or copying into them.
//  - Drawing is clipped to the viewport, which always lies inside the render target.
#pragma once

#include <cstdint>

namespace plat {

//------------------------------------------------------------------------------------------------
// Numbers (Direct3D 9 values)
//------------------------------------------------------------------------------------------------

// Result codes: 0 is success, the others have the top bit set (HRESULT values).
enum Result : int32_t {
    DEV_OK = 0,
    DEV_INVALIDCALL = int32_t(0x8876086Cu),    // Bad argument or call out of order
    DEV_NOTAVAILABLE = int32_t(0x8876086Au),   // Format or feature the device does not have
    DEV_DEVICELOST = int32_t(0x88760868u),     // Lost and cannot be reset yet (window minimised)
    DEV_DEVICENOTRESET = int32_t(0x88760869u), // Lost, and Reset would now succeed
    DEV_OUTOFMEMORY = int32_t(0x8007000Eu),    // Allocation failed
};

enum Format : uint32_t {
    FMT_UNKNOWN = 0,
    FMT_A8R8G8B8 = 21,   // 32-bit, alpha in the top byte: blue, green, red, alpha in memory
    FMT_X8R8G8B8 = 22,   // Same layout, top byte unused (kept at 0xFF here)
    FMT_R5G6B5 = 23,     // Named so callers can ask; not supported by this device
    FMT_X1R5G5B5 = 24,
    FMT_A1R5G5B5 = 25,
    FMT_A4R4G4B4 = 26,
};

enum Pool : uint32_t {
    POOL_DEFAULT = 0,    // "Video memory": dropped by ResetDevice
    POOL_MANAGED = 1,    // Survives ResetDevice
    POOL_SYSTEMMEM = 2,  // Survives ResetDevice; for read-back copies
};

enum Usage : uint32_t {
    USAGE_RENDERTARGET = 0x1,   // Texture may become the render target (default pool only)
};

enum PrimitiveType : uint32_t {
    PT_POINTLIST = 1,
    PT_LINELIST = 2,
    PT_LINESTRIP = 3,
    PT_TRIANGLELIST = 4,
    PT_TRIANGLESTRIP = 5,
    PT_TRIANGLEFAN = 6,
};

// Flexible vertex format of Vertex2D: position with rhw, one diffuse colour, one (u, v) pair.
constexpr uint32_t FVF_VERTEX2D = 0x144;

enum ClearFlags : uint32_t {
    CLEAR_TARGET = 0x1,
    CLEAR_ZBUFFER = 0x2,   // Accepted; there is no depth test in 2D, so nothing to clear
    CLEAR_STENCIL = 0x4,   // Accepted and ignored likewise
};

// Render states the rasteriser reads (all numbers 0 .. 255 can be set and read).
enum RenderState : uint32_t {
    RS_ZENABLE = 7,                  // Stored; no depth test
    RS_FILLMODE = 8,                 // Stored; always solid
    RS_SHADEMODE = 9,                // 1 flat (first vertex's colour), 2 Gouraud
    RS_ZWRITEENABLE = 14,            // Stored; no depth buffer is written
    RS_ALPHATESTENABLE = 15,
    RS_LASTPIXEL = 16,               // Draw the last pixel of a line
    RS_SRCBLEND = 19,
    RS_DESTBLEND = 20,
    RS_CULLMODE = 22,                // 1 none, 2 cull clockwise, 3 cull counter-clockwise
    RS_ZFUNC = 23,
    RS_ALPHAREF = 24,
    RS_ALPHAFUNC = 25,
    RS_DITHERENABLE = 26,            // Stored; never dithers
    RS_ALPHABLENDENABLE = 27,
    RS_TEXTUREFACTOR = 60,           // ARGB of the TFACTOR stage argument
    RS_LIGHTING = 137,               // Stored; pre-transformed vertices are never lit
    RS_BLENDOP = 171,
    RS_BLENDFACTOR = 193,
    RS_SEPARATEALPHABLENDENABLE = 206,
    RS_SRCBLENDALPHA = 207,
    RS_DESTBLENDALPHA = 208,
    RS_BLENDOPALPHA = 209,
};

enum Blend : uint32_t {
    BLEND_ZERO = 1,
    BLEND_ONE = 2,
    BLEND_SRCCOLOR = 3,
    BLEND_INVSRCCOLOR = 4,
    BLEND_SRCALPHA = 5,
    BLEND_INVSRCALPHA = 6,
    BLEND_DESTALPHA = 7,
    BLEND_INVDESTALPHA = 8,
    BLEND_DESTCOLOR = 9,
    BLEND_INVDESTCOLOR = 10,
    BLEND_SRCALPHASAT = 11,
    BLEND_BOTHSRCALPHA = 12,
    BLEND_BOTHINVSRCALPHA = 13,
    BLEND_BLENDFACTOR = 14,
    BLEND_INVBLENDFACTOR = 15,
};

enum BlendOp : uint32_t {
    BLENDOP_ADD = 1,
    BLENDOP_SUBTRACT = 2,
    BLENDOP_REVSUBTRACT = 3,
    BLENDOP_MIN = 4,
    BLENDOP_MAX = 5,
};

enum CullMode : uint32_t { CULL_NONE = 1, CULL_CW = 2, CULL_CCW = 3 };

enum CompareFunc : uint32_t {
    CMP_NEVER = 1, CMP_LESS = 2, CMP_EQUAL = 3, CMP_LESSEQUAL = 4,
    CMP_GREATER = 5, CMP_NOTEQUAL = 6, CMP_GREATEREQUAL = 7, CMP_ALWAYS = 8,
};

// Texture-stage state types (types 0 .. 33 can be set and read on stages 0 and 1).
enum TextureStageState : uint32_t {
    TSS_COLOROP = 1,
    TSS_COLORARG1 = 2,
    TSS_COLORARG2 = 3,
    TSS_ALPHAOP = 4,
    TSS_ALPHAARG1 = 5,
    TSS_ALPHAARG2 = 6,
    TSS_TEXCOORDINDEX = 11,          // Stored; Vertex2D has one coordinate set for both stages
    TSS_CONSTANT = 32,               // ARGB of the CONSTANT stage argument
};

enum TextureOp : uint32_t {
    TOP_DISABLE = 1,      // This stage and all later ones are off (stage 0: output = diffuse)
    TOP_SELECTARG1 = 2,
    TOP_SELECTARG2 = 3,
    TOP_MODULATE = 4,
    TOP_MODULATE2X = 5,
    TOP_MODULATE4X = 6,
    TOP_ADD = 7,
    TOP_SUBTRACT = 10,    // Other operations are taken as MODULATE
};

enum TextureArg : uint32_t {
    TA_DIFFUSE = 0,
    TA_CURRENT = 1,       // Result of the previous stage (stage 0: diffuse)
    TA_TEXTURE = 2,       // The stage's texture; opaque white when none is bound
    TA_TFACTOR = 3,
    TA_SPECULAR = 4,      // Vertex2D has none: black
    TA_TEMP = 5,          // Not kept: black
    TA_CONSTANT = 6,
    TA_COMPLEMENT = 0x10,       // Modifier: 255 - value
    TA_ALPHAREPLICATE = 0x20,   // Modifier: alpha copied into the colour channels
};

// Sampler state types (types 0 .. 13 can be set and read on samplers 0 and 1).
enum SamplerState : uint32_t {
    SAMP_ADDRESSU = 1,
    SAMP_ADDRESSV = 2,
    SAMP_ADDRESSW = 3,
    SAMP_BORDERCOLOR = 4,
    SAMP_MAGFILTER = 5,   // Used when a texel covers at least one pixel
    SAMP_MINFILTER = 6,   // Used when the texture is drawn smaller than its texels
    SAMP_MIPFILTER = 7,   // Stored; textures have one level
};

enum TextureFilter : uint32_t {
    TEXF_NONE = 0,         // Same as point
    TEXF_POINT = 1,
    TEXF_LINEAR = 2,
    TEXF_ANISOTROPIC = 3,  // Same as linear
};

enum TextureAddress : uint32_t {
    TADDRESS_WRAP = 1,
    TADDRESS_MIRROR = 2,
    TADDRESS_CLAMP = 3,
    TADDRESS_BORDER = 4,
    TADDRESS_MIRRORONCE = 5,
};

constexpr uint32_t RENDER_STATE_COUNT = 256;     // Render states 0 .. 255
constexpr uint32_t STAGE_COUNT = 2;              // Texture stages and samplers 0 and 1
constexpr uint32_t STAGE_STATE_COUNT = 34;       // Texture-stage state types 0 .. 33
constexpr uint32_t SAMPLER_STATE_COUNT = 14;     // Sampler state types 0 .. 13

//------------------------------------------------------------------------------------------------
// Plain records
//------------------------------------------------------------------------------------------------

// The engine's one vertex: pre-transformed position, diffuse ARGB, texture coordinate. 28 bytes.
struct Vertex2D {
    float x, y, z, rhw;
    uint32_t diffuse;
    float u, v;
};
static_assert(sizeof(Vertex2D) == 28, "Vertex2D is the 28-byte 0x144 vertex");

// A rectangle of pixels: left and top inside, right and bottom one past the end.
struct Rect {
    int32_t left, top, right, bottom;
};

// The part of the render target that drawing and clearing reach.
struct Viewport {
    uint32_t x, y, width, height;
    float minZ, maxZ;
};

struct SurfaceDesc {
    Format format;
    Pool pool;
    uint32_t usage;
    uint32_t width, height;
};

// What LockRect hands out: the first pixel of the locked rectangle and the row pitch in bytes.
struct LockedRect {
    int32_t pitch;
    void* bits;
};

// Counts of what the rasteriser did, for tests and benchmarks.
struct DrawCounters {
    uint64_t fastQuads;      // Axis-aligned quads that took the fast path
    uint64_t triangles;      // Triangles that went through the general rasteriser
    uint64_t lines;
    uint64_t points;
};

struct Device;
struct Surface;
struct Texture;
struct RenderToSurface;

// Called by Present with the finished frame: ARGB pixels (alpha 0xFF), rows top down, pitch in
// bytes. The pixels stay valid until the next Present, Reset or DestroyDevice.
using PresentCallback = void (*)(void* user, const uint32_t* pixels, int width, int height,
                                 int pitch);

//------------------------------------------------------------------------------------------------
// Device lifetime, loss and reset
//------------------------------------------------------------------------------------------------

// Makes a device with an X8R8G8B8 back buffer of the given size (1 .. 16384 each way), cleared
// to opaque black, the render target and a full viewport set on it, and every state at Direct3D
// 9's documented default. Null when the size is bad or memory runs out.
Device* CreateDevice(uint32_t backBufferWidth, uint32_t backBufferHeight);
// Frees the device. Textures, surfaces and render-to-surface objects it made stay valid objects
// that must still be released, but no longer belong to any device.
void DestroyDevice(Device* device);
// Installs (or with null removes) the function that shows presented frames.
void SetPresentCallback(Device* device, PresentCallback callback, void* user);

// The backend calls this when its window is minimised (true) and shown again (false).
// Minimising loses the device: from then on drawing, clearing and presenting do nothing.
void SetDeviceWindowMinimised(Device* device, bool minimised);
// DEV_OK while usable; DEV_DEVICELOST while lost with the window minimised; DEV_DEVICENOTRESET
// once the window is back and ResetDevice would succeed.
Result TestCooperativeLevel(Device* device);
// Brings a lost device back, or resizes the back buffer of a working one (0 keeps a size).
// Fails with DEV_DEVICELOST while the window is minimised. On success: every default-pool
// texture and surface is lost (its pixels are gone, it cannot be locked, drawn or drawn into,
// and it must still be released; make a new one), managed and system-memory ones keep their
// pixels; the back buffer is opaque black; the render target is the back buffer with a full
// viewport; no textures are bound, no scene is open, the vertex format is 0, and every render,
// texture-stage and sampler state is back at its default (the caller replays its own).
Result ResetDevice(Device* device, uint32_t backBufferWidth, uint32_t backBufferHeight);

//------------------------------------------------------------------------------------------------
// Scene, clear, present, viewport
//------------------------------------------------------------------------------------------------

// Opens the scene. DEV_INVALIDCALL when one is already open. Drawing needs an open scene.
Result BeginScene(Device* device);
// Closes the scene. DEV_INVALIDCALL when none is open.
Result EndScene(Device* device);
// Fills the viewport (or the parts of the given rectangles inside it) of the render target with
// argb when flags has CLEAR_TARGET. z and stencil are accepted and ignored. Works inside or
// outside a scene; does nothing while the device is lost.
Result Clear(Device* device, uint32_t rectCount, const Rect* rects, uint32_t flags, uint32_t argb,
             float z, uint32_t stencil);
// Shows the whole back buffer: copies it into the presented frame (alpha forced to 0xFF) and
// hands that to the present callback. DEV_DEVICELOST, and nothing shown, while lost.
Result Present(Device* device);
// Frames presented since the device was made.
uint64_t PresentCount(const Device* device);

// Sets the viewport; it must lie inside the render target (DEV_INVALIDCALL otherwise).
Result SetViewport(Device* device, const Viewport& viewport);
Viewport GetViewport(const Device* device);

//------------------------------------------------------------------------------------------------
// Output scale
//------------------------------------------------------------------------------------------------

// Where the logical frame lies in the back buffer (see SetOutputScale).
struct OutputScale {
    uint32_t logicalWidth, logicalHeight;
    float scale, offsetX, offsetY;
};

// Maps a logical frame of logicalWidth x logicalHeight into the back buffer: every vertex drawn
// into the back buffer lands at (x * scale + offsetX, y * scale + offsetY), and viewports and
// clear rectangles on the back buffer are given in logical pixels and mapped the same way (a
// back-buffer pixel is inside when its centre is, as for triangles). Render-target textures
// are drawn unmapped. Textures with larger sources are sampled from the one that suits the
// scale (AttachScaledSource). The mapped frame must lie inside the back buffer and the scale
// be in 1/16 .. 16 (DEV_INVALIDCALL otherwise). A scale of 1 with no offset over the whole back
// buffer is no mapping at all, what a new or reset device has. When the back buffer is the
// render target the viewport becomes the whole logical frame.
Result SetOutputScale(Device* device, uint32_t logicalWidth, uint32_t logicalHeight, float scale,
                      float offsetX, float offsetY);
OutputScale GetOutputScale(const Device* device);

// While on, draws into the mapped back buffer are clipped to the whole back buffer instead of
// the mapped viewport, so they may reach the bars beside (or above and below) the logical frame;
// clears, render targets and the logical shadow keep the viewport. A frame presented with no
// such draw after one that had some gets its bars painted black again. Off on a new device.
void SetWideDrawing(Device* device, bool on);
bool WideDrawing(const Device* device);

// The logical frame at scale 1, for read-backs that must see what an unmapped device draws.
// While the shadow is on, every draw and clear into the mapped back buffer also runs unmapped
// into a surface of the logical size; it costs one more frame of drawing per frame, so it is
// meant for the few frames a read-back needs (a screenshot). Reset, SetOutputScale and turning
// it off drop it. Nothing (DEV_OK) for an unmapped device, whose back buffer is the logical frame.
Result SetLogicalShadow(Device* device, bool on);
// Whether the shadow has been on since the last Present, so that all of it is this frame's.
bool LogicalShadowComplete(const Device* device);
// Copies the logical frame into an X8R8G8B8 system-memory surface of the logical size: the
// back buffer itself when unmapped, the shadow when it is complete, else a box reduction of the
// mapped back buffer (each logical pixel the mean of the output pixels it covers).
Result GetLogicalFrameData(Device* device, Surface* systemSurface);
// The last presented frame at the logical size, into an A8R8G8B8 system-memory surface: as
// GetFrontBufferData when unmapped, else its box reduction.
Result GetLogicalFrontData(Device* device, Surface* systemSurface);

// Gives a texture a larger source: a texture of the same picture with more texels (its scale
// is its width over the texture's; texture coordinates address the same part of the picture in
// both). A draw into the mapped back buffer samples the smallest of the texture and its
// sources whose scale reaches the output scale, else the largest; lost sources are passed
// over. Locks, copies and read-backs of the texture never see its sources. Releasing either
// detaches them. DEV_INVALIDCALL for a source smaller than the texture either way, the texture
// itself, a source already attached somewhere, or either having sources or being one already.
Result AttachScaledSource(Texture* texture, Texture* source);
// Attaches a larger render-target source (as AttachScaledSource) that every draw and clear into
// the render-target texture also goes to, mapped by the source's scale: the texture keeps its
// picture exactly as at scale 1 for read-backs, the source a sharp one for drawing at the output
// scale. Copies and locks reach the texture alone (FillDrawnSource, CopyOutputToDrawnSource
// bring the source up to date). DEV_INVALIDCALL for textures that are not render targets of
// one device, and as AttachScaledSource.
Result AttachDrawnSource(Texture* texture, Texture* source);
// Fills the drawn source from its texture, each source pixel the texel under its centre.
Result FillDrawnSource(Texture* texture);
// Copies the output pixels that show a logical rectangle of the mapped back buffer into the
// drawn source of a texture, at the place of the texture's pixel (x, y), each source pixel the
// output pixel under its centre; as sharp as the frame was. Nothing for a texture without one.
Result CopyOutputToDrawnSource(Device* device, const Rect& logical, Texture* texture, int32_t x,
                               int32_t y);
// How the device rescales a texture whose sources do not match the output scale: TEXF_LINEAR
// (the default; photographs, text): the nearest source is resampled once to the output scale
// (a tent filter in premultiplied alpha, made again when its pixels change) and drawn texel
// for pixel; TEXF_POINT (pixel art): drawn from the nearest source in whole texels, blocky.
// What the game itself scales keeps the sampler's filter.
Result SetScaledFilter(Texture* texture, uint32_t filter);

//------------------------------------------------------------------------------------------------
// States
//------------------------------------------------------------------------------------------------

// Sets and reads states by their Direct3D 9 numbers. Setters answer DEV_INVALIDCALL for a number
// or stage out of range and count every accepted call (see the write counters below); getters
// answer 0 out of range.
Result SetRenderState(Device* device, uint32_t state, uint32_t value);
uint32_t GetRenderState(const Device* device, uint32_t state);
Result SetTextureStageState(Device* device, uint32_t stage, uint32_t type, uint32_t value);
uint32_t GetTextureStageState(const Device* device, uint32_t stage, uint32_t type);
Result SetSamplerState(Device* device, uint32_t sampler, uint32_t type, uint32_t value);
uint32_t GetSamplerState(const Device* device, uint32_t sampler, uint32_t type);

// Direct3D 9's documented default of each state (what a new or reset device holds).
uint32_t DefaultRenderState(uint32_t state);
uint32_t DefaultTextureStageState(uint32_t stage, uint32_t type);
uint32_t DefaultSamplerState(uint32_t type);
// Whether Direct3D 9 defines the state number (render states 7 .. 209 have gaps).
bool IsDefinedRenderState(uint32_t state);
bool IsDefinedTextureStageState(uint32_t type);
bool IsDefinedSamplerState(uint32_t type);

// Write counters: how many setter calls reached the device. Test hooks for state caches.
uint64_t DeviceStateWrites(const Device* device);   // All three kinds together
uint64_t RenderStateWrites(const Device* device, uint32_t state);
uint64_t TextureStageStateWrites(const Device* device, uint32_t stage, uint32_t type);
uint64_t SamplerStateWrites(const Device* device, uint32_t sampler, uint32_t type);
void ResetStateWriteCounts(Device* device);

//------------------------------------------------------------------------------------------------
// Drawing
//------------------------------------------------------------------------------------------------

// Binds a texture (or null) to stage 0 or 1; the device does not own it.
Result SetTexture(Device* device, uint32_t stage, Texture* texture);
Texture* GetTexture(const Device* device, uint32_t stage);
// Sets the vertex format; drawing accepts only FVF_VERTEX2D.
Result SetFVF(Device* device, uint32_t fvf);
uint32_t GetFVF(const Device* device);

// Draws primitiveCount primitives from vertices in memory (points n, line list 2n, line strip
// n + 1, triangle list 3n, strip and fan n + 2 vertices) into the render target, with the
// states set. DEV_INVALIDCALL outside a scene, with another vertex format, with no vertices,
// an unknown primitive type or a lost texture bound; DEV_OUTOFMEMORY if scratch memory cannot
// grow. Does nothing (DEV_OK) while the device is lost. Axis-aligned quads (a 4-vertex strip
// with one colour, u following x and v following y) take a fast path with the same results.
Result DrawPrimitiveUP(Device* device, PrimitiveType type, uint32_t primitiveCount,
                       const Vertex2D* vertices);

// Test hooks: switch the axis-aligned quad fast path off (everything goes through the general
// rasteriser), and read what the rasteriser did.
void SetQuadFastPath(Device* device, bool enabled);
// Draws, clears and presents accepted and skipped: pixels stay as they are, the present count
// still moves. For runs where only the game's state matters (verifying a replay).
void SetDrawingSkipped(Device* device, bool skipped);
DrawCounters GetDrawCounters(const Device* device);

//------------------------------------------------------------------------------------------------
// Textures and surfaces
//------------------------------------------------------------------------------------------------

// Whether textures and surfaces can be made in the format (A8R8G8B8 and X8R8G8B8).
bool IsFormatSupported(uint32_t format);

// Makes a one-level texture of exactly width x height (1 .. 16384), cleared to 0. Render-target
// usage needs the default pool. DEV_INVALIDCALL for bad arguments, DEV_NOTAVAILABLE for an
// unsupported format, DEV_OUTOFMEMORY.
Result CreateTexture(Device* device, uint32_t width, uint32_t height, uint32_t usage,
                     uint32_t format, Pool pool, Texture** texture);
// Frees a texture. It is unbound from the device, and if its surface was the render target the
// back buffer takes over. Null is ignored.
void ReleaseTexture(Texture* texture);
// Levels of the texture: always 1 (the engine makes no mipmaps).
uint32_t TextureLevelCount(const Texture* texture);
// The surface of level 0 (null for any other level). It lives as long as its texture.
Surface* TextureSurface(Texture* texture, uint32_t level);
Result GetTextureLevelDesc(const Texture* texture, uint32_t level, SurfaceDesc* desc);
// Locks level 0 of a texture (see LockRect).
Result LockTextureRect(Texture* texture, uint32_t level, const Rect* rect, LockedRect* locked);
Result UnlockTextureRect(Texture* texture, uint32_t level);

// Makes a plain surface (system-memory or default pool) of exactly width x height, cleared to 0.
Result CreateOffscreenPlainSurface(Device* device, uint32_t width, uint32_t height,
                                   uint32_t format, Pool pool, Surface** surface);
// Frees a surface made by CreateOffscreenPlainSurface. For a texture's level or the back
// buffer it does nothing (they live as long as their owner), so any surface handed out may be
// passed here. Null is ignored.
void ReleaseSurface(Surface* surface);
Result GetSurfaceDesc(const Surface* surface, SurfaceDesc* desc);
// True when a reset took the surface's (or texture's) pixels away.
bool IsSurfaceLost(const Surface* surface);
bool IsTextureLost(const Texture* texture);

// Makes the pixels of a rectangle (null: the whole surface) addressable: bits points at its
// top-left pixel and pitch is the row length in bytes (at least width x 4; rows may be padded).
// DEV_INVALIDCALL when already locked, lost, or the rectangle is empty or reaches outside.
Result LockRect(Surface* surface, const Rect* rect, LockedRect* locked);
// Ends the lock. DEV_INVALIDCALL when not locked.
Result UnlockRect(Surface* surface);

// Copies a rectangle of pixels (null: whole surface) from src into dst without filtering or
// blending: the picture lands at the destination rectangle's corner. When the two sizes differ,
// the part of the destination rectangle that the source does not reach becomes transparent
// black. An X8R8G8B8 source gives alpha 0xFF. Overlapping copies within one surface are fine.
// DEV_INVALIDCALL for a rectangle outside its surface, an empty one, or a lost surface.
Result CopySurfaceRect(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect);

//------------------------------------------------------------------------------------------------
// Render targets and read-back
//------------------------------------------------------------------------------------------------

// The back buffer (owned by the device; it changes on a Reset that resizes).
Surface* GetBackBuffer(Device* device);
// Draws into the surface from now on: the back buffer, or the level of a render-target texture.
// The viewport becomes the whole surface. DEV_INVALIDCALL for anything else or a lost surface.
Result SetRenderTarget(Device* device, Surface* surface);
Surface* GetRenderTarget(const Device* device);
// Copies a render target (the back buffer or a render-target texture's level) into a
// system-memory surface of the same size and format. DEV_DEVICELOST while lost.
Result GetRenderTargetData(Device* device, Surface* renderTarget, Surface* systemSurface);
// Copies the last presented frame (opaque black before the first Present) into an A8R8G8B8
// system-memory surface of the back buffer's size.
Result GetFrontBufferData(Device* device, Surface* systemSurface);

// Render-to-surface objects: a scene opened on any surface and closed again, restoring the
// render target and viewport that were set before. The object records the size and format it
// was made for; the surface drawn into may be any that is not lost.
Result CreateRenderToSurface(Device* device, uint32_t width, uint32_t height, uint32_t format,
                             RenderToSurface** rts);
// Frees the object (ending its scene first if one is open). Null is ignored.
void ReleaseRenderToSurface(RenderToSurface* rts);
// Remembers the render target and viewport, makes the surface the render target with the given
// viewport (null: the whole surface) and opens the device scene. DEV_INVALIDCALL when the
// object's scene is already open, the device already has a scene open, the object is lost,
// or the surface is lost or the viewport does not fit it.
Result RenderToSurfaceBegin(RenderToSurface* rts, Surface* surface, const Viewport* viewport);
// Closes the device scene and puts back the remembered render target and viewport.
// DEV_INVALIDCALL when the object's scene is not open.
Result RenderToSurfaceEnd(RenderToSurface* rts);
// Before a reset: ends an open scene and marks the object unusable until OnResetDevice.
void RenderToSurfaceOnLostDevice(RenderToSurface* rts);
void RenderToSurfaceOnResetDevice(RenderToSurface* rts);

}  // namespace plat
