// The general rasteriser: turns the device states into a pipeline, and draws triangles (with
// top-left fill rule, perspective-correct attributes and guard-band clipping), lines (one pixel
// per step along the major axis) and points, shading every pixel through the two texture
// stages, point or bilinear sampling with the four addressing modes, alpha test and any blend.
// Slow but complete; the axis-aligned quads the engine draws go through quad.cpp instead.

#include "engine/platform/device/pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace plat {

namespace {

//------------------------------------------------------------------------------------------------
// Sampling
//------------------------------------------------------------------------------------------------

inline uint32_t Channel(uint32_t c, int shift)
{
    return (c >> shift) & 0xFF;
}

uint32_t Fetch(const StageSetup& st, int64_t i, int64_t j)
{
    const int32_t x = AddressTexel(i, st.texture.width, st.addressU);
    const int32_t y = AddressTexel(j, st.texture.height, st.addressV);
    if (x < 0 || y < 0)
        return st.border;
    return st.texture.texels[size_t(y) * st.texture.pitch + uint32_t(x)];
}

uint32_t Sample(const StageSetup& st, double u, double v, bool linear)
{
    const double s = TexelCoordinate(u, st.texture.width);
    const double t = TexelCoordinate(v, st.texture.height);
    const double fs = FloorDouble(s), ft = FloorDouble(t);
    const int64_t i = int64_t(fs), j = int64_t(ft);
    if (!linear)
        return Fetch(st, i, j);
    return BilinearTexel(Fetch(st, i, j), Fetch(st, i + 1, j), Fetch(st, i, j + 1),
                         Fetch(st, i + 1, j + 1), NextTexelWeight(s, fs), NextTexelWeight(t, ft));
}

//------------------------------------------------------------------------------------------------
// Texture stages
//------------------------------------------------------------------------------------------------

uint32_t StageArg(uint32_t arg, uint32_t diffuse, uint32_t current, uint32_t texel,
                  const Pipeline& p, const StageSetup& st)
{
    uint32_t value;
    switch (arg & 0x0F) {
    case TA_DIFFUSE: value = diffuse; break;
    case TA_CURRENT: value = current; break;
    case TA_TEXTURE: value = texel; break;
    case TA_TFACTOR: value = p.textureFactor; break;
    case TA_CONSTANT: value = st.constant; break;
    default: value = 0; break;   // No specular colour and no temporary register
    }
    if (arg & TA_ALPHAREPLICATE)
        value = (value >> 24) * 0x01010101u;
    if (arg & TA_COMPLEMENT)
        value = ~value;
    return value;
}

uint32_t StageOp(uint32_t op, uint32_t a, uint32_t b)
{
    switch (op) {
    case TOP_SELECTARG1: return a;
    case TOP_SELECTARG2: return b;
    case TOP_MODULATE2X: return std::min<uint32_t>(Div255(a * b * 2), 255);
    case TOP_MODULATE4X: return std::min<uint32_t>(Div255(a * b * 4), 255);
    case TOP_ADD: return std::min<uint32_t>(a + b, 255);
    case TOP_SUBTRACT: return a > b ? a - b : 0;
    default: return Div255(a * b);
    }
}

// The colour that leaves the texture stages for one pixel.
uint32_t ShadeStages(const Pipeline& p, uint32_t diffuse, double u, double v,
                     const bool linear[STAGE_COUNT])
{
    uint32_t current = diffuse;
    for (uint32_t s = 0; s < p.stageCount; ++s) {
        const StageSetup& st = p.stages[s];
        const uint32_t texel = st.hasTexture ? Sample(st, u, v, linear[s]) : 0xFFFFFFFFu;
        const uint32_t c1 = StageArg(st.colorArg1, diffuse, current, texel, p, st);
        const uint32_t c2 = StageArg(st.colorArg2, diffuse, current, texel, p, st);
        uint32_t out = 0;
        for (int shift = 0; shift < 24; shift += 8)
            out |= StageOp(st.colorOp, Channel(c1, shift), Channel(c2, shift)) << shift;
        uint32_t alpha = current >> 24;
        if (st.alphaOp != TOP_DISABLE) {
            const uint32_t a1 = StageArg(st.alphaArg1, diffuse, current, texel, p, st);
            const uint32_t a2 = StageArg(st.alphaArg2, diffuse, current, texel, p, st);
            alpha = StageOp(st.alphaOp, a1 >> 24, a2 >> 24);
        }
        current = out | alpha << 24;
    }
    return current;
}

//------------------------------------------------------------------------------------------------
// Alpha test and blending
//------------------------------------------------------------------------------------------------

bool AlphaPasses(const Pipeline& p, uint32_t alpha)
{
    const uint32_t ref = p.alphaRef & 0xFF;
    switch (p.alphaFunc) {
    case CMP_NEVER: return false;
    case CMP_LESS: return alpha < ref;
    case CMP_EQUAL: return alpha == ref;
    case CMP_LESSEQUAL: return alpha <= ref;
    case CMP_GREATER: return alpha > ref;
    case CMP_NOTEQUAL: return alpha != ref;
    case CMP_GREATEREQUAL: return alpha >= ref;
    default: return true;
    }
}

// Blend factor (0 .. 255) for the channel at shift of a source and destination pixel.
uint32_t Factor(uint32_t blend, int shift, uint32_t s, uint32_t d, uint32_t blendFactor)
{
    const uint32_t sa = s >> 24, da = d >> 24;
    switch (blend) {
    case BLEND_ZERO: return 0;
    case BLEND_SRCCOLOR: return Channel(s, shift);
    case BLEND_INVSRCCOLOR: return 255 - Channel(s, shift);
    case BLEND_SRCALPHA:
    case BLEND_BOTHSRCALPHA: return sa;
    case BLEND_INVSRCALPHA:
    case BLEND_BOTHINVSRCALPHA: return 255 - sa;
    case BLEND_DESTALPHA: return da;
    case BLEND_INVDESTALPHA: return 255 - da;
    case BLEND_DESTCOLOR: return Channel(d, shift);
    case BLEND_INVDESTCOLOR: return 255 - Channel(d, shift);
    case BLEND_SRCALPHASAT: return shift == 24 ? 255 : std::min(sa, 255 - da);
    case BLEND_BLENDFACTOR: return Channel(blendFactor, shift);
    case BLEND_INVBLENDFACTOR: return 255 - Channel(blendFactor, shift);
    default: return 255;   // ONE, and anything unknown
    }
}

uint32_t BlendChannel(uint32_t op, uint32_t s, uint32_t fs, uint32_t d, uint32_t fd)
{
    const uint32_t sp = s * fs, dp = d * fd;
    switch (op) {
    case BLENDOP_SUBTRACT: return sp > dp ? (sp - dp + 127) / 255 : 0;
    case BLENDOP_REVSUBTRACT: return dp > sp ? (dp - sp + 127) / 255 : 0;
    case BLENDOP_MIN: return std::min(s, d);
    case BLENDOP_MAX: return std::max(s, d);
    default: return std::min<uint32_t>((sp + dp + 127) / 255, 255);
    }
}

uint32_t BlendPixel(const Pipeline& p, uint32_t s, uint32_t d)
{
    if (!p.blend)
        return s;
    if (p.sourceAlphaBlend)   // The sprite blend: same rounding, two channels per multiply
        return BlendSourceAlpha(s, d);
    uint32_t srcBlend = p.srcBlend, destBlend = p.destBlend;
    // The BOTH factors set the destination factor too.
    if (srcBlend == BLEND_BOTHSRCALPHA)
        destBlend = BLEND_INVSRCALPHA;
    else if (srcBlend == BLEND_BOTHINVSRCALPHA)
        destBlend = BLEND_SRCALPHA;
    uint32_t out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        out |= BlendChannel(p.blendOp, Channel(s, shift),
                            Factor(srcBlend, shift, s, d, p.blendFactor), Channel(d, shift),
                            Factor(destBlend, shift, s, d, p.blendFactor))
               << shift;
    }
    uint32_t srcA = srcBlend, destA = destBlend, opA = p.blendOp;
    if (p.srcBlendAlpha) {
        srcA = p.srcBlendAlpha;
        destA = p.destBlendAlpha;
        opA = p.blendOpAlpha;
    }
    out |= BlendChannel(opA, s >> 24, Factor(srcA, 24, s, d, p.blendFactor), d >> 24,
                        Factor(destA, 24, s, d, p.blendFactor))
           << 24;
    return out;
}

