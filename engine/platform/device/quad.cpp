// The fast path for what the engine draws all the time: a 4-vertex strip forming an
// axis-aligned rectangle, one diffuse colour, u following x and v following y. The texel column
// of every pixel column and the texel row of every pixel row (with their bilinear weights when
// filtering) are worked out once per quad, so the pixel loops do no division; rows are then
// filled by kernels specialised on whether the colour is modulated (not for opaque white),
// whether it blends (source alpha 255 is a plain copy, 0 is skipped) and whether the texels run
// one to one, four pixels at a time with SSE2. Texels are placed, addressed and filtered by the
// general rasteriser's own procedures (pipeline.h), so both give the same pixels; the tests
// compare them.

#include "engine/platform/device/pipeline.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace plat {

namespace {

//------------------------------------------------------------------------------------------------
// Four pixels at a time
//------------------------------------------------------------------------------------------------

#if defined(__SSE2__)

// round(t / 255) of eight 16-bit lanes holding t + 128 (t <= 65025).
inline __m128i Div255Lanes(__m128i t)
{
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Per-channel round(s * m / 255); m16 holds the multiplier's blue, green, red, alpha twice.
inline __m128i Modulate4(__m128i s, __m128i m16)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    __m128i lo = _mm_unpacklo_epi8(s, zero), hi = _mm_unpackhi_epi8(s, zero);
    lo = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(lo, m16), half));
    hi = Div255Lanes(_mm_add_epi16(_mm_mullo_epi16(hi, m16), half));
    return _mm_packus_epi16(lo, hi);
}

// Source-alpha blend of four pixels, every channel: round((s * a + d * (255 - a)) / 255).
inline __m128i Blend4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128(), half = _mm_set1_epi16(128);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i alo = _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF);
    const __m128i ahi = _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF);
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(slo, alo),
                               _mm_mullo_epi16(dlo, _mm_xor_si128(alo, full)));
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(shi, ahi),
                               _mm_mullo_epi16(dhi, _mm_xor_si128(ahi, full)));
    lo = Div255Lanes(_mm_add_epi16(lo, half));
    hi = Div255Lanes(_mm_add_epi16(hi, half));
    return _mm_packus_epi16(lo, hi);
}

inline __m128i Load4(const uint32_t* p)
{
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

inline void Store4(uint32_t* p, __m128i v)
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v);
}

#endif

//------------------------------------------------------------------------------------------------
// Row kernels
//------------------------------------------------------------------------------------------------

struct RowJob {
    uint32_t* dst;                // Target pixels of the first covered pixel
    size_t dstPitch;              // In pixels
    int32_t width, height;        // Covered pixels
    const uint32_t* texels;       // Texture (null: the constant colour)
    size_t texPitch;
    const int32_t* columns;       // Texel column of each covered pixel column
    const int32_t* rows;          // Texel row of each covered pixel row
    bool contiguous;              // columns[i] == columns[0] + i
    uint32_t modulate;            // Per-channel multiplier (textured) or the colour (constant)
    uint32_t alphaOr;
};

// One row of texels, modulated or not, copied or source-alpha blended over dst.
template <bool kModulate, bool kBlend, bool kContiguous>
void TexturedRow(uint32_t* dst, const uint32_t* src, const int32_t* columns, int32_t n,
                 uint32_t modulate, uint32_t alphaOr)
{
    int32_t i = 0;
#if defined(__SSE2__)
    const __m128i m16 = _mm_setr_epi16(
        int16_t(modulate & 0xFF), int16_t((modulate >> 8) & 0xFF), int16_t((modulate >> 16) & 0xFF),
        int16_t(modulate >> 24), int16_t(modulate & 0xFF), int16_t((modulate >> 8) & 0xFF),
        int16_t((modulate >> 16) & 0xFF), int16_t(modulate >> 24));
    const __m128i orMask = _mm_set1_epi32(int32_t(alphaOr));
    const __m128i alphaMask = _mm_set1_epi32(int32_t(0xFF000000u));
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        __m128i s;
        if (kContiguous)
            s = Load4(src + i);
        else
            s = _mm_setr_epi32(int32_t(src[columns[i]]), int32_t(src[columns[i + 1]]),
                               int32_t(src[columns[i + 2]]), int32_t(src[columns[i + 3]]));
        // Modulating keeps a clear texel clear, so four clear texels are skipped unmodulated.
        if (kBlend && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alphaMask), zero)) ==
                          0xFFFF)
            continue;
        if (kModulate)
            s = Modulate4(s, m16);
        if (kBlend) {
            const __m128i a = _mm_and_si128(s, alphaMask);
            if (kModulate && _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero)) == 0xFFFF)
                continue;
            if (_mm_movemask_epi8(_mm_cmpeq_epi32(a, alphaMask)) != 0xFFFF)
                s = Blend4(s, Load4(dst + i));
        }
        Store4(dst + i, _mm_or_si128(s, orMask));
    }
