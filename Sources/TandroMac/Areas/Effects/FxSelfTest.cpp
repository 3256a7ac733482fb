/*
 * Builds the plain-text report by drawing each catalogue effect on one synthetic 640 x 360 face
 * and judging the result by numbers, with no reference pictures. run() first checks the face
 * mapping that the drawn effects rest on, then the effects, backgrounds, colour filters and
 * settings tiles, and last the optional engines. Most results pass through the local add(), which
 * keeps the report and the two counters in step. Lines appended straight to the list are
 * information and leave the counts alone, except where the code adjusts the counters by hand.
 */
#include "FxSelfTest.h"

#include "FxCatalog.h"
#include "FxLib.h"
#include "FxTier.h"

#include <QStringList>

#include <cmath>
#include <vector>

namespace {

// Cuts and then pads to exactly 40 characters, so the status column lines up whatever the name:
// "sample face" has 11 characters and gets 29 spaces.
QString named(const QString &name)
{
    return name.left(40).leftJustified(40, QLatin1Char(' '));
}

// The fixed width of seven keeps the times aligned: 12.34 gives "   12.3 ms".
QString ms(double v)
{
    return QString::asprintf("%7.1f ms", v);
}

} // namespace

// A render passes only when it reports code 1 and also changed at least minChanged bytes. With a
// minimum of 500, code 1 and 499 changed bytes fails as "only 499 bytes changed". Any code other
// than 0 and -1 ends up with that same message.
FxSelfTest::Line FxSelfTest::line(const QString &name, const FxSample::Result &r, int minChanged)
{
    Line l;
    l.ok = r.code == 1 && r.changed >= minChanged;
    l.text = named(name) + (l.ok ? QStringLiteral("ok      ") : QStringLiteral("FAILED  ")) + ms(r.ms);
    if (!l.ok)
        l.text += r.code == 0    ? QStringLiteral("  (nothing was drawn)")
                  : r.code == -1 ? QStringLiteral("  (the sample landmarks were refused)")
                                 : QStringLiteral("  (only %1 bytes changed)").arg(r.changed);
    return l;
}