// Shades and writes one pixel already known to be inside the clip rectangle.
inline void PutPixel(const Pipeline& p, int32_t x, int32_t y, uint32_t diffuse, double u,
                     double v, const bool linear[STAGE_COUNT])
{
    const uint32_t src = ShadeStages(p, diffuse, u, v, linear);
    if (p.alphaTest && !AlphaPasses(p, src >> 24))
        return;
    uint32_t* dst = p.target->pixels + size_t(y) * p.target->pitch + uint32_t(x);
    *dst = BlendPixel(p, src, *dst) | p.alphaOr;
}

//------------------------------------------------------------------------------------------------
// Interpolated vertices
//------------------------------------------------------------------------------------------------

// A vertex in the form that interpolates linearly in screen space: attributes times w (rhw).
struct RVert {
    double x, y, w;
    double uw, vw;
    double cw[4];   // Blue, green, red, alpha, times w
};

RVert MakeRVert(const Vertex2D& v)
{
    RVert r;
    r.x = v.x;
    r.y = v.y;
    r.w = (std::isfinite(v.rhw) && v.rhw > 0.0f) ? double(v.rhw) : 1.0;
    r.uw = double(v.u) * r.w;
    r.vw = double(v.v) * r.w;
    for (int c = 0; c < 4; ++c)
        r.cw[c] = double(Channel(v.diffuse, c * 8)) * r.w;
    return r;
}