#endif
    for (; i < n; ++i) {
        uint32_t s = kContiguous ? src[i] : src[columns[i]];
        if (kBlend && (s >> 24) == 0)
            continue;
        if (kModulate)
            s = ModulatePixel(s, modulate);
        if (kBlend) {
            const uint32_t a = s >> 24;
            if (a == 0)
                continue;
            if (a != 255)
                s = BlendSourceAlpha(s, dst[i]);
        }
        dst[i] = s | alphaOr;
    }
}

template <bool kModulate, bool kBlend, bool kContiguous>
void TexturedRows(const RowJob& job)
{
    for (int32_t y = 0; y < job.height; ++y) {
        const uint32_t* row = job.texels + size_t(job.rows[y]) * job.texPitch;
        uint32_t* dst = job.dst + size_t(y) * job.dstPitch;
        if (kContiguous)
            row += job.columns[0];
        if (!kModulate && !kBlend && kContiguous && job.alphaOr == 0)
            std::memcpy(dst, row, size_t(job.width) * 4);
        else
            TexturedRow<kModulate, kBlend, kContiguous>(dst, row, job.columns, job.width,
                                                       job.modulate, job.alphaOr);
    }
}

void ConstantRows(const RowJob& job, bool blend)
{
    const uint32_t colour = job.modulate;
    const uint32_t alpha = colour >> 24;
    if (blend && alpha == 0)
        return;
    for (int32_t y = 0; y < job.height; ++y) {
        uint32_t* dst = job.dst + size_t(y) * job.dstPitch;
        if (!blend || alpha == 255) {
            std::fill(dst, dst + job.width, colour | job.alphaOr);
            continue;
        }
        int32_t i = 0;
#if defined(__SSE2__)
        const __m128i s = _mm_set1_epi32(int32_t(colour));
        const __m128i orMask = _mm_set1_epi32(int32_t(job.alphaOr));
        for (; i + 4 <= job.width; i += 4)
            Store4(dst + i, _mm_or_si128(Blend4(s, Load4(dst + i)), orMask));
#endif
        for (; i < job.width; ++i)
            dst[i] = BlendSourceAlpha(colour, dst[i]) | job.alphaOr;
    }
}

using RowsFunction = void (*)(const RowJob&);

// Indexed by modulate * 4 + blend * 2 + contiguous.
constexpr RowsFunction kTexturedRows[8] = {
    TexturedRows<false, false, false>, TexturedRows<false, false, true>,
    TexturedRows<false, true, false>,  TexturedRows<false, true, true>,
    TexturedRows<true, false, false>,  TexturedRows<true, false, true>,
    TexturedRows<true, true, false>,   TexturedRows<true, true, true>,
};

//------------------------------------------------------------------------------------------------
// Recognising the quad
//------------------------------------------------------------------------------------------------

enum class QuadBlend { Replace, SourceAlpha, Other };

QuadBlend ClassifyBlend(const Pipeline& p)
{
    if (!p.blend)
        return QuadBlend::Replace;
    if (p.blendOp != BLENDOP_ADD)
        return QuadBlend::Other;
    QuadBlend colour = QuadBlend::Other;
    if ((p.srcBlend == BLEND_SRCALPHA && p.destBlend == BLEND_INVSRCALPHA) ||
        p.srcBlend == BLEND_BOTHSRCALPHA)
        colour = QuadBlend::SourceAlpha;
    else if (p.srcBlend == BLEND_ONE && p.destBlend == BLEND_ZERO)
        colour = QuadBlend::Replace;
    if (p.srcBlendAlpha == 0)   // No separate alpha blend
        return colour;
    const bool alphaSame =
        p.blendOpAlpha == BLENDOP_ADD &&
        ((colour == QuadBlend::SourceAlpha && p.srcBlendAlpha == BLEND_SRCALPHA &&
          p.destBlendAlpha == BLEND_INVSRCALPHA) ||
         (colour == QuadBlend::Replace && p.srcBlendAlpha == BLEND_ONE &&
          p.destBlendAlpha == BLEND_ZERO));
    return alphaSame ? colour : QuadBlend::Other;
}

