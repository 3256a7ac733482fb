/*
 * Turns the Video page's choices into writes to the settings store and reads them back from there,
 * so nothing is cached here and a change made elsewhere is seen on the next call. New backgrounds
 * pass through addBackground, whether they come from the file dialog, a URL or a path: pictures
 * are decoded and kept at once, while videos are handed to the thumbnail maker. The list of
 * backgrounds and the chosen one are separate settings, which keepBackground and removeBackground
 * update together.
 */
#include "StVideo.h"
#include "CameraSettings.h"
#include "ShFileChooser.h"

#include "FxVideoBg.h"
#include "SettingsFields.h"
#include "StBgThumbs.h"
#include "TdxArt.h"
#include "TdxLog.h"

#include <QFileInfo>
#include <QImageReader>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {


} // namespace

StVideo::StVideo(SettingsStore &settings, StBgThumbs &thumbs, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_thumbs(thumbs)
{
}

StVideo &StVideo::shared()
{
    // Allocated once and never deleted, so the reference stays valid until the process ends, also
    // during shutdown.
    static StVideo *video = new StVideo(SettingsStore::shared(), StBgThumbs::shared(), nullptr);
    return *video;
}

StVideo *StVideo::create(QQmlEngine *, QJSEngine *)
{
    StVideo *v = &shared();
    // Without this the QML engine could take ownership of the object and delete it, although C++
    // code still holds it through shared().
    QJSEngine::setObjectOwnership(v, QJSEngine::CppOwnership);
    return v;
}

QStringList StVideo::bgImages() const
{
    return bgImages(m_settings);
}

QStringList StVideo::bgImages(const SettingsStore &settings)
{
    return CameraSettings::read(settings).bgImages.split(u'\n', Qt::SkipEmptyParts);
}

void StVideo::chooseBackground(int mode, const QString &path)
{
    chooseBackground(m_settings, mode, path);
}

void StVideo::chooseBackground(SettingsStore &settings, int mode, const QString &path)
{
    if (mode == 1) {
        settings.set(CameraSettings::kBgMode, QJsonValue(1));
    } else if (mode == 2 && !path.isEmpty()) {
        settings.set(CameraSettings::kBgMode, QJsonValue(2));
        settings.set(CameraSettings::kBgImage, QJsonValue(path));
    } else {
        settings.set(CameraSettings::kBgMode, QJsonValue(0));
    }
}

QString StVideo::addBackground(const QString &path)
{
    if (path.isEmpty())
        return {};
    const QFileInfo info(path);
    if (!info.isFile() || !info.isReadable())
        return QStringLiteral("The file could not be opened.");
    // Stored as an absolute path, because a relative one would depend on the working directory of
    // a later launch.
    const QString clean = info.absoluteFilePath();
    if (FxVideoBg::isVideoPath(clean)) {
        if (!FxVideoBg::enabled(m_settings))
            return QStringLiteral("Video backgrounds are turned off on this computer.");
        // It joins the list once its first frame decodes; a refusal arrives as a sentence.
        m_thumbs.addVideo(clean);
        return {};
    }
    // Decode it once: a name ending in .png says nothing about what the file holds.
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    // A picture one pixel wide or high is refused as well, even though it decodes.
    if (picture.isNull() || picture.width() < 2 || picture.height() < 2) {
        TdxLog::line(QStringLiteral("settings: Video > a background was refused, not a picture: ") + info.fileName());
        return QStringLiteral("\"%1\" is not a picture Tandro can use. Choose a PNG or JPEG file.")
            .arg(info.fileName());
    }
    keepBackground(m_settings, clean);
    return {};
}

void StVideo::keepBackground(SettingsStore &settings, const QString &path)
{
    QStringList list = bgImages(settings);
    if (!list.contains(path))
        list.append(path);
    CameraSettings::fields().write(settings, &CameraSettings::bgImages, list.join(u'\n'));
    chooseBackground(settings, 2, path);
}

QString StVideo::addBackgroundUrl(const QUrl &url)
{
    return addBackground(url.toLocalFile());
}

void StVideo::removeBackground(const QString &path)
{
    QStringList list = bgImages();
    // Zero removals means the path was not in the list, and then no setting is written.
    if (!list.removeAll(path))
        return;
    CameraSettings::fields().write(m_settings, &CameraSettings::bgImages, list.join(u'\n'));
    const CameraSettings v = CameraSettings::read(m_settings);
    // Falls back to no background only if the removed picture is the one in use. With blur chosen
    // (mode 1), the mode stays as it is.
    if (v.bgMode == 2 && v.bgImage == path)
        chooseBackground(0, {});
}

QString StVideo::backgroundName(const QString &path)
{
    return QFileInfo(path).completeBaseName();
}

bool StVideo::isVideo(const QString &path)
{
    return FxVideoBg::isVideoPath(path);
}

void StVideo::pickBackground()
{
    const bool videos = FxVideoBg::enabled(m_settings);
    ShFileChooser::openFile(
        videos ? QStringLiteral("Choose a background picture or video") : QStringLiteral("Choose a background picture"),
        {videos ? QStringLiteral("Pictures and videos (*.jpg *.jpeg *.png *.mp4 *.m4v *.mov)")
                : QStringLiteral("Pictures (*.jpg *.jpeg *.png)")},
        this, [this](const QString &path) { emit backgroundPicked(addBackground(path)); });
}

QStringList StVideo::filterNames()
{
    return {QStringLiteral("Black & white"), QStringLiteral("Sepia"), QStringLiteral("Warm"), QStringLiteral("Cool"),
            QStringLiteral("Rose"),          QStringLiteral("Vivid"), QStringLiteral("Faded")};
}

QColor StVideo::filterSwatch(int n)
{
    const auto &swatches = TdxArt::kFilterSwatches;
    // Filters count from 1, so n = 1 takes swatches[0]. 0, negative numbers and numbers past the
    // end give the colour for no filter.
    return QColor(QRgb(n >= 1 && n <= int(std::size(swatches)) ? swatches[n - 1] : TdxArt::kFilterNone));
}

QString StVideo::filterPref()
{
    const CameraSettings v = CameraSettings::read(m_settings);
    if (!v.zoomFilter.isEmpty())
        return v.zoomFilter;
    const int legacy = v.legacyFilter;
    const QString converted =
        legacy >= 1 && legacy <= 7 ? QStringLiteral("color:%1").arg(legacy) : QStringLiteral("none");
    // An older value of 3 becomes "color:3", while 0 or 9 becomes "none". Even "none" is stored,
    // so the next call finds a non-empty value and returns it above without looking at the older
    // setting again.
    m_settings.set(CameraSettings::kZoomFilter, QJsonValue(converted));
    return converted;
}

void StVideo::chooseFilter(const QString &value)
{
    m_settings.set(CameraSettings::kZoomFilter, QJsonValue(value));
}

int StVideo::rotation() const
{
    return CameraSettings::read(m_settings).quarterTurns();
}

void StVideo::rotate()
{
    // The remainder brings the turn back round: 270 + 90 = 360 is stored as 0.
    m_settings.set(CameraSettings::kRotation, QJsonValue((rotation() + 90) % 360));
}

namespace {

int sliderLevel(double value)
{
    // Clamped before rounding, so the result stays in range: 49.5 gives 50, 130 gives 100 and -4
    // gives 0.
    return int(std::lround(std::clamp(value, 0.0, 100.0)));
}

} // namespace

void StVideo::setTouchUpLevel(double value)
{
    CameraSettings::fields().write(m_settings, &CameraSettings::touchUpLevel, sliderLevel(value));
}

void StVideo::setLowLightLevel(double value)
{
    CameraSettings::fields().write(m_settings, &CameraSettings::lowLightLevel, sliderLevel(value));
}