RVert Lerp(const RVert& a, const RVert& b, double t)
{
    RVert r;
    r.x = a.x + (b.x - a.x) * t;
    r.y = a.y + (b.y - a.y) * t;
    r.w = a.w + (b.w - a.w) * t;
    r.uw = a.uw + (b.uw - a.uw) * t;
    r.vw = a.vw + (b.vw - a.vw) * t;
    for (int c = 0; c < 4; ++c)
        r.cw[c] = a.cw[c] + (b.cw[c] - a.cw[c]) * t;
    return r;
}

uint32_t ColourOf(const double cw[4], double w)
{
    uint32_t out = 0;
    for (int c = 0; c < 4; ++c) {
        const double value = std::clamp(cw[c] / w, 0.0, 255.0);
        out |= uint32_t(value + 0.5) << (c * 8);
    }
    return out;
}

// Texels per pixel of a stage's texture across a triangle (the affine estimate of its scale),
// along the axis where there are most and the one where there are fewest.
void TexelsPerPixel(const StageSetup& st, const RVert& a, const RVert& b, const RVert& c,
                    double* most, double* fewest)
{
    const double ua = a.uw / a.w * st.texture.width, ub = b.uw / b.w * st.texture.width,
                 uc = c.uw / c.w * st.texture.width;
    const double va = a.vw / a.w * st.texture.height, vb = b.vw / b.w * st.texture.height,
                 vc = c.vw / c.w * st.texture.height;
    const double e1x = b.x - a.x, e1y = b.y - a.y, e2x = c.x - a.x, e2y = c.y - a.y;
    const double det = e1x * e2y - e2x * e1y;
    if (det == 0.0) {
        *most = *fewest = 1.0;
        return;
    }
    const double dudx = ((ub - ua) * e2y - (uc - ua) * e1y) / det;
    const double dudy = ((uc - ua) * e1x - (ub - ua) * e2x) / det;
    const double dvdx = ((vb - va) * e2y - (vc - va) * e1y) / det;
    const double dvdy = ((vc - va) * e1x - (vb - va) * e2x) / det;
    const double across = std::hypot(dudx, dvdx), down = std::hypot(dudy, dvdy);
    *most = std::max(across, down);
    *fewest = std::min(across, down);
}

//------------------------------------------------------------------------------------------------
// Triangles
//------------------------------------------------------------------------------------------------

