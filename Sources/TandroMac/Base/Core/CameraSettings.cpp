/*
 * Maps stored keys to the members of the camera, face look and performance records. Each record
 * has its own table, built on first use and shared afterwards, and its read hands the store to
 * that table. A new setting needs a row here as well as its key and default in the struct.
 */
#include "CameraSettings.h"

#include "SettingsFields.h"

const SettingsFields<CameraSettings> &CameraSettings::fields()
{
    // Values are not interpreted here. The newer and older filter keys fill separate members, so
    // whoever uses the record decides between them; a stored rotation of 45 is only turned into 0
    // by quarterTurns.
    static const SettingsFields<CameraSettings> table{
        {kCamera, &CameraSettings::cameraId},
        {kHd, &CameraSettings::hd},
        {kMirror, &CameraSettings::mirror},
        {kOriginalRatio, &CameraSettings::originalRatio},
        {kAutoFraming, &CameraSettings::autoFraming},
        {kBgMode, &CameraSettings::bgMode},
        {kBgImage, &CameraSettings::bgImage},
        {kBgImages, &CameraSettings::bgImages},
        {kEffects, &CameraSettings::effects},
        {kTouchUp, &CameraSettings::touchUp},
        {kTouchUpLevel, &CameraSettings::touchUpLevel},
        {kLowLight, &CameraSettings::lowLight},
        {kLowLightMode, &CameraSettings::lowLightMode},
        {kLowLightLevel, &CameraSettings::lowLightLevel},
        {kZoomFilter, &CameraSettings::zoomFilter},
        {kLegacyFilter, &CameraSettings::legacyFilter},
        {kPortraitLight, &CameraSettings::portraitLight},
        {kRotation, &CameraSettings::rotation},
        {kTileLayers, &CameraSettings::tileLayers},
        {kBgDenoise, &CameraSettings::bgDenoise},
        {kBgVideo, &CameraSettings::bgVideo},
    };
    return table;
}

CameraSettings CameraSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

const SettingsFields<FaceLookSettings> &FaceLookSettings::fields()
{
    // The colours are optionals so that a stored 0, which is black, stays distinct from no choice,
    // for which rgb falls back to the look's own colour.
    static const SettingsFields<FaceLookSettings> table{
        {kAvatar, &FaceLookSettings::avatar},
        {kBrow, &FaceLookSettings::brow},
        {kBrowRgb, &FaceLookSettings::browRgb},
        {kMoustache, &FaceLookSettings::moustache},
        {kMoustacheRgb, &FaceLookSettings::moustacheRgb},
        {kLip, &FaceLookSettings::lip},
        {kLipRgb, &FaceLookSettings::lipRgb},
        {kLipAlpha, &FaceLookSettings::lipAlpha},
    };
    return table;
}

FaceLookSettings FaceLookSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}

const SettingsFields<PerfSettings> &PerfSettings::fields()
{
    static const SettingsFields<PerfSettings> table{
        {kTier, &PerfSettings::tier},
    };
    return table;
}

PerfSettings PerfSettings::read(const SettingsStore &settings)
{
    return fields().read(settings);
}
