/*
 * Loads the whole file into memory and walks its box tree by byte offsets. The moov comes first:
 * each complete trak in it becomes a table, filled from its run-length coded sample tables. Then
 * every top-level moof appends its samples to those same tables, matched by track ID, with trex
 * values as defaults. Media data is never looked at, so the byte counts are what the index
 * declares.
 */
#pragma once
// The sample tables of an MP4 file read straight from its boxes: for each track its handler, its
// timescale, every sample's decode and presentation time (from stts and ctts, and from the trun
// boxes of movie fragments) and the bytes its samples take in the file.

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <map>
#include <vector>

struct RcTrackTable
{
    QByteArray handler; // "vide", "soun"
    uint32_t timescale = 0;
    // Both lists are in timescale units and share one index per sample, in decode order; pts is
    // therefore not sorted when pictures are reordered.
    std::vector<int64_t> dts;
    std::vector<int64_t> pts;
    uint64_t sampleBytes = 0;
};

struct RcFileTables
{
    bool ok = false;
    std::vector<RcTrackTable> tracks;
    // Set once the file could be read, even if ok stays false for want of a moov.
    uint64_t fileBytes = 0;
    // Where the last moov or moof ends: what a cut-off file holds past it is not indexed yet.
    uint64_t indexEnd = 0;
    uint64_t mediaBytes() const
    {
        uint64_t n = 0;
        for (const RcTrackTable &t : tracks)
            n += t.sampleBytes;
        return n;
    }
    // The first track with that handler, or null. The pointer goes into `tracks`, so it lasts only
    // as long as this object and its vector stay unchanged.
    const RcTrackTable *track(const char *handler) const
    {
        for (const RcTrackTable &t : tracks)
            if (t.handler == handler)
                return &t;
        return nullptr;
    }
};