// Fills one triangle whose vertices lie inside the guard band (so fixed-point products fit).
void FillTriangle(const Pipeline& p, const RVert& a0, const RVert& b0, const RVert& c0,
                  bool uniformColour, uint32_t fixedColour, const bool linear[STAGE_COUNT])
{
    const RVert* v[3] = {&a0, &b0, &c0};
    int64_t X[3], Y[3];
    for (int i = 0; i < 3; ++i) {
        X[i] = SnapToSubPixel(v[i]->x);
        Y[i] = SnapToSubPixel(v[i]->y);
    }
    int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    if (area == 0)
        return;
    if (area < 0) {   // Make the winding clockwise on screen, so the inside is positive
        std::swap(v[1], v[2]);
        std::swap(X[1], X[2]);
        std::swap(Y[1], Y[2]);
        area = -area;
    }

    // Pixels whose centre can be inside, cut to the clip rectangle (bounds inclusive).
    const int64_t x0 = std::max<int64_t>(CeilDiv(std::min({X[0], X[1], X[2]}), kSubPixel),
                                         p.clipLeft);
    const int64_t x1 = std::min<int64_t>(CeilDiv(std::max({X[0], X[1], X[2]}), kSubPixel),
                                         p.clipRight - 1);
    const int64_t y0 = std::max<int64_t>(CeilDiv(std::min({Y[0], Y[1], Y[2]}), kSubPixel),
                                         p.clipTop);
    const int64_t y1 = std::min<int64_t>(CeilDiv(std::max({Y[0], Y[1], Y[2]}), kSubPixel),
                                         p.clipBottom - 1);
    if (x0 > x1 || y0 > y1)
        return;

    // Edge k runs from vertex k+1 to vertex k+2, opposite vertex k; its function is positive
    // inside and, divided by the area, is vertex k's barycentric weight.
    int64_t stepX[3], stepY[3], bias[3], rowStart[3];
    for (int k = 0; k < 3; ++k) {
        const int a = (k + 1) % 3, b = (k + 2) % 3;
        const int64_t dx = X[b] - X[a], dy = Y[b] - Y[a];
        // Top edge: horizontal going right; left edge: going up. Centres on them are inside.
        const bool topLeft = (dy == 0 && dx > 0) || dy < 0;
        bias[k] = topLeft ? 0 : 1;
        stepX[k] = -dy * kSubPixel;
        stepY[k] = dx * kSubPixel;
        rowStart[k] = dx * (y0 * kSubPixel - Y[a]) - dy * (x0 * kSubPixel - X[a]);
    }
    // One rhw across the triangle (the usual case) needs no per-pixel weight sum.
    const bool affine = v[0]->w == v[1]->w && v[0]->w == v[2]->w;
    const double invArea = 1.0 / double(area);
    for (int64_t y = y0; y <= y1; ++y) {
        int64_t e[3] = {rowStart[0], rowStart[1], rowStart[2]};
        for (int64_t x = x0; x <= x1; ++x) {
            if (e[0] >= bias[0] && e[1] >= bias[1] && e[2] >= bias[2]) {
                const double l0 = double(e[0]) * invArea, l1 = double(e[1]) * invArea;
                const double l2 = 1.0 - l0 - l1;
                const double w = affine ? v[0]->w : l0 * v[0]->w + l1 * v[1]->w + l2 * v[2]->w;
                const double u = (l0 * v[0]->uw + l1 * v[1]->uw + l2 * v[2]->uw) / w;
                const double vv = (l0 * v[0]->vw + l1 * v[1]->vw + l2 * v[2]->vw) / w;
                uint32_t colour = fixedColour;
                if (!uniformColour) {
                    double cw[4];
                    for (int c = 0; c < 4; ++c)
                        cw[c] = l0 * v[0]->cw[c] + l1 * v[1]->cw[c] + l2 * v[2]->cw[c];
                    colour = ColourOf(cw, w);
                }
                PutPixel(p, int32_t(x), int32_t(y), colour, u, vv, linear);
            }
            for (int k = 0; k < 3; ++k)
                e[k] += stepX[k];
        }
        for (int k = 0; k < 3; ++k)
            rowStart[k] += stepY[k];
    }
}

// Cuts a polygon to the half-plane sign * (coordinate - limit) >= 0 of x (axis 0) or y (axis 1).
int ClipPolygon(const RVert* in, int n, RVert* out, int axis, double limit, double sign)
{
    int m = 0;
    for (int i = 0; i < n; ++i) {
        const RVert& a = in[i];
        const RVert& b = in[(i + 1) % n];
        const double da = sign * ((axis == 0 ? a.x : a.y) - limit);
        const double db = sign * ((axis == 0 ? b.x : b.y) - limit);
        if (da >= 0)
            out[m++] = a;
        if ((da >= 0) != (db >= 0))
            out[m++] = Lerp(a, b, da / (da - db));
    }
    return m;
}

