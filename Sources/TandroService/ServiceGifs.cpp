#include "ServiceGifs.h"

#include "TandroService.h"

#include <QHash>
#include <QJsonArray>
#include <QMutex>

#include <cmath>
#include <unordered_map>

namespace ServiceGifs {

namespace {

struct Entry
{
    const char *id;
    const char *title;
    int colour; // an index into the 6 × 6 × 6 colour cube
    int shape;  // 0 a bouncing ball, 1 a turning bar, 2 a growing ring
};

const Entry kCatalogue[] = {
    {"wave-hello", "Waving hello", 5, 0},
    {"thumbs-up", "Thumbs up", 30, 1},
    {"applause", "Applause", 180, 2},
    {"great-job", "Great job", 35, 0},
    {"thinking", "Thinking face", 110, 1},
    {"mind-blown", "Mind blown", 185, 2},
    {"coffee-time", "Coffee time", 130, 0},
    {"happy-dance", "Happy dance", 179, 1},
    {"celebrate", "Celebrate good times", 200, 2},
    {"see-you", "See you later", 23, 0},
    {"yes-please", "Yes please", 65, 1},
    {"no-thanks", "No thanks", 150, 2},
};

const Entry *entryOf(const QString &id)
{
    for (const Entry &e : kCatalogue)
        if (id == QLatin1String(e.id))
            return &e;
    return nullptr;
}

constexpr int kFrames = 8;

QList<QByteArray> drawFrames(const Entry &e, int w, int h)
{
    const int back = 0;    // black
    const int light = 215; // white
    QList<QByteArray> frames;
    for (int f = 0; f < kFrames; ++f) {
        QByteArray px(w * h, char(back));
        const double t = double(f) / kFrames;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const double u = (x - w / 2.0) / (h / 2.0);
                const double v = (y - h / 2.0) / (h / 2.0);
                bool on = false;
                switch (e.shape) {
                case 0: {
                    const double cy = -0.5 + std::abs(std::sin(t * M_PI)) * 1.0;
                    on = (u * u + (v - cy) * (v - cy)) < 0.16;
                    break;
                }
                case 1: {
                    const double a = t * M_PI;
                    const double along = u * std::cos(a) + v * std::sin(a);
                    const double across = -u * std::sin(a) + v * std::cos(a);
                    on = std::abs(along) < 0.8 && std::abs(across) < 0.15;
                    break;
                }
                default: {
                    const double r = std::sqrt(u * u + v * v);
                    const double ring = 0.2 + 0.6 * t;
                    on = std::abs(r - ring) < 0.09;
                }
                }
                px[y * w + x] = on ? char(e.colour) : ((x + y + f) % 16 == 0 ? char(light) : char(back));
            }
        }
        frames.append(px);
    }
    return frames;
}

// Variable-width LZW codes, least significant bit first, as GIF wants them.
class Bits
{
public:
    void put(int code, int size)
    {
        m_acc |= quint32(code) << m_count;
        m_count += size;
        while (m_count >= 8) {
            m_out.append(char(m_acc & 0xFF));
            m_acc >>= 8;
            m_count -= 8;
        }
    }
    QByteArray finish()
    {
        if (m_count > 0)
            m_out.append(char(m_acc & 0xFF));
        return m_out;
    }

private:
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_count = 0;
};

QByteArray lzw(const QByteArray &px, int minCode)
{
    const int clear = 1 << minCode;
    const int end = clear + 1;
    std::unordered_map<quint32, int> dict;
    int next = end + 1;
    int size = minCode + 1;
    Bits bits;
    bits.put(clear, size);
    int prefix = quint8(px.at(0));
    for (qsizetype i = 1; i < px.size(); ++i) {
        const int k = quint8(px.at(i));
        const quint32 key = (quint32(prefix) << 8) | quint32(k);
        const auto found = dict.find(key);
        if (found != dict.end()) {
            prefix = found->second;
            continue;
        }
        bits.put(prefix, size);
        if (next < 4096) {
            dict.emplace(key, next++);
            // The reader widens its codes one entry later than the writer adds them.
            if (next > (1 << size) && size < 12)
                ++size;
        } else {
            bits.put(clear, size);
            dict.clear();
            next = end + 1;
            size = minCode + 1;
        }
        prefix = k;
    }
    bits.put(prefix, size);
    bits.put(end, size);
    return bits.finish();
}

