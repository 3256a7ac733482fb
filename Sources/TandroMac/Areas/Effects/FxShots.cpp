/*
 * Draws one gallery page at a time from a single sample scene and hands over each section as soon
 * as its tiles are complete. An unknown kind, or a scene that cannot be drawn, returns without
 * calling back. An effect that fails still gets its tile, with a null picture, so the page shows
 * what is missing. rows() later cuts a section into lines for the view.
 */
#include "FxShots.h"

#include "FxCatalog.h"
#include "FxSample.h"
#include "FxTier.h"
#include "TdxLog.h"

#include <cstdio>

namespace {

// Anything but code 1 becomes a null picture, which is how a tile marks an effect that was not
// drawn.
QImage drawn(const FxSample::Result &r, const FxSample::Scene &s, std::optional<QRectF> crop = std::nullopt)
{
    return r.code == 1 ? FxSample::image(r.nv12, s.width, s.height, crop) : QImage();
}

// The largest square in the middle of a landscape scene: for 640 x 360 it starts at x = 140 and is
// 360 wide and high.
QRectF square(const FxSample::Scene &s)
{
    const double side = std::min(s.width, s.height);
    return {(s.width - side) / 2, 0, side, side};
}

} // namespace

void FxShots::build(const QString &kind, const FxSelfTest::Engines &engines, const SettingsStore &settings,
                    const std::function<void(const FxShotSection &)> &section,
                    const std::function<void(const QString &)> &text)
{
    // The value is not needed here; the call has the tier decided from these settings before the
    // first effect is drawn.
    FxTier::value(settings);
    if (kind == QLatin1String("selftest")) {
        const QString report = FxSelfTest::run(engines, settings);
        // The log gets one entry a line, while standard output gets the report whole. The flush
        // makes it appear at once even when the output goes to a file or pipe.
        for (const QString &line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            TdxLog::line(QStringLiteral("fx self-test: ") + line);
        std::printf("%s\n", report.toUtf8().constData());
        std::fflush(stdout);
        text(report);
        return;
    }
    if (kind == QLatin1String("avatars")) {
        // Avatars use a smaller scene than the other pages. It has the same 16:9 shape, and the
        // 196 x 110 tiles match that closely.
        const auto scene = FxSample::scene(480, 270);
        if (!scene)
            return;
        FxShotSection s{QStringLiteral("avatars"), QStringLiteral("Avatars"), 6, 196, 110, {}};
        for (const FxItem &item : FxCatalog::items(FxKind::avatar)) {
            FxSample::Pick pick;
            pick.avatar = item.index;
            pick.stickerIndex = -1;
            s.tiles.append({QStringLiteral("avatar:") + item.itemId, item.name,
                            drawn(FxSample::render(pick, *scene, true, 1000), *scene)});
        }
        section(s);
        return;
    }
    // Rejects unknown kinds before the cost of drawing a scene.
    if (kind != QLatin1String("stickers") && kind != QLatin1String("studio"))
        return;
    const auto scene = FxSample::scene(640, 360);
    if (!scene)
        return;
    if (kind == QLatin1String("stickers")) {
        FxShotSection frames{QStringLiteral("frames"), QStringLiteral("Filters \u2013 frames"), 10, 116, 65, {}};
        for (const FxItem &item : FxCatalog::items(FxKind::frame)) {
            FxSample::Pick pick;
            pick.frame = item.index;
            frames.tiles.append({QStringLiteral("frame:") + item.itemId, item.name,
                                 drawn(FxSample::render(pick, *scene, true, 1000), *scene)});
        }
        section(frames);
        for (const FxKind k : {FxKind::prop, FxKind::animal}) {
            const QString title =
                k == FxKind::prop ? QStringLiteral("Filters \u2013 props") : QStringLiteral("Filters \u2013 animals");
            // The title also serves as the section's id here.
            FxShotSection s{title, title, 6, 128, 128, {}};
            for (const FxItem &item : FxCatalog::items(k)) {
                FxSample::Pick pick;
                pick.stickerKind = int(k);
                pick.stickerIndex = item.index;
                const auto r = FxSample::render(pick, *scene, true, 1000);
                // Items that need a face are cropped to the middle square, which fills the 128 x
                // 128 tile; the others keep the full width of the picture.
                s.tiles.append({(k == FxKind::prop ? QStringLiteral("prop:") : QStringLiteral("animal:")) + item.itemId,
                                item.name, item.needsFace ? drawn(r, *scene, square(*scene)) : drawn(r, *scene)});
            }
            section(s);
        }
        return;
    }
    // A square around the face, six tenths of the height and centred slightly below the middle.
    // For 640 x 360 the side is 216, the left edge 212 and the top 82.8, so it lies inside the
    // picture.
    const double side = std::min(0.6 * scene->height, double(scene->width));
    const QRectF face((scene->width - side) / 2, 0.53 * scene->height - side / 2, side, side);
    // The untouched face, cropped like the tiles beside it, so that "None" can be compared
    // directly.
    const QImage bare = FxSample::image(scene->nv12, scene->width, scene->height, face);
    struct Look
    {
        FxKind kind;
        const char *id;
        const char *word;
        QString title;
    };
    // The section id and the tile prefix differ for eyebrows ("brows" and "brow:"), which is why
    // each look carries both.
    for (const Look &l : {Look{FxKind::brow, "brows", "brow", QStringLiteral("Studio effects \u2013 Eyebrows")},
                          Look{FxKind::moustache, "moustache", "moustache",
                               QStringLiteral("Studio effects \u2013 Moustache & beard")}}) {
        FxShotSection s{QLatin1String(l.id), l.title, 8, 120, 120, {}};
        s.tiles.append({QLatin1String(l.word) + QStringLiteral(":none"), QStringLiteral("None"), bare});
        for (const FxItem &item : FxCatalog::items(l.kind)) {
            // The conditional yields a reference to one of the two members, so the assignment sets
            // that one and leaves the other at its default.
            FxSample::Pick pick;
            (l.kind == FxKind::brow ? pick.brow : pick.moustache).index = item.index;
            s.tiles.append({QLatin1String(l.word) + QLatin1Char(':') + item.itemId, item.name,
                            drawn(FxSample::render(pick, *scene, true, 1000), *scene, face)});
        }
        section(s);
    }
    FxShotSection lips{
        QStringLiteral("lips"), QStringLiteral("Studio effects \u2013 Lip color (opacity 55)"), 8, 120, 120, {}};
    // The same eight colours as in the self-test; the tile ids count from 0.
    for (int i = 0; i < 8; ++i) {
        FxSample::Pick pick;
        pick.lip.index = 0;
        pick.lip.rgb = FxCatalog::lipRgb[i];
        lips.tiles.append({QStringLiteral("lip:%1").arg(i), QLatin1String(FxCatalog::lipName[i]),
                           drawn(FxSample::render(pick, *scene, true, 1000), *scene, face)});
    }
    section(lips);
    const QImage sq = FxSample::image(scene->nv12, scene->width, scene->height, square(*scene));
    FxShotSection filters{QStringLiteral("filters"), QStringLiteral("Filters \u2013 color"), 8, 120, 120, {}};
    filters.tiles.append({QStringLiteral("color:none"), QStringLiteral("None"), sq});
    // Filter ids start at 1, as the engine expects. Unlike the self-test, the loop goes on when
    // the filters are absent, so the section always has eight tiles, the missing ones with null
    // pictures.
    for (int i = 0; i < 7; ++i)
        filters.tiles.append({QStringLiteral("color:%1").arg(i + 1), QLatin1String(FxCatalog::colorNames[i]),
                              sq.isNull() ? QImage() : engines.grade(sq, i + 1).value_or(QImage())});
    section(filters);
}

QList<QList<FxShotTile>> FxShots::rows(const FxShotSection &section)
{
    // At least one column, because a step of zero would never end the loop. Fourteen tiles in 6
    // columns give rows of 6, 6 and 2.
    const int n = std::max(1, section.columns);
    QList<QList<FxShotTile>> out;
    for (qsizetype i = 0; i < section.tiles.size(); i += n)
        out.append(section.tiles.mid(i, n));
    return out;
}