void DrawTriangle(Device* d, const Pipeline& p, const Vertex2D& va, const Vertex2D& vb,
                  const Vertex2D& vc)
{
    for (const Vertex2D* v : {&va, &vb, &vc}) {
        if (!std::isfinite(v->x) || !std::isfinite(v->y))
            return;
    }
    ++d->counters.triangles;
    const double area = (double(vb.x) - va.x) * (double(vc.y) - va.y) -
                        (double(vc.x) - va.x) * (double(vb.y) - va.y);
    // Positive area is clockwise on screen (y grows downwards).
    if (area == 0.0 || (p.cullMode == CULL_CW && area > 0) || (p.cullMode == CULL_CCW && area < 0))
        return;

    RVert poly[10];
    poly[0] = MakeRVert(va);
    poly[1] = MakeRVert(vb);
    poly[2] = MakeRVert(vc);
    bool linear[STAGE_COUNT] = {false, false};
    for (uint32_t s = 0; s < p.stageCount; ++s) {
        if (p.stages[s].hasTexture) {
            double most, fewest;
            TexelsPerPixel(p.stages[s], poly[0], poly[1], poly[2], &most, &fewest);
            linear[s] = UsesLinearFilter(p.stages[s], most, fewest);
        }
    }
    // Flat shading takes the first vertex's colour; so does a triangle of one colour.
    const bool uniformColour =
        p.flatShade || (va.diffuse == vb.diffuse && va.diffuse == vc.diffuse);

    // Guard band: far-away vertices are cut back so the fixed-point edge sums stay exact.
    const double gl = p.clipLeft - 4096.0, gr = p.clipRight + 4096.0;
    const double gt = p.clipTop - 4096.0, gb = p.clipBottom + 4096.0;
    int n = 3;
    bool inside = true;
    for (int i = 0; i < 3; ++i)
        inside = inside && poly[i].x >= gl && poly[i].x <= gr && poly[i].y >= gt &&
                 poly[i].y <= gb;
    if (!inside) {
        RVert tmp[10];
        n = ClipPolygon(poly, n, tmp, 0, gl, 1.0);
        n = ClipPolygon(tmp, n, poly, 0, gr, -1.0);
        n = ClipPolygon(poly, n, tmp, 1, gt, 1.0);
        n = ClipPolygon(tmp, n, poly, 1, gb, -1.0);
    }
    for (int i = 1; i + 1 < n; ++i)
        FillTriangle(p, poly[0], poly[i], poly[i + 1], uniformColour, va.diffuse, linear);
}

//------------------------------------------------------------------------------------------------
// Lines and points
//------------------------------------------------------------------------------------------------

constexpr double kFarAway = 1073741824.0;   // 2^30: primitives this far out are not drawn

inline bool Drawable(const Vertex2D& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::fabs(v.x) < kFarAway &&
           std::fabs(v.y) < kFarAway;
}

inline int64_t NearestPixel(float c)
{
    return int64_t(std::floor(double(c) + 0.5));
}

void DrawPoint(Device* d, const Pipeline& p, const Vertex2D& v)
{
    if (!Drawable(v))
        return;
    ++d->counters.points;
    const int64_t x = NearestPixel(v.x), y = NearestPixel(v.y);
    if (x < p.clipLeft || x >= p.clipRight || y < p.clipTop || y >= p.clipBottom)
        return;
    const bool linear[STAGE_COUNT] = {UsesLinearFilter(p.stages[0], 1.0),
                                      UsesLinearFilter(p.stages[1], 1.0)};
    PutPixel(p, int32_t(x), int32_t(y), v.diffuse, v.u, v.v, linear);
}

