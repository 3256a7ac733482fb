/*
 * Builds a colour table from RGBA floats or from cube text, then maps 8-bit colours through it in
 * integer arithmetic. Both factories check the dimension and the entry count before the private
 * constructor runs, and the lookups rely on that without checking again. The constructor
 * precomputes, for each byte value, the lattice cell and the weight inside it. The picture loop
 * calls the single-colour lookup, which blends along red, then green, then blue.
 */
#include "ColourCube.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>

namespace tandro::video {
namespace {

// Full scale is 65280, which still fits 16 bits and leaves 8 fraction bits below an 8-bit value:
// 0.5 is stored as 32640 and comes out as (32640 + 128) >> 8 = 128.
constexpr int kScale = 256 * 255;

uint16_t quantise(float v)
{
    return uint16_t(std::lround(std::clamp(v, 0.0f, 1.0f) * float(kScale)));
}

// f is a weight in 1/256 steps. With 16-bit entries the product stays well inside an int, and the
// result never leaves the range between a and b.
inline int lerp(int a, int b, int f)
{
    return a + (((b - a) * f) >> 8);
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Reads `count` numbers separated by blanks; false on anything else.
bool numbers(std::string_view s, float *out, int count)
{
    for (int i = 0; i < count; ++i) {
        s = trim(s);
        const auto end = s.find_first_of(" \t");
        const std::string part(s.substr(0, end));
        // The file's numbers are in the C locale's notation whatever the user's locale.
        const char *first = part.c_str();
        const char *last = first + part.size();
        // from_chars takes no leading plus sign, so it is stepped over here.
        if (first != last && *first == '+')
            ++first;
        float v = 0;
        const auto r = std::from_chars(first, last, v);
        // An empty part means too few numbers. The pointer check refuses a tail as in "0.5x", and
        // from_chars accepts "inf" and "nan", hence the finite test.
        if (part.empty() || r.ec != std::errc() || r.ptr != last || !std::isfinite(v))
            return false;
        out[i] = v;
        s = end == std::string_view::npos ? std::string_view{} : s.substr(end);
    }
    return trim(s).empty();
}

} // namespace

ColourCube::ColourCube(int dimension, std::vector<uint16_t> entries)
    : m_dim(dimension)
    , m_entries(std::move(entries))
{
    // With dimension 33, v = 100 gives pos 3200: index 12, remainder 140, weight 141. v = 255
    // lands exactly on the last lattice point with weight 0.
    for (int v = 0; v < 256; ++v) {
        const int pos = v * (m_dim - 1);
        m_index[v] = uint8_t(pos / 255);
        m_frac[v] = uint16_t(((pos % 255) * 256 + 127) / 255);
    }
}

std::optional<ColourCube> ColourCube::fromRgbaFloats(const float *data, size_t bytes, int dimension)
{
    if (!data || dimension < kMinDimension || dimension > kMaxDimension)
        return std::nullopt;
    const size_t points = size_t(dimension) * size_t(dimension) * size_t(dimension);
    if (bytes != points * 4 * sizeof(float))
        return std::nullopt;
    std::vector<uint16_t> entries(points * 3);
    for (size_t i = 0; i < points; ++i) {
        for (int c = 0; c < 3; ++c) {
            const float v = data[i * 4 + size_t(c)];
            if (!std::isfinite(v))
                return std::nullopt;
            // The fourth float of each point is skipped. Finite values outside 0..1 are clamped
            // here, whereas parse refuses them.
            entries[i * 3 + size_t(c)] = quantise(v);
        }
    }
    return ColourCube(dimension, std::move(entries));
}

std::optional<ColourCube> ColourCube::parse(std::string_view text)
{
    int dim = 0;
    std::vector<uint16_t> entries;
    size_t points = 0;
    while (!text.empty()) {
        const auto eol = text.find('\n');
        const std::string_view line = trim(text.substr(0, eol));
        text = eol == std::string_view::npos ? std::string_view{} : text.substr(eol + 1);
        if (line.empty() || line.front() == '#' || line.starts_with("TITLE"))
            continue;
        float v[3];
        if (line.starts_with("LUT_3D_SIZE")) {
            const std::string_view n = trim(line.substr(11));
            // A second size line is refused, since dim is already set. The range check also bounds
            // the reserve below to 64³ points.
            if (dim != 0 || std::from_chars(n.data(), n.data() + n.size(), dim).ec != std::errc{} ||
                dim < kMinDimension || dim > kMaxDimension)
                return std::nullopt;
            points = size_t(dim) * size_t(dim) * size_t(dim);
            entries.reserve(points * 3);
            continue;
        }
        // Only the unit domain is accepted, because map has no step that rescales its input.
        if (line.starts_with("DOMAIN_MIN") || line.starts_with("DOMAIN_MAX")) {
            const float want = line.starts_with("DOMAIN_MIN") ? 0.0f : 1.0f;
            if (!numbers(line.substr(10), v, 3) || v[0] != want || v[1] != want || v[2] != want)
                return std::nullopt;
            continue;
        }
        // Entries grow by three per line, so testing before the push is enough to refuse a surplus
        // line. Data ahead of the size line is refused too.
        if (dim == 0 || entries.size() >= points * 3 || !numbers(line, v, 3))
            return std::nullopt;
        for (float c : v) {
            if (c < 0.0f || c > 1.0f)
                return std::nullopt;
            entries.push_back(quantise(c));
        }
    }
    if (dim == 0 || entries.size() != points * 3)
        return std::nullopt;
    return ColourCube(dim, std::move(entries));
}

// The eight lattice points around a colour are found once for the three channels.
void ColourCube::map(int r, int g, int b, uint8_t out[3]) const
{
    // The arguments index 256-entry tables unchecked, so each must be 0..255.
    const int ir = m_index[r], ig = m_index[g], ib = m_index[b];
    const int fr = m_frac[r], fg = m_frac[g], fb = m_frac[b];
    const size_t dim = size_t(m_dim);
    const uint16_t *p000 = m_entries.data() + (size_t(ir) + dim * (size_t(ig) + dim * size_t(ib))) * 3;
    // At the last lattice point the step becomes 0, so the neighbour is the point itself and no
    // read passes the end of the entries.
    const size_t dr = ir + 1 < m_dim ? 3 : 0;
    const size_t dg = ig + 1 < m_dim ? dim * 3 : 0;
    const size_t db = ib + 1 < m_dim ? dim * dim * 3 : 0;
    const uint16_t *p010 = p000 + dg, *p001 = p000 + db, *p011 = p001 + dg;
    for (int c = 0; c < 3; ++c) {
        const int c00 = lerp(p000[c], p000[dr + size_t(c)], fr);
        const int c10 = lerp(p010[c], p010[dr + size_t(c)], fr);
        const int c01 = lerp(p001[c], p001[dr + size_t(c)], fr);
        const int c11 = lerp(p011[c], p011[dr + size_t(c)], fr);
        const int v = lerp(lerp(c00, c10, fg), lerp(c01, c11, fg), fb);
        out[c] = uint8_t(std::clamp((v + 128) >> 8, 0, 255));
    }
}

void ColourCube::apply(uint8_t *bgra, int stride, int width, int height) const
{
    if (!bgra || width <= 0 || height <= 0 || stride < 4 * width)
        return;
    // Neighbours are often the same colour (a wall, a dark room, a flat background): the last
    // colour's result is used again rather than looked up again.
    uint32_t last = 0xffffffffu;
    uint8_t rgb[3] = {0, 0, 0};
    for (int y = 0; y < height; ++y) {
        uint8_t *p = bgra + size_t(y) * size_t(stride);
        for (int x = 0; x < width; ++x, p += 4) {
            // Alpha is left out of the key, so the top byte is 0 and the first pixel can never
            // match the starting value of `last`; rgb is therefore always filled before use.
            const uint32_t colour = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16;
            if (colour != last) {
                map(p[2], p[1], p[0], rgb);
                last = colour;
            }
            p[2] = rgb[0];
            p[1] = rgb[1];
            p[0] = rgb[2];
        }
    }
}

} // namespace tandro::video
