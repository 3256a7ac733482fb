#pragma once
// The person-mask grids of one video diagnostic, for mask_smooth.y8: one record of
// width x height bytes each time the segmentation's grid changed. The first grid fixes the
// size; grids of another size are left out.

#include "MtMaskSource.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>

class StVideoDiagMasks
{
public:
    // The record number the grid became, or -1 (none, another size, or unchanged).
    int take(const std::optional<MtPersonMask> &grid);
    int width() const { return m_width; }
    int height() const { return m_height; }
    int records() const { return m_records; }
    // Writes the records to `path`; false when it could not.
    bool write(const QString &path) const;
    // The grid stretched (bilinear) over a width x height luma plane, 255 the person; false,
    // with the plane untouched, when there is no usable grid.
    static bool scaleMatte(const std::optional<MtPersonMask> &grid, int width, int height, uint8_t *luma);

private:
    int m_width = 0;
    int m_height = 0;
    int m_records = 0;
    QByteArray m_all;
    QByteArray m_last;
};