// Steps from the first end's pixel one pixel at a time along the major axis; the second end's
// pixel only when includeLast.
void DrawLine(Device* d, const Pipeline& p, const Vertex2D& va, const Vertex2D& vb,
              bool includeLast)
{
    if (!Drawable(va) || !Drawable(vb))
        return;
    ++d->counters.lines;
    const int64_t x0 = NearestPixel(va.x), y0 = NearestPixel(va.y);
    const int64_t x1 = NearestPixel(vb.x), y1 = NearestPixel(vb.y);
    const int64_t dx = x1 - x0, dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const int64_t steps = xMajor ? std::llabs(dx) : std::llabs(dy);
    const int64_t dir = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const int64_t major0 = xMajor ? x0 : y0;
    const int64_t lo = xMajor ? p.clipLeft : p.clipTop;
    const int64_t hi = xMajor ? p.clipRight : p.clipBottom;

    // Only the steps whose major coordinate lies inside the clip rectangle.
    int64_t first = 0, last = includeLast ? steps : steps - 1;
    if (dir > 0) {
        first = std::max(first, lo - major0);
        last = std::min(last, hi - 1 - major0);
    } else {
        first = std::max(first, major0 - (hi - 1));
        last = std::min(last, major0 - lo);
    }
    const RVert a = MakeRVert(va), b = MakeRVert(vb);
    const bool linear[STAGE_COUNT] = {UsesLinearFilter(p.stages[0], 1.0),
                                      UsesLinearFilter(p.stages[1], 1.0)};
    for (int64_t i = first; i <= last; ++i) {
        const double t = steps > 0 ? double(i) / double(steps) : 0.0;
        const int64_t major = major0 + dir * i;
        const int64_t minor = xMajor ? y0 + int64_t(std::floor(t * double(dy) + 0.5))
                                     : x0 + int64_t(std::floor(t * double(dx) + 0.5));
        const int64_t x = xMajor ? major : minor, y = xMajor ? minor : major;
        if (x < p.clipLeft || x >= p.clipRight || y < p.clipTop || y >= p.clipBottom)
            continue;
        const RVert r = Lerp(a, b, t);
        const uint32_t colour = p.flatShade ? va.diffuse : ColourOf(r.cw, r.w);
        PutPixel(p, int32_t(x), int32_t(y), colour, r.uw / r.w, r.vw / r.w, linear);
    }
}

//------------------------------------------------------------------------------------------------
// Pipeline set-up
//------------------------------------------------------------------------------------------------

// What a mapped draw samples of a texture: the smallest of it and its sources whose scale
// reaches the output scale, else the largest.
const Texture* PickSource(const Texture* tex, double outputScale)
{
    const Texture* best = tex;
    double bestScale = 1.0;
    const double want = outputScale - 1e-6;
    for (const Texture* source : tex->sources) {
        if (!source->level.pixels)
            continue;
        const double scale = double(source->level.width) / tex->level.width;
        const bool bestReaches = bestScale >= want, reaches = scale >= want;
        if ((reaches && (!bestReaches || scale < bestScale)) || (!bestReaches && scale > bestScale)) {
            best = source;
            bestScale = scale;
        }
    }
    return best;
}

