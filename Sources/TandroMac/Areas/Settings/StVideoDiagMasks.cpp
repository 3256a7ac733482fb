#include "StVideoDiagMasks.h"

#include <QFile>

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
    if (cells == m_last)
        return -1;
    m_all.append(cells);
    m_last = cells;
    return m_records++;
}

bool StVideoDiagMasks::write(const QString &path) const
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(m_all) == m_all.size() && file.flush())
        return true;
    file.close();
    file.remove();
    return false;
}
