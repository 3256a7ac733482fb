/*
 * Draws the background pictures on request and keeps their JPEG bytes in memory. A name is split
 * into an id and a size, the id is looked up in a fixed table of colours, and the picture is drawn
 * only if the shared cache has no bytes for that name. The drawing depends on nothing but the
 * colours, the size and a seed made from the id, so a picture comes out the same each time.
 */
#include "ServiceBackgrounds.h"

#include "TandroService.h"

#include <QBuffer>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QRandomGenerator>

#include <cmath>

namespace ServiceBackgrounds {

namespace {

// The id is the file name without its suffix; the colours are 0xRRGGBB.
struct Look
{
    const char *id;
    QRgb top, bottom, accent;
};

// The library's table, each with its colours.
const Look kLooks[] = {
    {"in-living", 0xE9DCC9, 0xA88C6D, 0x6B8E5A}, {"in-library", 0x8A5A3B, 0x3E2718, 0xC9A66B},
    {"in-city", 0x9CC3E6, 0x4A5D73, 0xF2E3B3},   {"in-wood", 0xB98B5E, 0x6E4A2C, 0xD9B48A},
    {"in-brick", 0xB5654A, 0x6D3425, 0xE8D7C8},  {"in-lattice", 0xF1EEE6, 0xBDB6A6, 0x8E9B7A},
    {"ad-lake", 0x8FC4E8, 0x2E5E7E, 0xE8F1F5},   {"ad-stars", 0x1B1F4A, 0x6B4A3A, 0xF5E9C8},
    {"ad-beach", 0x9ED8F0, 0xE8D3A2, 0x2A9DB8},  {"ad-forest", 0x7FA86A, 0x23402A, 0xC8D9A0},
    {"ad-clouds", 0x7DB4E8, 0xF2F5FA, 0xFFFFFF}, {"ar-waves", 0x5A3FA8, 0x22124F, 0xB49CF5},
    {"ar-ribbons", 0x2B2233, 0x14101A, 0xE3B74F}, {"ar-pastel", 0xF5D6E0, 0xCFE3F2, 0xF2EBC9},
    {"ar-emerald", 0x1E6B52, 0x0E3A2C, 0x8FD1B5}, {"ar-watercolor", 0xF3E6EE, 0xC7DDEB, 0xE89CB5},
    {"ar-arches", 0xF2D5B8, 0xD98F6A, 0xFAF0E4}, {"ar-leaves", 0xDDEBD2, 0x8BB47A, 0xF7F3E8},
    {"ar-folds", 0xE8E4F0, 0xA9A2C2, 0xFFFFFF},  {"ar-arabesque", 0x1F6F78, 0x0E3B40, 0xE6D3A3},
    {"ar-tiles", 0x2F5FA8, 0x1A3566, 0xEAF1FB},
};

const Look *lookOf(const QString &id)
{
    for (const Look &l : kLooks)
        if (id == QLatin1String(l.id))
            return &l;
    return nullptr;
}

// A t of 0 gives a and 1 gives b, rounded to the nearest whole number: mix(100, 200, 0.25) is 125.
int mix(int a, int b, double t)
{
    return int(std::lround(a + (b - a) * t));
}

// Both sides must be at least 2 pixels, since the positions are divided by w - 1 and h - 1.
QImage draw(const Look &look, int w, int h, quint32 seed)
{
    QImage img(w, h, QImage::Format_RGB32);
    QRandomGenerator grain(seed);
    const double phase = (seed % 628) / 100.0;
    for (int y = 0; y < h; ++y) {
        auto *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        const double t = double(y) / (h - 1);
        for (int x = 0; x < w; ++x) {
            const double u = double(x) / (w - 1);
            // A wave of the accent colour across the gradient, and a fine grain.
            const double wave = 0.5 + 0.5 * std::sin(u * 9.0 + phase + std::sin(t * 5.0 + phase) * 1.5);
            // The sixth power narrows the wave to thin bands: a wave of 1 takes 35% of the accent,
            // one of 0.5 only about 0.5%.
            const double band = std::pow(wave, 6.0) * 0.35;
            // One value from -6 to 6 serves all three channels, so the grain changes brightness
            // rather than hue.
            const int noise = int(grain.bounded(13)) - 6;
            int r = mix(mix(qRed(look.top), qRed(look.bottom), t), qRed(look.accent), band) + noise;
            int g = mix(mix(qGreen(look.top), qGreen(look.bottom), t), qGreen(look.accent), band) + noise;
            int b = mix(mix(qBlue(look.top), qBlue(look.bottom), t), qBlue(look.accent), band) + noise;
            // The grain can push a channel out of range; unclamped, 255 + 6 = 261 would be cut to
            // its low 8 bits and turn into 5.
            row[x] = qRgb(std::clamp(r, 0, 255), std::clamp(g, 0, 255), std::clamp(b, 0, 255));
        }
    }
    return img;
}

QByteArray jpeg(const QImage &img, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    img.save(&buffer, "JPEG", quality);
    return bytes;
}

// Guards g_files, which is keyed by the full name, so a picture and its thumb are separate
// entries. Only names of known looks get in, which bounds its size.
QMutex g_lock;
QHash<QString, QByteArray> g_files;

ServiceReply file(const ServiceRequest &req)
{
    const QString name = req.params.value(QStringLiteral("name"));
    const bool thumb = name.endsWith(QLatin1String(".thumb.jpg"));
    // Only a name with its suffix has an id to cut out; a shorter one has none.
    if (!thumb && !name.endsWith(QLatin1String(".jpg")))
        return ServiceReply::error(404, QStringLiteral("No such background"));
    // The suffixes are 10 and 4 characters long: "in-city.thumb.jpg" becomes "in-city".
    const QString id = name.chopped(thumb ? 10 : 4);
    const Look *look = lookOf(id);
    if (!look)
        return ServiceReply::error(404, QStringLiteral("No such background"));
    QByteArray bytes;
    {
        // The lock is not held while drawing. Two requests may draw the same picture at once, but
        // the later insert only puts equal bytes in place.
        QMutexLocker guard(&g_lock);
        bytes = g_files.value(name);
    }
    if (bytes.isEmpty()) {
        // Made from the id without its suffix, so the thumb and the full picture get the same
        // phase and their bands lie alike. The unsigned product simply wraps.
        quint32 seed = 2166136261u;
        for (const QChar c : id)
            seed = (seed ^ c.unicode()) * 16777619u;
        bytes = thumb ? jpeg(draw(*look, 222, 132, seed), 85) : jpeg(draw(*look, 1280, 720, seed), 90);
        if (bytes.isEmpty())
            return ServiceReply::error(500, QStringLiteral("The picture could not be made"));
        QMutexLocker guard(&g_lock);
        g_files.insert(name, bytes);
    }
    ServiceReply reply;
    reply.body = bytes;
    reply.contentType = "image/jpeg";
    return reply;
}

} // namespace

void install(TandroService &service)
{
    service.route(QStringLiteral("GET"), QStringLiteral("/v1/backgrounds/:name"), TandroService::Access::Public,
                  [](const ServiceRequest &r) { return file(r); });
}

} // namespace ServiceBackgrounds