bool BuildPipeline(Device* d, Pipeline* p)
{
    Surface* t = d->target;
    if (!t || !t->pixels)
        return false;
    const uint32_t* rs = d->renderStates;
    p->target = t;
    const bool mapped = IsMappedTarget(d, t);
    const OutputMapping mapping = TargetMapping(d, t);
    if (mapped && d->wideDrawing && t == &d->backBuffer) {
        p->clipLeft = 0;
        p->clipTop = 0;
        p->clipRight = int32_t(t->width);
        p->clipBottom = int32_t(t->height);
        d->barsDrawnThisFrame = true;
    } else if (mapped) {
        const Viewport& vp = d->viewport;
        const Rect clip = MapLogicalRect(d, t, Rect{int32_t(vp.x), int32_t(vp.y),
                                                 int32_t(vp.x + vp.width),
                                                 int32_t(vp.y + vp.height)});
        p->clipLeft = clip.left;
        p->clipTop = clip.top;
        p->clipRight = clip.right;
        p->clipBottom = clip.bottom;
    } else {
        p->clipLeft = int32_t(d->viewport.x);
        p->clipTop = int32_t(d->viewport.y);
        p->clipRight = int32_t(std::min(d->viewport.x + d->viewport.width, t->width));
        p->clipBottom = int32_t(std::min(d->viewport.y + d->viewport.height, t->height));
    }
    p->alphaOr = t->format == FMT_X8R8G8B8 ? 0xFF000000u : 0;
    p->stageCount = 0;
    for (uint32_t s = 0; s < STAGE_COUNT; ++s) {
        const uint32_t* ts = d->stageStates[s];
        const uint32_t* ss = d->samplerStates[s];
        StageSetup& st = p->stages[s];
        st.colorOp = ts[TSS_COLOROP];
        st.colorArg1 = ts[TSS_COLORARG1];
        st.colorArg2 = ts[TSS_COLORARG2];
        st.alphaOp = ts[TSS_ALPHAOP];
        st.alphaArg1 = ts[TSS_ALPHAARG1];
        st.alphaArg2 = ts[TSS_ALPHAARG2];
        st.constant = ts[TSS_CONSTANT];
        st.addressU = ss[SAMP_ADDRESSU];
        st.addressV = ss[SAMP_ADDRESSV];
        st.border = ss[SAMP_BORDERCOLOR];
        st.magFilter = ss[SAMP_MAGFILTER];
        st.minFilter = ss[SAMP_MINFILTER];
        Texture* tex = d->textures[s];
        st.hasTexture = tex != nullptr;
        st.texture = TextureView{};
        st.mapped = mapped;
        st.rescale = 1.0;
        st.scaledFilter = TEXF_LINEAR;
        if (tex) {
            if (!tex->level.pixels)
                return false;
            const Surface* level = &tex->level;
            if (mapped) {
                // A source off the output scale is fitted to it once, so that draws at the
                // texture's own size copy texels instead of filtering every pixel.
                const Texture* source = PickSource(tex, mapping.scale);
                const double scale = double(source->level.width) / tex->level.width;
                if (std::fabs(scale / mapping.scale - 1.0) > 1e-6 &&
                    tex->scaledFilter == TEXF_LINEAR)
                    source = FittedSource(d, tex, source, mapping.scale);
                level = &source->level;
                st.rescale = double(level->width) / tex->level.width / mapping.scale;
                st.scaledFilter = tex->scaledFilter;
            }
            st.texture = TextureView{level->pixels, level->pitch, int32_t(level->width),
                                     int32_t(level->height)};
        }
        if (p->stageCount == s && st.colorOp != TOP_DISABLE)
            p->stageCount = s + 1;
    }
    p->textureFactor = rs[RS_TEXTUREFACTOR];
    p->blend = rs[RS_ALPHABLENDENABLE] != 0;
    p->srcBlend = rs[RS_SRCBLEND];
    p->destBlend = rs[RS_DESTBLEND];
    p->blendOp = rs[RS_BLENDOP];
    const bool separate = rs[RS_SEPARATEALPHABLENDENABLE] != 0;
    p->srcBlendAlpha = separate ? rs[RS_SRCBLENDALPHA] : 0;
    p->destBlendAlpha = separate ? rs[RS_DESTBLENDALPHA] : 0;
    p->blendOpAlpha = separate ? rs[RS_BLENDOPALPHA] : 0;
    p->blendFactor = rs[RS_BLENDFACTOR];
    p->sourceAlphaBlend = !separate && p->blendOp == BLENDOP_ADD &&
                          ((p->srcBlend == BLEND_SRCALPHA && p->destBlend == BLEND_INVSRCALPHA) ||
                           p->srcBlend == BLEND_BOTHSRCALPHA);
    p->alphaTest = rs[RS_ALPHATESTENABLE] != 0;
    p->alphaRef = rs[RS_ALPHAREF];
    p->alphaFunc = rs[RS_ALPHAFUNC];
    p->cullMode = rs[RS_CULLMODE];
    p->flatShade = rs[RS_SHADEMODE] == 1;
    p->lastPixel = rs[RS_LASTPIXEL] != 0;
    return true;
}

}  // namespace

//------------------------------------------------------------------------------------------------
// Shared with quad.cpp
//------------------------------------------------------------------------------------------------

StageSource ClassifyStageOp(uint32_t op, uint32_t arg1, uint32_t arg2)
{
    auto kind = [](uint32_t arg) {
        if (arg == TA_TEXTURE)
            return StageSource::Texture;
        if (arg == TA_DIFFUSE || arg == TA_CURRENT)
            return StageSource::Diffuse;
        return StageSource::Other;
    };
    switch (op) {
    case TOP_SELECTARG1: return kind(arg1);
    case TOP_SELECTARG2: return kind(arg2);
    case TOP_MODULATE: {
        const StageSource a = kind(arg1), b = kind(arg2);
        if ((a == StageSource::Texture && b == StageSource::Diffuse) ||
            (a == StageSource::Diffuse && b == StageSource::Texture))
            return StageSource::Product;
        return StageSource::Other;
    }
    default: return StageSource::Other;
    }
}

