#pragma once
// A colour look-up cube applied to BGRA pictures with trilinear interpolation in fixed point.
// Entries are RGBA floats 0..1, red varying fastest, then green, then blue.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace tandro::video {

class ColourCube
{
public:
    static constexpr int kMinDimension = 2;
    static constexpr int kMaxDimension = 64;

    // Refused (none) when the byte count is not dimension³ × 4 floats, the dimension is out of
    // range, or an entry is not a finite number.
    static std::optional<ColourCube> fromRgbaFloats(const float *data, size_t bytes, int dimension);
    // The text cube format: optional TITLE and DOMAIN lines, LUT_3D_SIZE n, then n³ lines of
    // "r g b". Anything else, a missing or extra line, or a value outside 0..1 is refused.
    static std::optional<ColourCube> parse(std::string_view text);

    int dimension() const { return m_dim; }
    // The entry at a lattice point, in 1/256 steps of an 8-bit value.
    uint16_t entry(int r, int g, int b, int channel) const
    {
        return m_entries[(size_t(r) + size_t(m_dim) * (size_t(g) + size_t(m_dim) * size_t(b))) * 3 + size_t(channel)];
    }
    // Maps every pixel of a BGRA picture in place; alpha is kept.
    void apply(uint8_t *bgra, int stride, int width, int height) const;
    // Maps one colour (0..255 each), as apply does.
    void map(int r, int g, int b, uint8_t out[3]) const;

private:
    ColourCube(int dimension, std::vector<uint16_t> entries);

    int m_dim = 0;
    std::vector<uint16_t> m_entries; // R, G, B per lattice point, 0..65280
    uint8_t m_index[256]{};
    uint16_t m_frac[256]{}; // 0..256
};

} // namespace tandro::video
