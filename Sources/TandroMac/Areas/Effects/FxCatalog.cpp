/*
 * Maps the effects library's numbered entries to what the app shows and stores. Lists and
 * thumbnails go from library index to named items and images, while FxChoice::load() goes the
 * other way, from the stored strings to the indices the drawing code takes. An index of -1 stands
 * for no effect, which usesFace() and drawsSomething() rely on.
 */
#include "FxCatalog.h"

#include "FxLib.h"
#include "CameraSettings.h"

#include <algorithm>
#include <vector>

namespace {

// A part of the look from its index and colour; an index outside [0, count) is none.
tandro::fx::FxTint tintAt(int index, const std::optional<qint64> &rgb, int count, quint32 own)
{
    return {index >= 0 && index < count ? int32_t(index) : -1, FaceLookSettings::rgb(rgb, own)};
}

} // namespace

std::optional<FxKind> fxKindFrom(int raw)
{
    // Checked before the cast, because a cast of 8 would compile and give a kind that no switch
    // names.
    if (raw < 0 || raw > 7)
        return std::nullopt;
    return FxKind(raw);
}

QString FxItem::id() const
{
    switch (kind) {
    // These three words are the ones FxChoice::load() accepts before the colon; an id such as
    // "3:cat" matches none of them there.
    case FxKind::frame:
        return QStringLiteral("frame:") + itemId;
    case FxKind::prop:
        return QStringLiteral("prop:") + itemId;
    case FxKind::animal:
        return QStringLiteral("animal:") + itemId;
    default:
        return QString::number(int(kind)) + QLatin1Char(':') + itemId;
    }
}

const char *const FxCatalog::lipName[8] = {"Rose red", "Red", "Pink", "Light pink", "Coral", "Mauve", "Wine", "Plum"};
const char *const FxCatalog::colorNames[7] = {"Black & white", "Sepia", "Warm", "Cool", "Rose", "Vivid", "Faded"};

QList<FxItem> FxCatalog::items(FxKind kind)
{
    QList<FxItem> out;
    const int k = int(kind);
    const int n = tdx_fx_count(k);
    for (int i = 0; i < n; ++i) {
        const QString id = QString::fromUtf8(tdx_fx_id(k, i));
        // Skipped entries leave a gap: with a blank id at 1, the items carry the indices 0, 2, 3.
        // Pass the item's index to the library, not its place in this list.
        if (id.isEmpty())
            continue;
        QString name = QString::fromUtf8(tdx_fx_name(k, i));
        if (name.isEmpty())
            name = id;
        out.append({kind, i, id, name, tdx_fx_needs_face(k, i) != 0});
    }
    return out;
}

QImage FxCatalog::image(const uint8_t *bgra, qsizetype bytes, int width, int height)
{
    if (!bgra || width < 1 || height < 1 || bytes < qsizetype(width) * height * 4)
        return {};
    QImage img(width, height, QImage::Format_ARGB32_Premultiplied);
    if (img.isNull())
        return {};
    // Copies into the image's own memory, so the result outlives the caller's bytes; thumb() needs
    // this because its buffer is local.
    for (int y = 0; y < height; ++y)
        std::copy_n(bgra + qsizetype(y) * width * 4, width * 4, img.scanLine(y));
    return img;
}

QImage FxCatalog::thumb(FxKind kind, int index, quint32 rgb, int width, int height)
{
    if (width < 1 || width > 4096 || height < 1 || height > 4096)
        return {};
    // The limits above cap this buffer at 4096 x 4096 x 4 bytes, 64 MiB.
    std::vector<uint8_t> buf(size_t(width) * size_t(height) * 4, 0);
    if (!tdx_fx_thumb(int(kind), index, rgb, width, height, buf.data()))
        return {};
    return image(buf.data(), qsizetype(buf.size()), width, height);
}

FxChoice FxChoice::load(const SettingsStore &s, QStringList *unknown)
{
    FxChoice c;
    const CameraSettings camera = CameraSettings::read(s);
    const FaceLookSettings look = FaceLookSettings::read(s);
    c.bgDenoise = camera.bgDenoise;
    c.bgVideo = camera.bgVideo;
    const QString &filter = camera.zoomFilter;
    const qsizetype colon = filter.indexOf(QLatin1Char(':'));
    if (colon >= 0) {
        const QString word = filter.left(colon);
        const QByteArray id = filter.mid(colon + 1).toUtf8();
        // The numbers are the FxKind values the library expects: "frame:neon" gives kind 0 and id
        // "neon". Another word gives -1 and is skipped without being reported.
        const int kind = word == QLatin1String("frame")    ? 0
                         : word == QLatin1String("prop")   ? 1
                         : word == QLatin1String("animal") ? 2
                                                           : -1;
        if (kind >= 0) {
            const int i = tdx_fx_find(kind, id.constData());
            if (i < 0 && unknown)
                unknown->append(filter);
            if (kind == 0) {
                c.frame = i;
            } else if (i >= 0) {
                // An unknown sticker leaves all three sticker fields at their defaults, so the
                // kind is never set without a valid index.
                c.stickerKind = kind;
                c.stickerIndex = i;
                c.stickerNeedsFace = tdx_fx_needs_face(kind, i) != 0;
            }
        }
    }
    const QString &avatar = look.avatar;
    if (!avatar.isEmpty() && avatar != QLatin1String("none")) {
        c.avatar = tdx_fx_find(3, avatar.toUtf8().constData());
        if (c.avatar < 0 && unknown)
            unknown->append(QStringLiteral("avatar:") + avatar);
    }
    c.brow = tintAt(look.brow, look.browRgb, tdx_fx_count(4), TdxArt::kFaceHair);
    c.moustache = tintAt(look.moustache, look.moustacheRgb, tdx_fx_count(5), TdxArt::kFaceHair);
    // One lip colour: only index 0 exists.
    c.lip = tintAt(look.lip, look.lipRgb, 1, TdxArt::kLipColours[0]);
    // The setting is a percentage: 55 becomes 0.55, and 130 is held to 1.0.
    c.lip.alpha = float(std::clamp(look.lipAlpha, 0, 100)) / 100.f;
    return c;
}

bool FxChoice::usesFace() const
{
    return avatar >= 0 || brow.index >= 0 || moustache.index >= 0 || lip.index >= 0 ||
           (stickerKind >= 0 && stickerNeedsFace);
}

bool FxChoice::drawsSomething() const
{
    // The denoiser is not counted here; FxEngine::finish() decides on it separately.
    return avatar >= 0 || stickerKind >= 0 || frame >= 0 || brow.index >= 0 || moustache.index >= 0 || lip.index >= 0;
}