void le16(QByteArray &out, int v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

QMutex g_lock;
QHash<QString, QByteArray> g_files;

QString mediaBase(const TandroService &service)
{
    QString base = service.baseUrl();
    if (base.endsWith(QLatin1String("/v1")))
        base.chop(3);
    return base;
}

ServiceReply search(const TandroService &service, const ServiceRequest &req)
{
    const QString q = req.query.queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded).trimmed();
    const QStringList words = q.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString base = mediaBase(service);
    QJsonArray items;
    for (const Entry &e : kCatalogue) {
        const QString title = QString::fromUtf8(e.title);
        bool match = true;
        for (const QString &w : words)
            match = match && title.contains(w, Qt::CaseInsensitive);
        if (!match)
            continue;
        const QString at = base + QStringLiteral("/media/") + QString::fromLatin1(e.id);
        items.append(QJsonObject{{QStringLiteral("url"), at + QStringLiteral("/giphy.gif")},
                                 {QStringLiteral("preview"), at + QStringLiteral("/200w.gif")},
                                 {QStringLiteral("title"), title}});
    }
    return ServiceReply::json(QJsonObject{{QStringLiteral("items"), items}});
}

} // namespace

QByteArray encode(int w, int h, const QList<QByteArray> &frames, int delayCs)
{
    QByteArray out("GIF89a");
    le16(out, w);
    le16(out, h);
    out.append(char(0xF7)); // a global table of 256 colours
    out.append(char(0));
    out.append(char(0));
    for (int i = 0; i < 256; ++i) {
        const int c = i < 216 ? i : 215;
        out.append(char((c / 36) * 51));
        out.append(char(((c / 6) % 6) * 51));
        out.append(char((c % 6) * 51));
    }
    out.append("\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00", 19);
    for (const QByteArray &px : frames) {
        out.append("\x21\xF9\x04\x00", 4);
        le16(out, delayCs);
        out.append(char(0));
        out.append(char(0));
        out.append(char(0x2C));
        le16(out, 0);
        le16(out, 0);
        le16(out, w);
        le16(out, h);
        out.append(char(0));
        out.append(char(8));
        const QByteArray data = lzw(px, 8);
        for (qsizetype at = 0; at < data.size(); at += 255) {
            const QByteArray block = data.mid(at, 255);
            out.append(char(block.size()));
            out.append(block);
        }
        out.append(char(0));
    }
    out.append(char(0x3B));
    return out;
}

QByteArray media(const QString &id, const QString &file)
{
    const Entry *e = entryOf(id);
    const bool full = file == QLatin1String("giphy.gif");
    if (!e || (!full && file != QLatin1String("200w.gif")))
        return {};
    const QString key = id + QLatin1Char('/') + file;
    {
        QMutexLocker guard(&g_lock);
        if (const auto it = g_files.constFind(key); it != g_files.constEnd())
            return *it;
    }
    const int w = full ? 240 : 134;
    const int h = full ? 180 : 100;
    const QByteArray bytes = encode(w, h, drawFrames(*e, w, h), 10);
    QMutexLocker guard(&g_lock);
    g_files.insert(key, bytes);
    return bytes;
}

void install(TandroService &service)
{
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/gifs/search"), TandroService::Access::Public,
                  [&service](const ServiceRequest &r) { return search(service, r); });
    service.route(QStringLiteral("GET"), QStringLiteral("/media/:id/:file"), TandroService::Access::Public,
                  [](const ServiceRequest &r) {
                      const QByteArray bytes =
                          media(r.params.value(QStringLiteral("id")), r.params.value(QStringLiteral("file")));
                      if (bytes.isEmpty())
                          return ServiceReply::error(404, QStringLiteral("No such GIF"));
                      ServiceReply reply;
                      reply.body = bytes;
                      reply.contentType = "image/gif";
                      return reply;
                  });
}

} // namespace ServiceGifs
