#pragma once
// Settings ▸ Video (the camera, its picture and effects) and the performance tier as the app
// reads them: each key once, beside its default. The settings file keeps these keys and values.

#include <QString>

#include <optional>

class SettingsStore;
template <typename Record> class SettingsFields;

struct CameraSettings
{
    static inline const QString kCamera = QStringLiteral("camera");
    static inline const QString kHd = QStringLiteral("video.hd");
    static inline const QString kMirror = QStringLiteral("video.mirror");
    static inline const QString kOriginalRatio = QStringLiteral("video.originalRatio");
    static inline const QString kAutoFraming = QStringLiteral("video.autoFraming");
    static inline const QString kBgMode = QStringLiteral("bgMode");
    static inline const QString kBgImage = QStringLiteral("bgImage");
    static inline const QString kBgImages = QStringLiteral("bgImages");
    static inline const QString kEffects = QStringLiteral("video.macEffects");
    static inline const QString kTouchUp = QStringLiteral("video.touchUp");
    static inline const QString kTouchUpLevel = QStringLiteral("video.touchUpLevel");
    static inline const QString kLowLight = QStringLiteral("video.lowLight");
    static inline const QString kLowLightMode = QStringLiteral("video.lowLightMode");
    static inline const QString kLowLightLevel = QStringLiteral("video.lowLightLevel");
    static inline const QString kZoomFilter = QStringLiteral("video.zoomFilter");
    static inline const QString kLegacyFilter = QStringLiteral("video.filter");
    static inline const QString kPortraitLight = QStringLiteral("video.portraitLight");
    static inline const QString kRotation = QStringLiteral("video.rotation");
    static inline const QString kTileLayers = QStringLiteral("video.macTileLayers");
    static inline const QString kBgDenoise = QStringLiteral("video.bgDenoise");
    static inline const QString kBgVideo = QStringLiteral("video.bgVideo");

    QString cameraId; // empty is the first camera
    bool hd = true;
    bool mirror = true;
    bool originalRatio = false;
    bool autoFraming = false;
    int bgMode = 0; // 1 blur, 2 the picture in bgImage, anything else none
    QString bgImage;
    QString bgImages; // the user's own pictures, one a line
    bool effects = true;
    bool touchUp = true;
    int touchUpLevel = 35;
    bool lowLight = true;
    int lowLightMode = 0; // 1 manual at lowLightLevel, anything else automatic
    int lowLightLevel = 50;
    QString zoomFilter; // "color:1" to "color:7"; empty (never chosen) or "none" is no filter
    int legacyFilter = 0; // the filter's older key, 1 to 7
    bool portraitLight = false;
    int rotation = 0; // degrees clockwise
    bool tileLayers = true;
    bool bgDenoise = true; // smooths the edge of a blurred or replaced background
    bool bgVideo = true;   // a video file may be the background

    static const SettingsFields<CameraSettings> &fields();
    static CameraSettings read(const SettingsStore &settings);

    // 90, 180 or 270 as stored, anything else upright.
    int quarterTurns() const { return rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0; }
    bool manualLowLight() const { return lowLightMode == 1; }
};

// The face looks of Settings ▸ Video's studio: an avatar, or brows, moustache and lip colour.
struct FaceLookSettings
{
    static inline const QString kAvatar = QStringLiteral("video.avatar");
    static inline const QString kBrow = QStringLiteral("video.studio.brow");
    static inline const QString kBrowRgb = QStringLiteral("video.studio.browRgb");
    static inline const QString kMoustache = QStringLiteral("video.studio.moustache");
    static inline const QString kMoustacheRgb = QStringLiteral("video.studio.moustacheRgb");
    static inline const QString kLip = QStringLiteral("video.studio.lip");
    static inline const QString kLipRgb = QStringLiteral("video.studio.lipRgb");
    static inline const QString kLipAlpha = QStringLiteral("video.studio.lipAlpha");

    QString avatar = QStringLiteral("none"); // an avatar's id, or "none"
    int brow = -1;                           // a shape's index, or -1 for none
    std::optional<qint64> browRgb;           // unset is the look's own colour
    int moustache = -1;
    std::optional<qint64> moustacheRgb;
    int lip = -1; // 0 paints the lips, -1 leaves them
    std::optional<qint64> lipRgb;
    int lipAlpha = 55; // percent

    static const SettingsFields<FaceLookSettings> &fields();
    static FaceLookSettings read(const SettingsStore &settings);

    // A colour as stored, else the look's own, as 0xRRGGBB.
    static quint32 rgb(const std::optional<qint64> &stored, quint32 own)
    {
        return quint32(stored.value_or(own)) & 0xFFFFFF;
    }
};

struct PerfSettings
{
    static inline const QString kTier = QStringLiteral("perf.tier");

    QString tier = QStringLiteral("auto");

    static const SettingsFields<PerfSettings> &fields();
    static PerfSettings read(const SettingsStore &settings);
};