namespace rc_detail {

// Big-endian, as MP4 stores numbers: bytes 00 00 01 02 give 258. A read that would pass either end
// of the buffer gives 0.
inline uint32_t u32(const QByteArray &b, qsizetype at)
{
    if (at < 0 || at + 4 > b.size())
        return 0;
    const auto *p = reinterpret_cast<const uint8_t *>(b.constData() + at);
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

inline uint64_t u64(const QByteArray &b, qsizetype at)
{
    return uint64_t(u32(b, at)) << 32 | u32(b, at + 4);
}

struct Box
{
    QByteArray type;
    qsizetype body = 0; // offset of the body
    qsizetype end = 0;
};

// The boxes directly inside [from, to).
inline std::vector<Box> children(const QByteArray &b, qsizetype from, qsizetype to)
{
    std::vector<Box> out;
    qsizetype at = from;
    while (at + 8 <= to) {
        uint64_t size = u32(b, at);
        qsizetype header = 8;
        // Size 1 means the real size follows the type as 64 bits, making the header 16 bytes; size
        // 0 means the box runs to the end of its parent.
        if (size == 1) {
            size = u64(b, at + 8);
            header = 16;
        } else if (size == 0) {
            size = uint64_t(to - at);
        }
        // A box smaller than its header would stall the walk, and one reaching past `to` was cut
        // off, so the walk ends there. With a file of 5600 bytes, a moof at 5000 claiming 900 is
        // left out and indexEnd stays at the index before it.
        if (size < uint64_t(header) || at + qsizetype(size) > to)
            break;
        out.push_back({b.mid(at + 4, 4), at + header, at + qsizetype(size)});
        at += qsizetype(size);
    }
    return out;
}

// Points into `boxes`, which is why callers keep each list in a named variable while they use the
// result.
inline const Box *child(const std::vector<Box> &boxes, const char *type)
{
    for (const Box &x : boxes)
        if (x.type == type)
            return &x;
    return nullptr;
}

} // namespace rc_detail

inline RcFileTables rcSampleTables(const QString &path)
{
    using namespace rc_detail;
    RcFileTables out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return out;
    const QByteArray b = f.readAll();
    out.fileBytes = uint64_t(b.size());
    const std::vector<Box> top = children(b, 0, b.size());
    const Box *moov = child(top, "moov");
    if (!moov)
        return out;
    for (const Box &x : top)
        if (x.type == "moov" || x.type == "moof")
            out.indexEnd = uint64_t(x.end);
    // Holds positions rather than pointers, since `tracks` may move its elements as it grows.
    std::map<uint32_t, size_t> byId;
    for (const Box &trak : children(b, moov->body, moov->end)) {
        if (trak.type != "trak")
            continue;
        RcTrackTable t;
        const auto inTrak = children(b, trak.body, trak.end);
        const Box *tkhd = child(inTrak, "tkhd");
        const Box *mdia = child(inTrak, "mdia");
        if (!tkhd || !mdia)
            continue;
        // After 4 bytes of version and flags come two times, 4 bytes each in version 0 and 8 in
        // version 1: the ID is at 12 or 20. The mdhd timescale sits likewise.
        const uint32_t id = u32(b, tkhd->body + (b.at(tkhd->body) == 1 ? 20 : 12));
        const auto inMdia = children(b, mdia->body, mdia->end);
        const Box *mdhd = child(inMdia, "mdhd");
        const Box *hdlr = child(inMdia, "hdlr");
        const Box *minf = child(inMdia, "minf");
        if (!mdhd || !hdlr || !minf)
            continue;
        t.timescale = u32(b, mdhd->body + (b.at(mdhd->body) == 1 ? 20 : 12));
        t.handler = b.mid(hdlr->body + 8, 4);
        const auto inMinf = children(b, minf->body, minf->end);
        if (const Box *stbl = child(inMinf, "stbl")) {
            const auto inStbl = children(b, stbl->body, stbl->end);
            int64_t time = 0;
            if (const Box *stts = child(inStbl, "stts")) {
                const uint32_t n = u32(b, stts->body + 4);
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t count = u32(b, stts->body + 8 + 8 * qsizetype(i));
                    const uint32_t delta = u32(b, stts->body + 12 + 8 * qsizetype(i));
                    // Runs of equal durations: count 3 with delta 512 gives 0, 512, 1024, and the
                    // next run starts at 1536.
                    for (uint32_t k = 0; k < count; ++k, time += delta)
                        t.dts.push_back(time);
                }
            }
            // Without a ctts both times are equal. The offsets below are added to these values, so
            // stts has to be expanded first.
            t.pts = t.dts;
            if (const Box *ctts = child(inStbl, "ctts")) {
                const bool signedOffsets = b.at(ctts->body) == 1;
                const uint32_t n = u32(b, ctts->body + 4);
                size_t s = 0;
                for (uint32_t i = 0; i < n; ++i) {
                    const uint32_t count = u32(b, ctts->body + 8 + 8 * qsizetype(i));
                    const uint32_t raw = u32(b, ctts->body + 12 + 8 * qsizetype(i));
                    // Version 1 offsets may be negative: 0xFFFFFE00 is -512 there, but 4294966784
                    // in version 0.
                    const int64_t offset = signedOffsets ? int64_t(int32_t(raw)) : int64_t(raw);
                    for (uint32_t k = 0; k < count && s < t.pts.size(); ++k, ++s)
                        t.pts[s] += offset;
                }
            }
            if (const Box *stsz = child(inStbl, "stsz")) {
                const uint32_t fixed = u32(b, stsz->body + 4);
                const uint32_t n = u32(b, stsz->body + 8);
                // A non-zero common size means the box has no list of sizes, so it is counted once
                // per sample.
                for (uint32_t i = 0; i < n; ++i)
                    t.sampleBytes += fixed ? fixed : u32(b, stsz->body + 12 + 4 * qsizetype(i));
            }
        }
        byId[id] = out.tracks.size();
        out.tracks.push_back(std::move(t));
    }
    // Movie fragments add their samples after those of the moov.
    std::map<uint32_t, uint32_t> defaultDuration, defaultSize;
    const auto inMoov = children(b, moov->body, moov->end);
    if (const Box *mvex = child(inMoov, "mvex")) {
        for (const Box &trex : children(b, mvex->body, mvex->end)) {
            if (trex.type != "trex")
                continue;
            const uint32_t id = u32(b, trex.body + 4);
            defaultDuration[id] = u32(b, trex.body + 12);
            defaultSize[id] = u32(b, trex.body + 16);
        }
    }
    for (const Box &moof : top) {
        if (moof.type != "moof")
            continue;
        for (const Box &traf : children(b, moof.body, moof.end)) {
            if (traf.type != "traf")
                continue;
            const auto inTraf = children(b, traf.body, traf.end);
            const Box *tfhd = child(inTraf, "tfhd");
            if (!tfhd || !byId.count(u32(b, tfhd->body + 4)))
                continue;
            const uint32_t id = u32(b, tfhd->body + 4);
            RcTrackTable &t = out.tracks[byId[id]];
            // The low 24 bits are flags saying which optional fields follow. They are stored in a
            // fixed order, so a field that is not needed must still be stepped over.
            const uint32_t tf = u32(b, tfhd->body) & 0xFFFFFF;
            qsizetype at = tfhd->body + 8;
            if (tf & 0x1)
                at += 8;
            if (tf & 0x2)
                at += 4;
            // Fragment values replace the trex defaults; a track without a trex starts from 0.
            uint32_t dur = defaultDuration[id], size = defaultSize[id];
            if (tf & 0x8)
                dur = u32(b, at), at += 4;
            if (tf & 0x10)
                size = u32(b, at), at += 4;
            // With no tfdt to give the start time, the fragment begins one tick after the last
            // sample, which keeps decode times growing.
            int64_t time = t.dts.empty() ? 0 : t.dts.back() + 1;
            if (const Box *tfdt = child(inTraf, "tfdt"))
                time = b.at(tfdt->body) == 1 ? int64_t(u64(b, tfdt->body + 4)) : int64_t(u32(b, tfdt->body + 4));
            // `time` lives outside this loop, so a second trun in the same traf carries on where
            // the first ended.
            for (const Box &trun : inTraf) {
                if (trun.type != "trun")
                    continue;
                const uint32_t rf = u32(b, trun.body) & 0xFFFFFF;
                const bool signedOffsets = b.at(trun.body) == 1;
                const uint32_t n = u32(b, trun.body + 4);
                qsizetype p = trun.body + 8;
                if (rf & 0x1)
                    p += 4;
                if (rf & 0x4)
                    p += 4;
                // Each sample stores only the fields its flags name: with 0xB00 that is duration,
                // size and offset, 12 bytes in all. `p` has to move past each one or every later
                // sample is misread.
                for (uint32_t i = 0; i < n; ++i) {
                    uint32_t d = dur, s = size;
                    int64_t offset = 0;
                    if (rf & 0x100)
                        d = u32(b, p), p += 4;
                    if (rf & 0x200)
                        s = u32(b, p), p += 4;
                    if (rf & 0x400)
                        p += 4;
                    if (rf & 0x800) {
                        const uint32_t raw = u32(b, p);
                        offset = signedOffsets ? int64_t(int32_t(raw)) : int64_t(raw);
                        p += 4;
                    }
                    t.dts.push_back(time);
                    t.pts.push_back(time + offset);
                    t.sampleBytes += s;
                    time += d;
                }
            }
        }
    }
    out.ok = !out.tracks.empty();
    return out;
}
