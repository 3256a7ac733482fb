#pragma once
// Settings ▸ Video (the camera, its picture and effects) and the performance tier as the app
// reads them: each key once, beside its default. The settings file keeps these keys and values.

#include <QString>

class SettingsStore;

struct CameraSettings
{
    static inline const QString kCamera = QStringLiteral("camera");
    static inline const QString kHd = QStringLiteral("video.hd");
    static inline const QString kMirror = QStringLiteral("video.mirror");
    static inline const QString kOriginalRatio = QStringLiteral("video.originalRatio");
    static inline const QString kAutoFraming = QStringLiteral("video.autoFraming");
    static inline const QString kBgMode = QStringLiteral("bgMode");
    static inline const QString kBgImage = QStringLiteral("bgImage");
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

    QString cameraId; // empty is the first camera
    bool hd = true;
    bool mirror = true;
    bool originalRatio = false;
    bool autoFraming = false;
    int bgMode = 0; // 1 blur, 2 the picture in bgImage, anything else none
    QString bgImage;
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

    static CameraSettings read(const SettingsStore &settings);

    // 90, 180 or 270 as stored, anything else upright.
    int quarterTurns() const { return rotation == 90 || rotation == 180 || rotation == 270 ? rotation : 0; }
    bool manualLowLight() const { return lowLightMode == 1; }
};

struct PerfSettings
{
    static inline const QString kTier = QStringLiteral("perf.tier");

    QString tier = QStringLiteral("auto");

    static PerfSettings read(const SettingsStore &settings);
};