// Fills the sampling of one axis (see AxisMap) for every covered pixel from first to last
// (inclusive), the texture coordinate going linearly from c0 at position p0 to c1 at p1
// (positions in 1/256 pixel).

void MapAxis(AxisMap& out, int64_t first, int64_t last, int64_t p0, int64_t p1, double c0,
             double c1, int32_t size, uint32_t addressing, bool linear)
{
    const size_t count = size_t(last - first + 1);
    if (out.texel.size() < count) {
        out.texel.resize(count);
        out.next.resize(count);
        out.weight.resize(count);
    }
    const double start = double(p0) / double(kSubPixel);
    const double perPixel = double(kSubPixel) / double(p1 - p0);
    for (size_t i = 0; i < count; ++i) {
        const double t = (double(first + int64_t(i)) - start) * perPixel;
        const double s = TexelCoordinate(c0 + (c1 - c0) * t, size);
        const double fs = FloorDouble(s);
        out.texel[i] = AddressTexel(int64_t(fs), size, addressing);
        if (linear) {
            out.next[i] = AddressTexel(int64_t(fs) + 1, size, addressing);
            out.weight[i] = int32_t(NextTexelWeight(s, fs));
        }
    }
}

// Bilinear texels of one row: the same integer weighting as the general rasteriser's sampler.
void FilterRow(uint32_t* out, const uint32_t* row0, const uint32_t* row1, const AxisMap& columns,
               uint32_t wy, int32_t n)
{
    int32_t i = 0;
#if defined(__SSE2__)
    // Two pixels at a time, exactly BilinearTexel's sums: the across mix fits 16 bits (at most
    // 255 * 256), the down mix is taken to 32 bits from the low and high halves of its products.
    const int32_t* first = columns.texel.data();
    const int32_t* second = columns.next.data();
    const int32_t* weight = columns.weight.data();
    const __m128i zero = _mm_setzero_si128(), whole = _mm_set1_epi16(256);
    const __m128i down = _mm_set1_epi16(int16_t(wy)), up = _mm_set1_epi16(int16_t(256 - wy));
    const __m128i half = _mm_set1_epi32(32768);
    for (; i + 2 <= n; i += 2) {
        const int32_t a0 = first[i], a1 = first[i + 1], b0 = second[i], b1 = second[i + 1];
        const __m128i c00 = _mm_unpacklo_epi8(
            _mm_setr_epi32(int32_t(row0[a0]), int32_t(row0[a1]), 0, 0), zero);
        const __m128i c10 = _mm_unpacklo_epi8(
            _mm_setr_epi32(int32_t(row0[b0]), int32_t(row0[b1]), 0, 0), zero);
        const __m128i c01 = _mm_unpacklo_epi8(
            _mm_setr_epi32(int32_t(row1[a0]), int32_t(row1[a1]), 0, 0), zero);
        const __m128i c11 = _mm_unpacklo_epi8(
            _mm_setr_epi32(int32_t(row1[b0]), int32_t(row1[b1]), 0, 0), zero);
        const __m128i right = _mm_setr_epi16(
            int16_t(weight[i]), int16_t(weight[i]), int16_t(weight[i]), int16_t(weight[i]),
            int16_t(weight[i + 1]), int16_t(weight[i + 1]), int16_t(weight[i + 1]),
            int16_t(weight[i + 1]));
        const __m128i left = _mm_sub_epi16(whole, right);
        const __m128i top = _mm_add_epi16(_mm_mullo_epi16(c00, left), _mm_mullo_epi16(c10, right));
        const __m128i bottom =
            _mm_add_epi16(_mm_mullo_epi16(c01, left), _mm_mullo_epi16(c11, right));
        const __m128i topLo = _mm_mullo_epi16(top, up), topHi = _mm_mulhi_epu16(top, up);
        const __m128i bottomLo = _mm_mullo_epi16(bottom, down);
        const __m128i bottomHi = _mm_mulhi_epu16(bottom, down);
        __m128i p0 = _mm_add_epi32(_mm_unpacklo_epi16(topLo, topHi),
                                   _mm_unpacklo_epi16(bottomLo, bottomHi));
        __m128i p1 = _mm_add_epi32(_mm_unpackhi_epi16(topLo, topHi),
                                   _mm_unpackhi_epi16(bottomLo, bottomHi));
        p0 = _mm_srli_epi32(_mm_add_epi32(p0, half), 16);
        p1 = _mm_srli_epi32(_mm_add_epi32(p1, half), 16);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i),
                         _mm_packus_epi16(_mm_packs_epi32(p0, p1), zero));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = uint32_t(columns.texel[size_t(i)]), b = uint32_t(columns.next[size_t(i)]);
        const uint32_t wx = uint32_t(columns.weight[size_t(i)]);
        out[i] = BilinearTexel(row0[a], row0[b], row1[a], row1[b], wx, wy);
    }
}

