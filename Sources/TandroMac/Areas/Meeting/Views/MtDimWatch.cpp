/*
 * Decides from frame brightness and time whether a video tile should be dimmed. The watcher
 * throttles frames under its lock and passes them to the detector, which samples a grid for
 * flashes and lines for stripes. Either finding pushes one shared deadline forward, and only a
 * change of the dim state is reported. Time advances only with frames, so a dimmed tile stays so
 * until a frame is checked at or after the deadline.
 */
#include "MtDimWatch.h"

#include <algorithm>

namespace {

constexpr int kSwing = 40;
constexpr int kReversedCells = 4;
constexpr int kFlipsPerSecond = 6;
constexpr quint64 kDimHoldMs = 2000;
constexpr quint64 kStripeHoldMs = 500;
constexpr quint64 kStripeEveryMs = 100;

int luma(const MtFlashDetect::Frame &f, int x, int y)
{
    x = std::clamp(x, 0, f.width - 1);
    y = std::clamp(y, 0, f.height - 1);
    const uchar *row = f.data + qsizetype(y) * f.stride;
    switch (f.format) {
    case MtFlashDetect::Format::Luma8:
        return row[x];
    case MtFlashDetect::Format::Argb32: {
        const uchar *p = row + x * 4; // A R G B in memory
        // The weights add up to 256, so white gives 255 and the result stays in the Luma8 range.
        return (54 * p[1] + 183 * p[2] + 19 * p[3]) / 256;
    }
    case MtFlashDetect::Format::Bgra32: {
        const uchar *p = row + x * 4; // B G R A in memory
        return (54 * p[2] + 183 * p[1] + 19 * p[0]) / 256;
    }
    case MtFlashDetect::Format::Other:
        break;
    }
    return 0;
}

// A line of samples counts as striped: strong contrast, at least 12 runs, inner runs even.
bool stripedLine(const std::vector<int> &s)
{
    const auto [mn, mx] = std::minmax_element(s.begin(), s.end());
    if (*mx - *mn < 100)
        return false;
    const int mid = (*mx + *mn) / 2;
    std::vector<int> runs;
    bool above = s.front() > mid;
    int len = 0;
    for (int v : s) {
        const bool a = v > mid;
        if (a == above) {
            ++len;
        } else {
            runs.push_back(len);
            above = a;
            len = 1;
        }
    }
    runs.push_back(len);
    if (runs.size() < 12)
        return false;
    // The picture's edge can cut the first and last runs short, so they are not compared; the
    // 12-run minimum leaves at least ten between them.
    const auto inner = std::minmax_element(runs.begin() + 1, runs.end() - 1);
    const int shortest = *inner.first;
    const int longest = *inner.second;
    // The longest run may be 1.6 times the shortest: 5 with 8 passes, 5 with 9 fails.
    return shortest >= 2 && shortest * 16 >= longest * 10;
}

} // namespace

bool MtFlashDetect::striped(const Frame &f, bool horizontal) const
{
    int counted = 0;
    std::vector<int> samples;
    for (int k = 0; k < 24; ++k) {
        samples.clear();
        if (horizontal) {
            // The 24 lines cover the middle four fifths: at height 1000 they run from row 100 to
            // 866.
            const int y = f.height / 10 + k * (8 * f.height / 10) / 24;
            for (int i = 0; i < 160; ++i)
                samples.push_back(luma(f, i * f.width / 160, y));
        } else {
            const int x = f.width / 10 + k * (8 * f.width / 10) / 24;
            for (int i = 0; i < 120; ++i)
                samples.push_back(luma(f, x, i * f.height / 120));
        }
        if (stripedLine(samples))
            ++counted;
    }
    return counted >= 10;
}

MtFlashDetect::Change MtFlashDetect::check(const Frame &f, quint64 now)
{
    const int bytesPerPixel = f.format == Format::Luma8 ? 1 : 4;
    // An unusable frame leaves the flash and stripe records and the dim state as they were.
    if (f.format == Format::Other || !f.data || f.width < 32 || f.height < 32 || f.stride < f.width * bytesPerPixel)
        return Change::None;

    std::array<int, 16> sum{};
    for (int r = 0; r < 32; ++r) {
        const int y = std::min(f.height / 64 + r * f.height / 32, f.height - 1);
        for (int c = 0; c < 32; ++c) {
            const int x = std::min(f.width / 64 + c * f.width / 32, f.width - 1);
            sum[(r / 8) * 4 + c / 8] += luma(f, x, y);
        }
    }
    int reversed = 0;
    for (int i = 0; i < 16; ++i) {
        const int m = sum[i] / 64;
        // The first frame only sets the starting levels, with no direction yet.
        if (!m_primed) {
            m_ext[i] = m;
            m_dir[i] = 0;
            continue;
        }
        int &ext = m_ext[i];
        int &dir = m_dir[i];
        // Example: a cell going 100, 150, 170, 130 first picks up a direction without counting,
        // then moves its peak to 170, and the drop of 40 counts as one reversal.
        if (dir == 0) {
            if (m - ext >= kSwing) {
                dir = 1;
                ext = m;
            } else if (ext - m >= kSwing) {
                dir = -1;
                ext = m;
            }
        } else if (dir == 1) {
            if (m > ext) {
                ext = m;
            } else if (ext - m >= kSwing) {
                dir = -1;
                ext = m;
                ++reversed;
            }
        } else {
            if (m < ext) {
                ext = m;
            } else if (m - ext >= kSwing) {
                dir = 1;
                ext = m;
                ++reversed;
            }
        }
    }
    m_primed = true;

    if (reversed >= kReversedCells)
        m_flips.push_back(now);
    // Unsigned times would wrap if a stored one were later than now, so the order is tested before
    // subtracting.
    std::erase_if(m_flips, [now](quint64 t) { return now > t && now - t > 1000; });
    const bool flashing = int(m_flips.size()) >= kFlipsPerSecond;

    if (now >= m_stripeCheckAt) {
        m_stripeCheckAt = now + kStripeEveryMs;
        if (striped(f, true) || striped(f, false)) {
            if (m_stripeSince == 0)
                m_stripeSince = now;
        } else {
            // One check without stripes restarts the half second.
            m_stripeSince = 0;
        }
    }
    if (flashing || (m_stripeSince != 0 && now - m_stripeSince >= kStripeHoldMs))
        m_dimUntil = now + kDimHoldMs;

    const bool dim = now < m_dimUntil;
    if (dim == m_isDim)
        return Change::None;
    m_isDim = dim;
    return dim ? Change::On : Change::Off;
}

MtDimWatcher::MtDimWatcher(QString tileId, Report report)
    : m_tileId(std::move(tileId))
    , m_report(std::move(report))
{
}

void MtDimWatcher::render(const MtFlashDetect::Frame &frame, quint64 now)
{
    MtFlashDetect::Change change;
    {
        QMutexLocker lock(&m_lock);
        // A zero m_lastAt means no frame has been analysed yet, so the first is let through at
        // once.
        if (!m_live || (m_lastAt != 0 && now - m_lastAt < 30))
            return;
        m_lastAt = now;
        change = m_detect.check(frame, now);
    }
    // Called with the lock released, so the callback may call detach() without deadlock.
    if (change != MtFlashDetect::Change::None && m_report)
        m_report(m_tileId, change == MtFlashDetect::Change::On);
}

void MtDimWatcher::detach()
{
    // Waits for a check in progress; render() drops frames that take the lock afterwards.
    QMutexLocker lock(&m_lock);
    m_live = false;
}
