/*
 * Collects the changed mask grids of a recording in memory and writes them out as one headerless
 * block. Records have equal size, so the number handed back for a grid also locates it: record 2
 * of a 160 x 90 grid starts at byte 28800. Stretching a grid into a matte is separate and uses
 * none of the collected state.
 */
#include "StVideoDiagMasks.h"

#include <QFile>

#include <algorithm>
#include <cmath>

int StVideoDiagMasks::take(const std::optional<MtPersonMask> &grid)
{
    if (!grid || grid->width <= 0 || grid->height <= 0 ||
        grid->bytes.size() < size_t(grid->width) * size_t(grid->height))
        return -1;
    if (m_width == 0) {
        m_width = grid->width;
        m_height = grid->height;
    }
    if (grid->width != m_width || grid->height != m_height)
        return -1;
    const QByteArray cells(reinterpret_cast<const char *>(grid->bytes.data()), qsizetype(m_width) * m_height);
    // Only the previous record is compared, so grids A, B, A become records 0, 1 and 2.
    if (cells == m_last)
        return -1;
    m_all.append(cells);
    m_last = cells;
    return m_records++;
}

bool StVideoDiagMasks::write(const QString &path) const
{
    QFile file(path);
    // QFile buffers, so a full disk may show only at the flush. A partial file is removed; with no
    // records an empty file counts as success.
    if (file.open(QIODevice::WriteOnly) && file.write(m_all) == m_all.size() && file.flush())
        return true;
    file.close();
    file.remove();
    return false;
}

bool StVideoDiagMasks::scaleMatte(const std::optional<MtPersonMask> &grid, int width, int height, uint8_t *luma)
{
    if (!grid || grid->width <= 0 || grid->height <= 0 || width <= 0 || height <= 0 || !luma ||
        grid->bytes.size() < size_t(grid->width) * size_t(grid->height))
        return false;
    const int gw = grid->width;
    const int gh = grid->height;
    const uint8_t *cells = grid->bytes.data();
    for (int y = 0; y < height; ++y) {
        // Pixel centres onto cell centres.
        const double fy = std::clamp((y + 0.5) * gh / height - 0.5, 0.0, double(gh - 1));
        const int y0 = int(fy);
        const int y1 = std::min(y0 + 1, gh - 1);
        const double ty = fy - y0;
        uint8_t *row = luma + size_t(y) * size_t(width);
        for (int x = 0; x < width; ++x) {
            // Four cells over eight pixels: x = 1 maps to 0.25, so cells 0 and 255 blend to 64.
            // The clamp makes x = 0 (-0.25) and x = 7 (3.25) repeat the edge cells.
            const double fx = std::clamp((x + 0.5) * gw / width - 0.5, 0.0, double(gw - 1));
            const int x0 = int(fx);
            const int x1 = std::min(x0 + 1, gw - 1);
            const double tx = fx - x0;
            const double top = cells[y0 * gw + x0] * (1 - tx) + cells[y0 * gw + x1] * tx;
            const double bottom = cells[y1 * gw + x0] * (1 - tx) + cells[y1 * gw + x1] * tx;
            row[x] = uint8_t(std::lround(top * (1 - ty) + bottom * ty));
        }
    }
    return true;
}