using RowFunction = void (*)(uint32_t*, const uint32_t*, const int32_t*, int32_t, uint32_t,
                             uint32_t);

// One-to-one rows after filtering, indexed by modulate * 2 + blend.
constexpr RowFunction kFilteredRow[4] = {
    TexturedRow<false, false, true>, TexturedRow<false, true, true>,
    TexturedRow<true, false, true>, TexturedRow<true, true, true>,
};

}  // namespace

bool TryDrawQuad(Device* d, const Pipeline& p, const Vertex2D* v)
{
    // Shape: the strip's diagonal runs from vertex 1 to vertex 2, so vertices 0 and 3 are
    // opposite corners; colour and rhw uniform; no coordinate so far out that it needs the
    // general clipper.
    for (int i = 0; i < 4; ++i) {
        if (!(std::fabs(v[i].x) < 16777216.0f) || !(std::fabs(v[i].y) < 16777216.0f))
            return false;
        if (v[i].diffuse != v[0].diffuse || v[i].rhw != v[0].rhw)
            return false;
    }
    int64_t X[4], Y[4];
    for (int i = 0; i < 4; ++i) {
        X[i] = SnapToSubPixel(v[i].x);
        Y[i] = SnapToSubPixel(v[i].y);
    }
    // Columns form: 0 and 1 share x, 2 and 3 share x; 0 and 2 share y, 1 and 3 share y.
    // Rows form: the same with x and y exchanged. u must follow x alone, v follow y alone.
    int left, right, top, bottom;   // Vertex indices giving each side's coordinate
    if (X[0] == X[1] && X[2] == X[3] && Y[0] == Y[2] && Y[1] == Y[3]) {
        if (v[0].u != v[1].u || v[2].u != v[3].u || v[0].v != v[2].v || v[1].v != v[3].v)
            return false;
        left = X[0] <= X[2] ? 0 : 2;
        right = 2 - left;
        top = Y[0] <= Y[1] ? 0 : 1;
        bottom = 1 - top;
    } else if (Y[0] == Y[1] && Y[2] == Y[3] && X[0] == X[2] && X[1] == X[3]) {
        if (v[0].v != v[1].v || v[2].v != v[3].v || v[0].u != v[2].u || v[1].u != v[3].u)
            return false;
        left = X[0] <= X[1] ? 0 : 1;
        right = 1 - left;
        top = Y[0] <= Y[2] ? 0 : 2;
        bottom = 2 - top;
    } else {
        return false;
    }

    // States the fast path reproduces exactly; anything else goes to the general rasteriser.
    if (p.alphaTest || p.stageCount > 1)
        return false;
    const QuadBlend blend = ClassifyBlend(p);
    if (blend == QuadBlend::Other)
        return false;
    const StageSetup& st = p.stages[0];
    StageSource colourSource = StageSource::Diffuse, alphaSource = StageSource::Diffuse;
    if (p.stageCount == 1) {
        colourSource = ClassifyStageOp(st.colorOp, st.colorArg1, st.colorArg2);
        alphaSource = st.alphaOp == TOP_DISABLE
                          ? StageSource::Diffuse
                          : ClassifyStageOp(st.alphaOp, st.alphaArg1, st.alphaArg2);
    }
    if (colourSource == StageSource::Other || alphaSource == StageSource::Other)
        return false;
    const uint32_t diffuse = v[0].diffuse;
    const bool usesTexture = p.stageCount == 1 && st.hasTexture &&
                             (colourSource != StageSource::Diffuse ||
                              alphaSource != StageSource::Diffuse);
    if (usesTexture && (colourSource == StageSource::Diffuse || alphaSource == StageSource::Diffuse))
        return false;   // Texture alpha with diffuse colour or the reverse: rare, general path
    if (usesTexture && (st.addressU == TADDRESS_BORDER || st.addressV == TADDRESS_BORDER))
        return false;

    const TextureView& tex = st.texture;
    const int64_t area = (X[1] - X[0]) * (Y[2] - Y[0]) - (X[2] - X[0]) * (Y[1] - Y[0]);
    bool linear = false;
    if (usesTexture && area != 0) {
        const double texelsX = std::fabs(double(v[right].u) - v[left].u) * tex.width /
                               (double(X[right] - X[left]) / double(kSubPixel));
        const double texelsY = std::fabs(double(v[bottom].v) - v[top].v) * tex.height /
                               (double(Y[bottom] - Y[top]) / double(kSubPixel));
        linear = UsesLinearFilter(st, std::max(texelsX, texelsY), std::min(texelsX, texelsY));
    }

    ++d->counters.fastQuads;
    // The winding of the first triangle decides culling, as for any triangle.
    if (area == 0 || (p.cullMode == CULL_CW && area > 0) || (p.cullMode == CULL_CCW && area < 0))
        return true;

    // Covered pixels: left and top edges inside, right and bottom edges outside.
    const int64_t x0 = std::max<int64_t>(CeilDiv(X[left], kSubPixel), p.clipLeft);
    const int64_t x1 = std::min<int64_t>(CeilDiv(X[right], kSubPixel), p.clipRight) - 1;
    const int64_t y0 = std::max<int64_t>(CeilDiv(Y[top], kSubPixel), p.clipTop);
    const int64_t y1 = std::min<int64_t>(CeilDiv(Y[bottom], kSubPixel), p.clipBottom) - 1;
    if (x0 > x1 || y0 > y1)
        return true;

    RowJob job{};
    job.dst = p.target->pixels + size_t(y0) * p.target->pitch + size_t(x0);
    job.dstPitch = p.target->pitch;
    job.width = int32_t(x1 - x0 + 1);
    job.height = int32_t(y1 - y0 + 1);
    job.alphaOr = p.alphaOr;

    if (!usesTexture) {
        // A TEXTURE argument with no texture bound reads opaque white.
        const uint32_t rgb = colourSource == StageSource::Texture ? 0x00FFFFFFu
                                                                   : diffuse & 0x00FFFFFFu;
        const uint32_t alpha = alphaSource == StageSource::Texture ? 0xFF000000u
                                                                    : diffuse & 0xFF000000u;
        job.modulate = rgb | alpha;
        ConstantRows(job, blend == QuadBlend::SourceAlpha);
        return true;
    }

    AxisMap& columns = d->columnMap;
    AxisMap& rows = d->rowMap;
    std::vector<uint32_t>& filtered = d->filteredRow;
    MapAxis(columns, x0, x1, X[left], X[right], v[left].u, v[right].u, tex.width, st.addressU,
            linear);
    MapAxis(rows, y0, y1, Y[top], Y[bottom], v[top].v, v[bottom].v, tex.height, st.addressV,
            linear);
    const uint32_t modulate = (colourSource == StageSource::Product ? diffuse | 0xFF000000u
                                                                    : 0xFFFFFFFFu) &
                              (alphaSource == StageSource::Product ? diffuse | 0x00FFFFFFu
                                                                   : 0xFFFFFFFFu);
    const bool modulated = modulate != 0xFFFFFFFFu, blended = blend == QuadBlend::SourceAlpha;

    if (linear) {
        if (filtered.size() < size_t(job.width))
            filtered.resize(size_t(job.width));
        const RowFunction row = kFilteredRow[modulated * 2 + blended];
        for (int32_t y = 0; y < job.height; ++y) {
            const uint32_t* row0 = tex.texels + size_t(rows.texel[size_t(y)]) * tex.pitch;
            const uint32_t* row1 = tex.texels + size_t(rows.next[size_t(y)]) * tex.pitch;
            FilterRow(filtered.data(), row0, row1, columns, uint32_t(rows.weight[size_t(y)]),
                      job.width);
            row(job.dst + size_t(y) * job.dstPitch, filtered.data(), nullptr, job.width, modulate,
                job.alphaOr);
        }
        return true;
    }

    job.texels = tex.texels;
    job.texPitch = tex.pitch;
    job.columns = columns.texel.data();
    job.rows = rows.texel.data();
    job.contiguous = true;
    for (int32_t i = 1; i < job.width && job.contiguous; ++i)
        job.contiguous = job.columns[i] == job.columns[0] + i;
    job.modulate = modulate;
    kTexturedRows[modulated * 4 + blended * 2 + job.contiguous](job);
    return true;
}

}  // namespace plat