bool UsesLinearFilter(const StageSetup& st, double texelsPerPixel, double fewestTexelsPerPixel)
{
    // Exactly one texel per pixel counts as magnification, whatever the float noise.
    const double logical = st.mapped ? texelsPerPixel / st.rescale : texelsPerPixel;
    const uint32_t filter = logical > 1.0 + 1e-6 ? st.minFilter : st.magFilter;
    if (filter == TEXF_LINEAR || filter == TEXF_ANISOTROPIC)
        return true;
    // A fitted picture has the output scale to within its rounding to whole texels.
    if (!st.mapped || std::fabs(st.rescale - 1.0) <= 0.02)
        return false;
    // A point-sampled draw at the texture's own size (both ways): the output scale's rescaling
    // is the device's own. Mapped edges are taken to 1/256 of a pixel, which moves the measure
    // of a small quad by a fraction of a percent: own size is within one percent.
    const double fewest =
        (fewestTexelsPerPixel < 0.0 ? texelsPerPixel : fewestTexelsPerPixel) / st.rescale;
    if (std::fabs(logical - 1.0) > 0.01 || std::fabs(fewest - 1.0) > 0.01)
        return false;
    return st.scaledFilter == TEXF_LINEAR;
}

// The vertices a draw of count primitives reads.
static size_t VertexCount(PrimitiveType type, size_t count)
{
    switch (type) {
    case PT_POINTLIST: return count;
    case PT_LINELIST: return 2 * count;
    case PT_LINESTRIP: return count + 1;
    case PT_TRIANGLELIST: return 3 * count;
    default: return count + 2;   // Strips and fans; unknown types draw nothing
    }
}

// The vertices placed in the back buffer by the output mapping, in the device's scratch.
static const Vertex2D* MapVertices(Device* d, const Surface* t, PrimitiveType type,
                                   uint32_t count, const Vertex2D* v)
{
    const size_t n = VertexCount(type, count);
    std::vector<Vertex2D>& out = d->mappedVertices;
    if (out.size() < n)
        out.resize(n);
    const OutputMapping m = TargetMapping(d, t);
    for (size_t i = 0; i < n; ++i) {
        out[i] = v[i];
        out[i].x = float(double(v[i].x) * m.scale + m.offsetX);
        out[i].y = float(double(v[i].y) * m.scale + m.offsetY);
    }
    return out.data();
}

Result DrawVertices(Device* d, PrimitiveType type, uint32_t count, const Vertex2D* v)
{
    Pipeline p;
    if (!BuildPipeline(d, &p))
        return DEV_INVALIDCALL;
    if (type < PT_POINTLIST || type > PT_TRIANGLEFAN)
        return DEV_INVALIDCALL;
    p.target->version = NewPixelVersion();
    if (IsMappedTarget(d, p.target))
        v = MapVertices(d, p.target, type, count, v);
    const size_t n = count;
    switch (type) {
    case PT_POINTLIST:
        for (size_t i = 0; i < n; ++i)
            DrawPoint(d, p, v[i]);
        return DEV_OK;
    case PT_LINELIST:
        for (size_t i = 0; i < n; ++i)
            DrawLine(d, p, v[2 * i], v[2 * i + 1], p.lastPixel);
        return DEV_OK;
    case PT_LINESTRIP:
        for (size_t i = 0; i < n; ++i)
            DrawLine(d, p, v[i], v[i + 1], p.lastPixel && i + 1 == n);
        return DEV_OK;
    case PT_TRIANGLELIST:
        for (size_t i = 0; i < n; ++i)
            DrawTriangle(d, p, v[3 * i], v[3 * i + 1], v[3 * i + 2]);
        return DEV_OK;
    case PT_TRIANGLESTRIP:
        if (n == 2 && d->quadFastPath && TryDrawQuad(d, p, v))
            return DEV_OK;
        // Odd triangles swap their last two vertices so every triangle keeps the winding.
        for (size_t i = 0; i < n; ++i) {
            if (i % 2 == 0)
                DrawTriangle(d, p, v[i], v[i + 1], v[i + 2]);
            else
                DrawTriangle(d, p, v[i], v[i + 2], v[i + 1]);
        }
        return DEV_OK;
    case PT_TRIANGLEFAN:
        for (size_t i = 0; i < n; ++i)
            DrawTriangle(d, p, v[0], v[i + 1], v[i + 2]);
        return DEV_OK;
    default:
        return DEV_INVALIDCALL;
    }
}

}  // namespace plat