// The tier is read before anything is drawn, so the heading names the tier in force for the whole
// report.
QString FxSelfTest::run(const Engines &engines, const SettingsStore &settings)
{
    const double start = tdx_fx_now_ms();
    const int tier = FxTier::value(settings);
    QStringList out{QStringLiteral("Tandro effects self-test - sample face 640 x 360, tier ") + (tier == 0   ? "low"
                                                                                                 : tier == 1 ? "mid"
                                                                                                             : "high")};
    const auto scene = FxSample::scene(640, 360);
    // Everything below needs the scene, so the report ends here with its own short summary line.
    if (!scene) {
        out << named(QStringLiteral("sample face")) + QStringLiteral("FAILED  (could not be drawn)")
            << QStringLiteral("1 failed");
        return out.join(QLatin1Char('\n'));
    }
    // The count starts at 1 for the face mapping check, which is reported by hand below and does
    // not go through add().
    int checks = 1, failures = 0;
    auto add = [&](const Line &l) {
        ++checks;
        failures += l.ok ? 0 : 1;
        out << l.text;
    };

    // The zeros give the report line defined numbers to print even when the probe does not return
    // 1.
    float p[27] = {};
    const bool probed = tdx_fx_face_probe(scene->points.data(), scene->regionCounts.data(), 640, 360, p) == 1;
    // The sample face has known proportions, so the limits are tight: eye distance between 52.5
    // and 55.5 pixels, almost no roll, yaw or pitch, mouth nearly closed and both eyes open.
    const bool faceOk = probed && std::abs(p[0] - 54) < 1.5f && std::abs(p[1]) < 0.02f && std::abs(p[2]) < 0.05f &&
                        std::abs(p[3]) < 0.05f && p[4] < 0.1f && p[5] > 0.8f && p[6] > 0.8f;
    // A plain assignment is enough because no other check has been counted yet; a check added
    // above this line would have its failure overwritten.
    failures = faceOk ? 0 : 1;
    out << named(QStringLiteral("face mapping (Vision points -> mesh)")) +
               (faceOk ? QStringLiteral("ok      ") : QStringLiteral("FAILED  ")) +
               QString::asprintf("eyes %.1f px, roll %.2f, yaw %.2f, pitch %.2f, mouth %.2f, eyes open %.2f / %.2f",
                                 p[0], p[1], p[2], p[3], p[4], p[5], p[6]);

    struct Kind
    {
        FxKind kind;
        const char *word;
        int min;
    };
    // The smallest prop covers some thousand bytes of the sample picture; a speck is a fault.
    for (const Kind &k : {Kind{FxKind::avatar, "avatar", 5000}, Kind{FxKind::frame, "frame", 500},
                          Kind{FxKind::prop, "prop", 1000}, Kind{FxKind::animal, "animal", 100},
                          Kind{FxKind::brow, "eyebrows", 40}, Kind{FxKind::moustache, "moustache", 40}}) {
        // Each item gets a fresh Pick, so nothing chosen for one effect carries over into the next
        // render.
        for (const FxItem &item : FxCatalog::items(k.kind)) {
            FxSample::Pick pick;
            switch (k.kind) {
            case FxKind::avatar:
                pick.avatar = item.index;
                pick.stickerIndex = -1;
                break;
            case FxKind::frame:
                pick.frame = item.index;
                break;
            // Props and animals share the sticker index, and only stickerKind tells them apart.
            case FxKind::prop:
            case FxKind::animal:
                pick.stickerKind = int(k.kind);
                pick.stickerIndex = item.index;
                break;
            case FxKind::brow:
                pick.brow.index = item.index;
                break;
            // Only the moustache reaches this branch. A kind added to the list above needs its own
            // case, or it would be drawn as a moustache.
            default:
                pick.moustache.index = item.index;
                break;
            }
            // The three-argument arg() replaces all markers in one pass, so a percent sign in an
            // item's name is not taken for a marker.
            add(line(QStringLiteral("%1 %2 (%3)").arg(QLatin1String(k.word), item.itemId, item.name),
                     FxSample::render(pick, *scene, true, 1000), k.min));
        }
    }
    // Index 0 stays the same and only the colour varies. The bound of 8 must not exceed the
    // entries in lipRgb and lipName.
    for (int i = 0; i < 8; ++i) {
        FxSample::Pick pick;
        pick.lip.index = 0;
        pick.lip.rgb = FxCatalog::lipRgb[i];
        add(line(QStringLiteral("lip color ") + QLatin1String(FxCatalog::lipName[i]),
                 FxSample::render(pick, *scene, true, 1000), 40));
    }
    // The built-in backgrounds are pictures of their own, drawn at the sample's size.
    for (const FxItem &item : FxCatalog::items(FxKind::builtinBg)) {
        const double t0 = tdx_fx_now_ms();
        // Four bytes a pixel make 921600 bytes. They start at zero, so a pixel that was never
        // painted has alpha 0 and fails the check below.
        std::vector<uint8_t> px(size_t(640) * 360 * 4, 0);
        bool ok = tdx_fx_thumb(int(FxKind::builtinBg), item.index, 0, 640, 360, px.data()) == 1;
        bool varied = false;
        // A background must be opaque everywhere and must not be one flat colour: at least one
        // pixel has to differ from the first in its colour bytes. The scan stops at the first
        // pixel whose alpha is not 255.
        for (size_t i = 0; ok && i < px.size(); i += 4) {
            ok = px[i + 3] == 255;
            varied = varied || px[i] != px[0] || px[i + 1] != px[1] || px[i + 2] != px[2];
        }
        ok = ok && varied;
        add({named(QStringLiteral("background %1 (%2)").arg(item.itemId, item.name)) +
                 (ok ? QStringLiteral("ok      ") : QStringLiteral("FAILED  ")) + ms(tdx_fx_now_ms() - t0),
             ok});
    }
    const QImage whole = FxSample::image(scene->nv12, 640, 360);
    if (!whole.isNull()) {
        for (int i = 0; i < 7; ++i) {
            // Filters are numbered from 1 but their names from 0, so i = 0 asks for filter 1 and
            // prints colorNames[0]. An empty optional means the filters are absent and adds no
            // check; a null picture counts as a failure.
            const double t0 = tdx_fx_now_ms();
            const auto graded = engines.grade(whole, i + 1);
            if (!graded)
                break; // a build without the colour filters
            const bool ok = !graded->isNull();
            add({named(QStringLiteral("filter color:%1 (%2)").arg(i + 1).arg(QLatin1String(FxCatalog::colorNames[i]))) +
                     (ok ? QStringLiteral("ok      ") : QStringLiteral("FAILED  ")) + ms(tdx_fx_now_ms() - t0),
                 ok});
        }
    }
    struct Tile
    {
        FxKind kind;
        const char *name;
    };
    // One tile a kind is enough here, always item 0 at 96 x 96 pixels, since the items themselves
    // were drawn above.
    for (const Tile &t : {Tile{FxKind::avatar, "avatar"}, Tile{FxKind::frame, "frame"}, Tile{FxKind::prop, "prop"},
                          Tile{FxKind::animal, "animal"}, Tile{FxKind::brow, "eyebrows"},
                          Tile{FxKind::moustache, "moustache"}, Tile{FxKind::lip, "lip color"}}) {
        const double t0 = tdx_fx_now_ms();
        std::vector<uint8_t> buf(96 * 96 * 4, 0);
        const quint32 rgb = t.kind == FxKind::lip ? TdxArt::kLipColours[0] : TdxArt::kFaceHair;
        // Both steps have to work: drawing the raw pixels, and turning them into a QImage.
        const bool ok = tdx_fx_thumb(int(t.kind), 0, rgb, 96, 96, buf.data()) == 1 && buf.size() >= 36864 &&
                        !FxCatalog::image(buf.data(), qsizetype(buf.size()), 96, 96).isNull();
        add({named(QStringLiteral("settings tile: ") + QLatin1String(t.name)) +
                 (ok ? QStringLiteral("ok      ") : QStringLiteral("FAILED  ")) + ms(tdx_fx_now_ms() - t0),
             ok});
    }
    const auto status = [](bool ok) {
        return ok ? QStringLiteral("ok      ") : QStringLiteral("FAILED  ");
    };
    // An engine that could not run is neither a pass nor a failure, so these lines go to the list
    // directly and not through add().
    const auto notRun = [](const QString &why) {
        return QStringLiteral("not run (") + why + QLatin1Char(')');
    };
    // The model sets load now, so the engines below run on what this computer has.
    for (const QString &l : engines.models())
        out << QStringLiteral("engine - ") + l;
    const QString personName = named(QStringLiteral("person mask (ONNX models)"));
    if (const auto person = engines.person(scene->nv12, 640, 360)) {
        // The limits catch a mask that is nearly empty or covers nearly everything. A share of
        // 0.25 passes and prints as 25 %.
        const bool ok = person->share > 0.03 && person->share < 0.6;
        add({personName + status(ok) +
                 QString::asprintf("%7.1f ms a frame, person = %.0f %% of the picture", person->ms,
                                   person->share * 100),
             ok});
    } else {
        out << personName + notRun(person.error());
    }
    const QString meshName = named(QStringLiteral("face (ONNX models, 468 points)"));
    // One call yields up to two checks, the mesh and the detector. An error replaces both with a
    // single line under the mesh name.
    const auto face = engines.face(scene->nv12, 640, 360);
    if (!face) {
        out << meshName + notRun(face.error());
    } else {
        if (const auto &m = face->mesh) {
            const auto &p = m->probe;
            // The engine finds the face by itself, so the limits are wider than for the probe
            // above: between 46 and 62 pixels for the eye distance.
            const bool ok = m->found && std::abs(p[0] - 54) < 8 && std::abs(p[1]) < 0.1f;
            add({meshName + status(ok) + QString::asprintf("%7.1f ms a mesh run, ", m->ms) +
                     (m->found ? QString::asprintf("eyes %.1f px, roll %.2f, yaw %.2f, pitch %.2f, mouth %.2f, eyes "
                                                   "open %.2f / %.2f",
                                                   p[0], p[1], p[2], p[3], p[4], p[5], p[6])
                               : QStringLiteral("no face found on the sample picture")),
                 ok});
        } else {
            out << meshName + notRun(face->noMesh);
        }
        // Without a detector this result is computed but not reported.
        const bool ok = face->found && std::abs(face->eyes - 54) < 8 && std::abs(face->roll) < 0.1f;
        if (face->detector)
            add({named(QStringLiteral("face (ONNX face detector)")) + status(ok) +
                     QString::asprintf("%7.1f ms a detector run, ", face->ms) +
                     (face->found ? QString::asprintf("eyes %.1f px, roll %.2f", face->eyes, face->roll)
                                  : QStringLiteral("no face found on the sample picture")),
                 ok});
    }
    // A missing report and an empty one are treated alike, as an absent suppressor.
    const QString noise = engines.noise().value_or(QString());
    if (noise.isEmpty()) {
        out << QStringLiteral("noise suppression: the TDXNoise target is not in this build (the system's suppressor "
                              "is used)");
    } else {
        // The whole noise report counts as one check and at most one failure, however many lines
        // it has. The verdict depends on its wording, so these two phrases have to match what the
        // suppressor writes.
        ++checks;
        if (noise.contains(QLatin1String("FAILED")) || noise.contains(QLatin1String("could not start")))
            ++failures;
        for (const QString &l : noise.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            out << l;
    }
    // If only the face mapping failed and one other check passed, this reads "2 checks, 1 failed",
    // followed by the run time in seconds.
    out << QStringLiteral("%1 checks, %2 failed, %3")
               .arg(checks)
               .arg(failures)
               .arg(QString::asprintf("%.1f s", (tdx_fx_now_ms() - start) / 1000.0));
    return out.join(QLatin1Char('\n'));
}
