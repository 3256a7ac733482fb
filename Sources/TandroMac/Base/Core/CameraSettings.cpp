#include "CameraSettings.h"

#include "SettingsRecord.h"
#include "SettingsStore.h"

CameraSettings CameraSettings::read(const SettingsStore &settings)
{
    const CameraSettings d;
    CameraSettings s;
    s.cameraId = settings.stringValue(kCamera, d.cameraId);
    s.hd = settings.boolValue(kHd, d.hd);
    s.mirror = settings.boolValue(kMirror, d.mirror);
    s.originalRatio = settings.boolValue(kOriginalRatio, d.originalRatio);
    s.autoFraming = settings.boolValue(kAutoFraming, d.autoFraming);
    s.bgMode = settingsInt(settings.intValue(kBgMode, d.bgMode));
    s.bgImage = settings.stringValue(kBgImage, d.bgImage);
    s.effects = settings.boolValue(kEffects, d.effects);
    s.touchUp = settings.boolValue(kTouchUp, d.touchUp);
    s.touchUpLevel = settingsInt(settings.intValue(kTouchUpLevel, d.touchUpLevel));
    s.lowLight = settings.boolValue(kLowLight, d.lowLight);
    s.lowLightMode = settingsInt(settings.intValue(kLowLightMode, d.lowLightMode));
    s.lowLightLevel = settingsInt(settings.intValue(kLowLightLevel, d.lowLightLevel));
    s.zoomFilter = settings.stringValue(kZoomFilter, d.zoomFilter);
    s.legacyFilter = settingsInt(settings.intValue(kLegacyFilter, d.legacyFilter));
    s.portraitLight = settings.boolValue(kPortraitLight, d.portraitLight);
    s.rotation = settingsInt(settings.intValue(kRotation, d.rotation));
    s.tileLayers = settings.boolValue(kTileLayers, d.tileLayers);
    return s;
}

PerfSettings PerfSettings::read(const SettingsStore &settings)
{
    const PerfSettings d;
    PerfSettings s;
    s.tier = settings.stringValue(kTier, d.tier);
    return s;
}
