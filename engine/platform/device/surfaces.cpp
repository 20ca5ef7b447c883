// Surfaces and textures: pixel memory, pools and what a reset does to them, locking, copies
// between surfaces, render targets, read-back of the back buffer and of the presented frame, and
// the render-to-surface bracket. Depends only on the C++ library.

#include "engine/platform/device/device_internal.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <vector>

namespace plat {

namespace {

constexpr uint32_t kRowAlignPixels = 16;   // Rows padded to 64 bytes, so callers must use the pitch

bool ValidSize(uint32_t width, uint32_t height)
{
    return width >= 1 && height >= 1 && width <= MAX_SURFACE_SIZE && height <= MAX_SURFACE_SIZE;
}

bool RectInside(const Rect& r, const Surface* s)
{
    // Rects are half-open, with right and bottom exclusive, so a 4x4 surface accepts {0,0,4,4}.
    // Empty or reversed rects fail. The unsigned casts run only once left and top are known to be
    // nonnegative and below right and bottom.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom &&
           uint32_t(r.right) <= s->width && uint32_t(r.bottom) <= s->height;
}

Rect WholeRect(const Surface* s)
{
    return Rect{0, 0, int32_t(s->width), int32_t(s->height)};
}

void FillRow(uint32_t* row, int32_t count, uint32_t value)
{
    std::fill(row, row + count, value);
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Bookkeeping shared with device.cpp
//------------------------------------------------------------------------------------------------

bool AllocatePixels(Surface* s, uint32_t width, uint32_t height)
{
    // The pitch rounds the width up to a multiple of 16 pixels. For example, width 100 gives 112
    // pixels, which is 448 bytes per row.
    const uint32_t pitch = (width + kRowAlignPixels - 1) / kRowAlignPixels * kRowAlignPixels;
    // calloc: memory the system hands out fresh is zero already and is not written twice.
    uint32_t* pixels = static_cast<uint32_t*>(calloc(size_t(pitch) * height, sizeof(uint32_t)));
    if (!pixels)
        return false;
    // Fields are written only after the allocation succeeds, so a failure leaves the surface as it
    // was.
    s->pixels = pixels;
    s->width = width;
    s->height = height;
    s->pitch = pitch;
    s->lost = false;
    s->version = NewPixelVersion();
    return true;
}

void FreePixels(Surface* s)
{
    free(s->pixels);
    // Nulling the pointer lets LockRect, CopySurfaceRect and the read-backs see that the surface
    // has no memory.
    s->pixels = nullptr;
}

void RegisterSurface(Device* d, Surface* s)
{
    s->device = d;
    // The stored index lets UnregisterSurface remove the entry without searching.
    s->registryIndex = d->surfaces.size();
    d->surfaces.push_back(s);
}

void UnregisterSurface(Surface* s)
{
    Device* d = s->device;
    if (!d)
        return;
    // References from the device are cleared before the registry entry goes.
    ForgetSurface(s);
    // The last entry is moved into the freed slot and its index updated, so the order of
    // d->surfaces is not kept. When s is itself last, it overwrites its own slot and is then
    // popped.
    Surface* last = d->surfaces.back();
    d->surfaces[s->registryIndex] = last;
    last->registryIndex = s->registryIndex;
    d->surfaces.pop_back();
    s->device = nullptr;
}

void ForgetSurface(Surface* s)
{
    Device* d = s->device;
    if (!d)
        return;
    // If the surface was the current target, drawing falls back to the back buffer with a full
    // viewport.
    if (d->target == s) {
        d->target = &d->backBuffer;
        d->viewport = FullViewport(&d->backBuffer);
    }
    for (uint32_t stage = 0; stage < STAGE_COUNT; ++stage) {
        if (d->textures[stage] && &d->textures[stage]->level == s)
            d->textures[stage] = nullptr;
    }
    // Saved targets are redirected so that RenderToSurfaceEnd restores the back buffer rather than
    // this surface.
    for (RenderToSurface* rts : d->renderToSurfaces) {
        if (rts->savedTarget == s) {
            rts->savedTarget = &d->backBuffer;
            rts->savedViewport = FullViewport(&d->backBuffer);
        }
    }
}

void LoseDefaultPool(Device* d)
{
    // Only POOL_DEFAULT surfaces lose their memory here; system-memory surfaces keep their pixels.
    // Lost surfaces stay registered, marked lost, with any lock dropped.
    for (Surface* s : d->surfaces) {
        if (s->pool == POOL_DEFAULT) {
            ForgetSurface(s);
            FreePixels(s);
            s->lost = true;
            s->locked = false;
        }
    }
}

// After this, every former surface has a null device, so UnregisterSurface and ForgetSurface
// return early for it. Released render-to-surface objects likewise skip the registry.
void DetachAll(Device* d)
{
    for (Surface* s : d->surfaces)
        s->device = nullptr;
    d->surfaces.clear();
    for (RenderToSurface* rts : d->renderToSurfaces) {
        rts->device = nullptr;
        rts->savedTarget = nullptr;
        rts->inScene = false;
    }
    d->renderToSurfaces.clear();
}

//------------------------------------------------------------------------------------------------
// Textures and plain surfaces
//------------------------------------------------------------------------------------------------

bool IsFormatSupported(uint32_t format)
{
    return format == FMT_A8R8G8B8 || format == FMT_X8R8G8B8;
}

Result CreateTexture(Device* d, uint32_t width, uint32_t height, uint32_t usage, uint32_t format,
                     Pool pool, Texture** texture)
{
    if (!texture)
        return DEV_INVALIDCALL;
    *texture = nullptr;
    // Size and pool are checked before format, so a bad size reports INVALIDCALL even with an
    // unsupported format. USAGE_RENDERTARGET is the only usage bit allowed, and only in
    // POOL_DEFAULT.
    if (!ValidSize(width, height) || pool > POOL_SYSTEMMEM || (usage & ~USAGE_RENDERTARGET) ||
        ((usage & USAGE_RENDERTARGET) && pool != POOL_DEFAULT))
        return DEV_INVALIDCALL;
    if (!IsFormatSupported(format))
        return DEV_NOTAVAILABLE;
    Texture* t = new (std::nothrow) Texture;
    if (!t)
        return DEV_OUTOFMEMORY;
    Surface& s = t->level;
    s.owner = t;
    s.format = Format(format);
    s.pool = pool;
    s.usage = usage;
    if (!AllocatePixels(&s, width, height)) {
        delete t;
        return DEV_OUTOFMEMORY;
    }
    // If push_back throws while registering, the pixels and the texture are freed, so nothing is
    // left half-registered.
    try {
        RegisterSurface(d, &s);
    } catch (const std::bad_alloc&) {
        FreePixels(&s);
        delete t;
        return DEV_OUTOFMEMORY;
    }
    *texture = t;
    return DEV_OK;
}

void ReleaseTexture(Texture* t)
{
    if (!t)
        return;
    // The fitted texture is released first, recursively, through this same function.
    ReleaseTexture(t->fitted);
    // This texture is removed from its owner's source list, and the owner's drawnSource is cleared
    // if it pointed here.
    if (Texture* owner = t->sourceOf) {
        owner->sources.erase(std::find(owner->sources.begin(), owner->sources.end(), t));
        if (owner->drawnSource == t)
            owner->drawnSource = nullptr;
    }
    // Sources of this texture are only unlinked, not released; they stay alive for their own
    // callers.
    for (Texture* source : t->sources)
        source->sourceOf = nullptr;
    UnregisterSurface(&t->level);
    FreePixels(&t->level);
    delete t;
}

Result AttachScaledSource(Texture* t, Texture* source)
{
    // Sourcing is one level deep. The source must not already be a source or have sources of its
    // own, t must not be a source, and the source must be at least as large in both dimensions.
    if (!t || !source || t == source || source->sourceOf || !source->sources.empty() ||
        t->sourceOf || source->level.width < t->level.width ||
        source->level.height < t->level.height)
        return DEV_INVALIDCALL;
    try {
        t->sources.push_back(source);
    } catch (const std::bad_alloc&) {
        return DEV_OUTOFMEMORY;
    }
    // sourceOf is set only after push_back succeeds, so an out-of-memory failure leaves both
    // textures unchanged.
    source->sourceOf = t;
    return DEV_OK;
}

Result AttachDrawnSource(Texture* t, Texture* source)
{
    // Both textures must be render targets on the same device before the scaled-source checks run.
    if (!t || !source || !(t->level.usage & USAGE_RENDERTARGET) ||
        !(source->level.usage & USAGE_RENDERTARGET) || t->level.device != source->level.device)
        return DEV_INVALIDCALL;
    Result attached = AttachScaledSource(t, source);
    if (attached != DEV_OK)
        return attached;
    t->drawnSource = source;
    return DEV_OK;
}

Result SetScaledFilter(Texture* t, uint32_t filter)
{
    if (!t || (filter != TEXF_POINT && filter != TEXF_LINEAR))
        return DEV_INVALIDCALL;
    t->scaledFilter = filter;
    return DEV_OK;
}

// There is always one level, and every level accessor below rejects any level other than 0.
uint32_t TextureLevelCount(const Texture* /*t*/)
{
    return 1;
}

Surface* TextureSurface(Texture* t, uint32_t level)
{
    return t && level == 0 ? &t->level : nullptr;
}

Result GetSurfaceDesc(const Surface* s, SurfaceDesc* desc)
{
    if (!s || !desc)
        return DEV_INVALIDCALL;
    *desc = SurfaceDesc{s->format, s->pool, s->usage, s->width, s->height};
    return DEV_OK;
}

Result GetTextureLevelDesc(const Texture* t, uint32_t level, SurfaceDesc* desc)
{
    if (!t || level != 0)
        return DEV_INVALIDCALL;
    return GetSurfaceDesc(&t->level, desc);
}

Result LockTextureRect(Texture* t, uint32_t level, const Rect* rect, LockedRect* locked)
{
    if (!t || level != 0)
        return DEV_INVALIDCALL;
    return LockRect(&t->level, rect, locked);
}

Result UnlockTextureRect(Texture* t, uint32_t level)
{
    if (!t || level != 0)
        return DEV_INVALIDCALL;
    return UnlockRect(&t->level);
}

Result CreateOffscreenPlainSurface(Device* d, uint32_t width, uint32_t height, uint32_t format,
                                   Pool pool, Surface** surface)
{
    if (!surface)
        return DEV_INVALIDCALL;
    *surface = nullptr;
    // Plain surfaces accept only the system-memory and default pools.
    if (!ValidSize(width, height) || (pool != POOL_SYSTEMMEM && pool != POOL_DEFAULT))
        return DEV_INVALIDCALL;
    if (!IsFormatSupported(format))
        return DEV_NOTAVAILABLE;
    Surface* s = new (std::nothrow) Surface;
    if (!s)
        return DEV_OUTOFMEMORY;
    s->format = Format(format);
    s->pool = pool;
    if (!AllocatePixels(s, width, height)) {
        delete s;
        return DEV_OUTOFMEMORY;
    }
    try {
        RegisterSurface(d, s);
    } catch (const std::bad_alloc&) {
        FreePixels(s);
        delete s;
        return DEV_OUTOFMEMORY;
    }
    *surface = s;
    return DEV_OK;
}

void ReleaseSurface(Surface* s)
{
    // Texture levels and the back buffer are skipped here. A level's memory goes with
    // ReleaseTexture.
    if (!s || s->owner || s->backBuffer)
        return;
    UnregisterSurface(s);
    FreePixels(s);
    delete s;
}

bool IsSurfaceLost(const Surface* s)
{
    return s && s->lost;
}

bool IsTextureLost(const Texture* t)
{
    return t && t->level.lost;
}

//------------------------------------------------------------------------------------------------
// Locking and copying
//------------------------------------------------------------------------------------------------

Result LockRect(Surface* s, const Rect* rect, LockedRect* locked)
{
    // Only one lock is allowed at a time. A lost surface has no pixels and cannot be locked.
    if (!s || !locked || s->locked || !s->pixels)
        return DEV_INVALIDCALL;
    const Rect r = rect ? *rect : WholeRect(s);
    if (!RectInside(r, s))
        return DEV_INVALIDCALL;
    s->locked = true;
    // The version is bumped at both lock and unlock, because the caller may write through bits in
    // between.
    s->version = NewPixelVersion();
    // The pitch is reported in bytes. bits points at the rect's top-left: with pitch 112, left 3
    // and top 2, that is pixels + 227.
    locked->pitch = int32_t(s->pitch * 4);
    locked->bits = s->pixels + size_t(r.top) * s->pitch + uint32_t(r.left);
    return DEV_OK;
}

Result UnlockRect(Surface* s)
{
    if (!s || !s->locked)
        return DEV_INVALIDCALL;
    s->version = NewPixelVersion();
    s->locked = false;
    return DEV_OK;
}

Result CopySurfaceRect(Surface* dst, const Rect* dstRect, Surface* src, const Rect* srcRect)
{
    if (!dst || !src || !dst->pixels || !src->pixels)
        return DEV_INVALIDCALL;
    const Rect dr = dstRect ? *dstRect : WholeRect(dst);
    const Rect sr = srcRect ? *srcRect : WholeRect(src);
    if (!RectInside(dr, dst) || !RectInside(sr, src))
        return DEV_INVALIDCALL;
    dst->version = NewPixelVersion();

    // The copy does no scaling. Only the top-left overlap of cw by ch pixels is copied, and the
    // rest of the destination rect is filled. For example, a 4-wide destination with a 3-wide
    // source copies 3 columns and fills 1.
    const int32_t dw = dr.right - dr.left, dh = dr.bottom - dr.top;
    const int32_t cw = std::min(dw, sr.right - sr.left);
    const int32_t ch = std::min(dh, sr.bottom - sr.top);
    // X8 pixels carry no alpha: read them as opaque, and keep X8 destinations opaque too.
    const uint32_t alphaOr =
        (src->format == FMT_X8R8G8B8 || dst->format == FMT_X8R8G8B8) ? 0xFF000000u : 0;
    // Uncovered destination pixels become opaque black on X8 surfaces and all-zero otherwise.
    const uint32_t outside = dst->format == FMT_X8R8G8B8 ? 0xFF000000u : 0;

    // A copy within one surface may overlap: take the source rows out first.
    std::vector<uint32_t> staging;
    const uint32_t* srcBase = src->pixels + size_t(sr.top) * src->pitch + sr.left;
    size_t srcPitch = src->pitch;
    // Only same-surface copies are staged; the staging buffer's pitch is cw.
    if (src == dst) {
        try {
            staging.resize(size_t(cw) * ch);
        } catch (const std::bad_alloc&) {
            return DEV_OUTOFMEMORY;
        }
        for (int32_t y = 0; y < ch; ++y)
            std::memcpy(staging.data() + size_t(y) * cw, srcBase + y * srcPitch,
                        size_t(cw) * 4);
        srcBase = staging.data();
        srcPitch = size_t(cw);
    }

    for (int32_t y = 0; y < dh; ++y) {
        uint32_t* row = dst->pixels + size_t(dr.top + y) * dst->pitch + dr.left;
        // Destination rows below the source's height are filled entirely.
        if (y >= ch) {
            FillRow(row, dw, outside);
            continue;
        }
        const uint32_t* from = srcBase + y * srcPitch;
        if (alphaOr) {
            for (int32_t x = 0; x < cw; ++x)
                row[x] = from[x] | alphaOr;
        } else {
            std::memcpy(row, from, size_t(cw) * 4);
        }
        FillRow(row + cw, dw - cw, outside);
    }
    return DEV_OK;
}

//------------------------------------------------------------------------------------------------
// Render targets and read-back
//------------------------------------------------------------------------------------------------

Surface* GetBackBuffer(Device* d)
{
    return &d->backBuffer;
}

Result SetRenderTarget(Device* d, Surface* s)
{
    // The back buffer is accepted whatever its device field holds. Any other target must be
    // registered on d and be a render target with pixels.
    if (!s || !s->pixels || !IsRenderTargetSurface(s) || (s != &d->backBuffer && s->device != d))
        return DEV_INVALIDCALL;
    d->target = s;
    // Setting a target always resets the viewport to that whole surface.
    d->viewport = FullViewport(s);
    return DEV_OK;
}

Surface* GetRenderTarget(const Device* d)
{
    return d->target;
}

Result GetRenderTargetData(Device* d, Surface* rt, Surface* sys)
{
    if (d->lost)
        return DEV_DEVICELOST;
    // Size and format must match exactly, since no conversion happens. Each row copies width*4
    // bytes, so neither pitch's padding matters.
    if (!rt || !sys || !rt->pixels || !sys->pixels || !IsRenderTargetSurface(rt) ||
        sys->pool != POOL_SYSTEMMEM || rt->width != sys->width || rt->height != sys->height ||
        rt->format != sys->format)
        return DEV_INVALIDCALL;
    for (uint32_t y = 0; y < rt->height; ++y)
        std::memcpy(sys->pixels + size_t(y) * sys->pitch, rt->pixels + size_t(y) * rt->pitch,
                    size_t(rt->width) * 4);
    return DEV_OK;
}

Result GetFrontBufferData(Device* d, Surface* sys)
{
    const Surface& bb = d->backBuffer;
    // The front pixels are tightly packed with the back buffer width as their stride, so the
    // destination must be A8R8G8B8 at the back buffer size.
    if (!sys || !sys->pixels || sys->pool != POOL_SYSTEMMEM || sys->format != FMT_A8R8G8B8 ||
        sys->width != bb.width || sys->height != bb.height)
        return DEV_INVALIDCALL;
    for (uint32_t y = 0; y < bb.height; ++y)
        std::memcpy(sys->pixels + size_t(y) * sys->pitch, d->front.data() + size_t(y) * bb.width,
                    size_t(bb.width) * 4);
    return DEV_OK;
}

//------------------------------------------------------------------------------------------------
// Render-to-surface bracket
//------------------------------------------------------------------------------------------------

Result CreateRenderToSurface(Device* d, uint32_t width, uint32_t height, uint32_t format,
                             RenderToSurface** rts)
{
    if (!rts)
        return DEV_INVALIDCALL;
    *rts = nullptr;
    if (!ValidSize(width, height))
        return DEV_INVALIDCALL;
    if (!IsFormatSupported(format))
        return DEV_NOTAVAILABLE;
    // Creation allocates no pixels; the object only records size and format, and drawing targets
    // the surface passed to RenderToSurfaceBegin.
    RenderToSurface* r = new (std::nothrow) RenderToSurface;
    if (!r)
        return DEV_OUTOFMEMORY;
    r->device = d;
    r->width = width;
    r->height = height;
    r->format = Format(format);
    try {
        // The index supports the swap-and-pop removal in ReleaseRenderToSurface.
        r->registryIndex = d->renderToSurfaces.size();
        d->renderToSurfaces.push_back(r);
    } catch (const std::bad_alloc&) {
        delete r;
        return DEV_OUTOFMEMORY;
    }
    *rts = r;
    return DEV_OK;
}

void ReleaseRenderToSurface(RenderToSurface* r)
{
    if (!r)
        return;
    // Ending an open scene first restores the device's target and clears its inScene flag.
    if (r->inScene)
        RenderToSurfaceEnd(r);
    // After DetachAll the device is null, so the registry is left alone.
    if (Device* d = r->device) {
        RenderToSurface* last = d->renderToSurfaces.back();
        d->renderToSurfaces[r->registryIndex] = last;
        last->registryIndex = r->registryIndex;
        d->renderToSurfaces.pop_back();
    }
    delete r;
}

Result RenderToSurfaceBegin(RenderToSurface* r, Surface* s, const Viewport* viewport)
{
    Device* d = r ? r->device : nullptr;
    // Only one scene is allowed per device. The surface must belong to this device and must not be
    // lost.
    if (!d || r->inScene || r->lost || d->inScene || !s || !s->pixels || s->device != d)
        return DEV_INVALIDCALL;
    const Viewport vp = viewport ? *viewport : FullViewport(s);
    uint32_t width, height;
    ViewportSpace(s, &width, &height);
    // The checks compare against width - vp.x rather than vp.x + vp.width, which cannot wrap
    // because vp.x < width is checked first. For example, width 64, x 60 and viewport width 5
    // fails because 5 > 4.
    if (vp.width == 0 || vp.height == 0 || vp.x >= width || vp.y >= height ||
        vp.width > width - vp.x || vp.height > height - vp.y)
        return DEV_INVALIDCALL;
    // The current target and viewport are saved so RenderToSurfaceEnd can put them back.
    r->savedTarget = d->target;
    r->savedViewport = d->viewport;
    d->target = s;
    d->viewport = vp;
    d->inScene = true;
    r->inScene = true;
    return DEV_OK;
}

Result RenderToSurfaceEnd(RenderToSurface* r)
{
    Device* d = r ? r->device : nullptr;
    if (!r || !r->inScene)
        return DEV_INVALIDCALL;
    r->inScene = false;
    // A detached bracket only clears its own flag.
    if (!d)
        return DEV_OK;
    d->inScene = false;
    // A null savedTarget falls back to the back buffer with a full viewport.
    d->target = r->savedTarget ? r->savedTarget : &d->backBuffer;
    d->viewport = r->savedTarget ? r->savedViewport : FullViewport(&d->backBuffer);
    r->savedTarget = nullptr;
    return DEV_OK;
}

void RenderToSurfaceOnLostDevice(RenderToSurface* r)
{
    if (!r)
        return;
    if (r->inScene)
        RenderToSurfaceEnd(r);
    // While lost, RenderToSurfaceBegin refuses until RenderToSurfaceOnResetDevice clears the flag.
    r->lost = true;
}

void RenderToSurfaceOnResetDevice(RenderToSurface* r)
{
    if (r)
        r->lost = false;
}

}  // namespace plat
