// tandro-fx: the effects self-test and still renders of the sample scene from the command line.
//   tandro-fx selftest            prints the report (and logs it); exit status 1 when a check failed
//   tandro-fx still <id> <file>   draws one effect ("avatar:cat", "frame:neon", "prop:crown",
//                                 "animal:koala", "brow:2", "moustache:1", "lip:3") on the sample
//                                 face and saves the picture as PNG
#include "FxCatalog.h"
#include "FxLib.h"
#include "FxSample.h"
#include "FxSelfTest.h"
#include "SettingsStore.h"
#include "ShFxEngines.h"
#include "TdxLog.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

int selfTest()
{
    const QString report = FxSelfTest::run(ShFxEngines(), SettingsStore::shared());
    for (const QString &line : report.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        TdxLog::line(QStringLiteral("fx self-test: ") + line);
    TdxLog::flush();
    std::printf("%s\n", report.toUtf8().constData());
    return report.section(QLatin1Char('\n'), -1).contains(QLatin1String(" 0 failed")) ? 0 : 1;
}

int still(const QString &id, const QString &file)
{
    const QString word = id.section(QLatin1Char(':'), 0, 0), item = id.section(QLatin1Char(':'), 1);
    FxSample::Pick pick;
    const QByteArray key = item.toUtf8();
    bool ok = true;
    if (word == QLatin1String("avatar")) {
        pick.avatar = tdx_fx_find(3, key.constData());
        pick.stickerIndex = -1;
        ok = pick.avatar >= 0;
    } else if (word == QLatin1String("frame")) {
        ok = (pick.frame = tdx_fx_find(0, key.constData())) >= 0;
    } else if (word == QLatin1String("prop") || word == QLatin1String("animal")) {
        pick.stickerKind = word == QLatin1String("prop") ? 1 : 2;
        ok = (pick.stickerIndex = tdx_fx_find(pick.stickerKind, key.constData())) >= 0;
    } else if (word == QLatin1String("brow")) {
        pick.brow.index = item.toInt(&ok);
    } else if (word == QLatin1String("moustache")) {
        pick.moustache.index = item.toInt(&ok);
    } else if (word == QLatin1String("lip")) {
        const int i = item.toInt(&ok);
        ok = ok && i >= 0 && i < 8;
        pick.lip.index = 0;
        pick.lip.rgb = ok ? FxCatalog::lipRgb[i] : 0;
    } else {
        ok = false;
    }
    if (!ok) {
        std::fprintf(stderr, "tandro-fx: no effect \"%s\"\n", id.toUtf8().constData());
        return 2;
    }
    const auto scene = FxSample::scene(640, 360);
    if (!scene)
        return 1;
    const FxSample::Result r = FxSample::render(pick, *scene, true, 1000);
    const QImage img = FxSample::image(r.nv12, scene->width, scene->height);
    if (r.code != 1 || img.isNull() || !img.save(file, "PNG")) {
        std::fprintf(stderr, "tandro-fx: %s was not drawn (code %d)\n", id.toUtf8().constData(), r.code);
        return 1;
    }
    std::printf("%s: %d bytes changed in %.1f ms, saved to %s\n", id.toUtf8().constData(), r.changed, r.ms,
                file.toUtf8().constData());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 2 && args[1] == QLatin1String("selftest"))
        return selfTest();
    if (args.size() == 4 && args[1] == QLatin1String("still"))
        return still(args[2], args[3]);
    std::fprintf(stderr, "usage: tandro-fx selftest | tandro-fx still <effect id> <picture.png>\n");
    return 2;
}
