#pragma once
// The flashing-video dimmer's eye on one remote video: a 4 x 4 grid of mean brightness whose
// reversals count as flashes, and a test for regular stripes across the picture. Six reversal
// frames within a second, or stripes held for half a second, dim the tile until two seconds
// after the last sighting. Frames arrive on the room client's rendering thread; the watcher
// guards its state with its own lock.

#include <QMutex>
#include <QString>

#include <array>
#include <functional>
#include <vector>

class MtFlashDetect
{
public:
    enum class Format { Luma8, Argb32, Bgra32, Other };
    enum class Change { None, On, Off };

    struct Frame
    {
        const uchar *data = nullptr;
        int width = 0;
        int height = 0;
        int stride = 0; // bytes per row
        Format format = Format::Other;
    };

    Change check(const Frame &frame, quint64 now);
    bool dimmed() const { return m_isDim; }

private:
    bool striped(const Frame &f, bool horizontal) const;

    std::array<int, 16> m_ext{};
    std::array<int, 16> m_dir{};
    bool m_primed = false;
    std::vector<quint64> m_flips;
    quint64 m_stripeSince = 0;
    quint64 m_stripeCheckAt = 0;
    quint64 m_dimUntil = 0;
    bool m_isDim = false;
};

class MtDimWatcher
{
public:
    using Report = std::function<void(const QString &tileId, bool dim)>;
    MtDimWatcher(QString tileId, Report report);

    // The frame callback: at most one analysed frame per 30 ms; a change goes to `report`
    // (which the caller hops to the main thread).
    void render(const MtFlashDetect::Frame &frame, quint64 now);
    void detach();
    const QString &tileId() const { return m_tileId; }

private:
    QMutex m_lock;
    QString m_tileId;
    Report m_report;
    MtFlashDetect m_detect;
    quint64 m_lastAt = 0;
    bool m_live = true;
};
