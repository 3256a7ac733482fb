#include "SettingsAreas.h"

#include "AudioSettings.h"
#include "CameraSettings.h"
#include "CaptionSettings.h"
#include "GeneralSettings.h"
#include "MeetingSettings.h"
#include "NotifySettings.h"
#include "SettingsFields.h"

#include <algorithm>

SettingsArea::SettingsArea(SettingsStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
    connect(&m_store, &SettingsStore::changed, this, &SettingsArea::changed);
}

namespace {

template <typename Area> Area *sharedArea()
{
    static Area *area = new Area(SettingsStore::shared());
    QJSEngine::setObjectOwnership(area, QJSEngine::CppOwnership);
    return area;
}

} // namespace

AudioSettingsArea *AudioSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<AudioSettingsArea>();
}

bool AudioSettingsArea::musicians() const
{
    return AudioSettings::read(m_store).musicians();
}

void AudioSettingsArea::setMusicians(bool on)
{
    AudioSettings::fields().write(m_store, &AudioSettings::voiceMode, on ? 1 : 0);
}

bool AudioSettingsArea::echoCancel() const
{
    return AudioSettings::read(m_store).echoCancel;
}

void AudioSettingsArea::setEchoCancel(bool on)
{
    AudioSettings::fields().write(m_store, &AudioSettings::echoCancel, on);
}

bool AudioSettingsArea::autoGain() const
{
    return AudioSettings::read(m_store).autoGain;
}

void AudioSettingsArea::setAutoGain(bool on)
{
    AudioSettings::fields().write(m_store, &AudioSettings::autoGain, on);
}

int AudioSettingsArea::nsLevel() const
{
    return AudioSettings::read(m_store).nsLevel;
}

bool AudioSettingsArea::hiFiMusic() const
{
    return AudioSettings::read(m_store).hiFiMusic;
}

bool AudioSettingsArea::pipeline() const
{
    return AudioSettings::read(m_store).pipeline;
}

QString AudioSettingsArea::noiseEngine() const
{
    return AudioSettings::read(m_store).noiseEngine;
}

NotifySettingsArea *NotifySettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<NotifySettingsArea>();
}

bool NotifySettingsArea::dnd() const
{
    return NotifySettings::read(m_store).dnd;
}

int NotifySettingsArea::dndFrom() const
{
    return std::clamp(NotifySettings::read(m_store).dndFrom, 0, 47);
}

void NotifySettingsArea::setDndFrom(int halfHour)
{
    NotifySettings::fields().write(m_store, &NotifySettings::dndFrom, halfHour);
}

int NotifySettingsArea::dndTo() const
{
    return std::clamp(NotifySettings::read(m_store).dndTo, 0, 47);
}

void NotifySettingsArea::setDndTo(int halfHour)
{
    NotifySettings::fields().write(m_store, &NotifySettings::dndTo, halfHour);
}

bool NotifySettingsArea::upcoming() const
{
    return NotifySettings::read(m_store).upcoming;
}

int NotifySettingsArea::upcomingMin() const
{
    return NotifySettings::read(m_store).upcomingMin;
}

bool NotifySettingsArea::chatNew() const
{
    return NotifySettings::read(m_store).chatNew;
}

bool NotifySettingsArea::directOnly() const
{
    return NotifySettings::chatScopeShown(m_store) == 1;
}

void NotifySettingsArea::setDirectOnly(bool on)
{
    NotifySettings::fields().write(m_store, &NotifySettings::chatScope, on ? 1 : 0);
}

VideoSettingsArea *VideoSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<VideoSettingsArea>();
}

bool VideoSettingsArea::hd() const
{
    return CameraSettings::read(m_store).hd;
}

void VideoSettingsArea::setHd(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::hd, on);
}

bool VideoSettingsArea::originalRatio() const
{
    return CameraSettings::read(m_store).originalRatio;
}

void VideoSettingsArea::setOriginalRatio(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::originalRatio, on);
}

bool VideoSettingsArea::mirror() const
{
    return CameraSettings::read(m_store).mirror;
}

void VideoSettingsArea::setMirror(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::mirror, on);
}

bool VideoSettingsArea::touchUp() const
{
    return CameraSettings::read(m_store).touchUp;
}

void VideoSettingsArea::setTouchUp(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::touchUp, on);
}

bool VideoSettingsArea::lowLight() const
{
    return CameraSettings::read(m_store).lowLight;
}

void VideoSettingsArea::setLowLight(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::lowLight, on);
}

int VideoSettingsArea::bgMode() const
{
    return CameraSettings::read(m_store).bgMode;
}

QString VideoSettingsArea::bgImage() const
{
    return CameraSettings::read(m_store).bgImage;
}

int VideoSettingsArea::touchUpLevel() const
{
    return std::clamp(CameraSettings::read(m_store).touchUpLevel, 0, 100);
}

bool VideoSettingsArea::manualLowLight() const
{
    return CameraSettings::read(m_store).manualLowLight();
}

void VideoSettingsArea::setManualLowLight(bool on)
{
    CameraSettings::fields().write(m_store, &CameraSettings::lowLightMode, on ? 1 : 0);
}

int VideoSettingsArea::lowLightLevel() const
{
    return std::clamp(CameraSettings::read(m_store).lowLightLevel, 0, 100);
}

MeetingSettingsArea *MeetingSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<MeetingSettingsArea>();
}

bool MeetingSettingsArea::autoAudio() const
{
    return MeetingSettings::read(m_store).autoAudio;
}

void MeetingSettingsArea::setAutoAudio(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::autoAudio, on);
}

bool MeetingSettingsArea::windowViewAuto() const
{
    return MeetingSettings::read(m_store).windowView == 1;
}

void MeetingSettingsArea::setWindowViewAuto(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::windowView, on ? 1 : 0);
}

bool MeetingSettingsArea::hideSelf() const
{
    return MeetingSettings::read(m_store).hideSelf;
}

void MeetingSettingsArea::setHideSelf(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::hideSelf, on);
}

bool MeetingSettingsArea::largeGallery() const
{
    return MeetingSettings::read(m_store).galleryTiles() == 49;
}

void MeetingSettingsArea::setLargeGallery(bool on)
{
    MeetingSettings::fields().write(m_store, &MeetingSettings::galleryMax, on ? 49 : 25);
}

ShareSettingsArea *ShareSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<ShareSettingsArea>();
}

bool ShareSettingsArea::viewFullScreen() const
{
    return ShareSettings::read(m_store).viewFullScreen;
}

void ShareSettingsArea::setViewFullScreen(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::viewFullScreen, on);
}

bool ShareSettingsArea::showOwnChrome() const
{
    return ShareSettings::read(m_store).showOwnChrome;
}

void ShareSettingsArea::setShowOwnChrome(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::showOwnChrome, on);
}

bool ShareSettingsArea::askBeforeTakeover() const
{
    return ShareSettings::read(m_store).buttonBehavior == 1;
}

void ShareSettingsArea::setAskBeforeTakeover(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::buttonBehavior, on ? 1 : 0);
}

bool ShareSettingsArea::limitFps() const
{
    return ShareSettings::read(m_store).limitFps;
}

void ShareSettingsArea::setLimitFps(bool on)
{
    ShareSettings::fields().write(m_store, &ShareSettings::limitFps, on);
}

int ShareSettingsArea::limitFpsValue() const
{
    return ShareSettings::read(m_store).limitFpsValue;
}

void ShareSettingsArea::setLimitFpsValue(int fps)
{
    ShareSettings::fields().write(m_store, &ShareSettings::limitFpsValue, fps);
}

GeneralSettingsArea *GeneralSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<GeneralSettingsArea>();
}

bool GeneralSettingsArea::exitToTray() const
{
    return GeneralSettings::read(m_store).exitToTray;
}

void GeneralSettingsArea::setExitToTray(bool on)
{
    GeneralSettings::fields().write(m_store, &GeneralSettings::exitToTray, on);
}

QString GeneralSettingsArea::lastCleared() const
{
    return GeneralSettings::read(m_store).lastCleared;
}

CaptionSettingsArea *CaptionSettingsArea::create(QQmlEngine *, QJSEngine *)
{
    return sharedArea<CaptionSettingsArea>();
}

int CaptionSettingsArea::chatScale() const
{
    return A11ySettings::read(m_store).chatScale;
}

void CaptionSettingsArea::setChatScale(int percent)
{
    A11ySettings::fields().write(m_store, &A11ySettings::chatScale, percent);
}

int CaptionSettingsArea::color() const
{
    return CaptionSettings::read(m_store).color;
}

void CaptionSettingsArea::setColor(int index)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::color, index);
}

int CaptionSettingsArea::size() const
{
    return CaptionSettings::read(m_store).size;
}

void CaptionSettingsArea::setSize(int points)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::size, points);
}

QString CaptionSettingsArea::font() const
{
    return CaptionSettings::read(m_store).font;
}

void CaptionSettingsArea::setFont(const QString &family)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::font, family);
}

bool CaptionSettingsArea::poppedOut() const
{
    return CaptionSettings::read(m_store).poppedOut();
}

void CaptionSettingsArea::setPoppedOut(bool on)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::position, on ? 1 : 0);
}

QString CaptionSettingsArea::speakLanguage() const
{
    return CaptionSettings::read(m_store).speakLanguage;
}

void CaptionSettingsArea::setSpeakLanguage(const QString &code)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::speakLanguage, code);
}

QString CaptionSettingsArea::localModel() const
{
    return CaptionSettings::read(m_store).localModel;
}

void CaptionSettingsArea::setLocalModel(const QString &id)
{
    CaptionSettings::fields().write(m_store, &CaptionSettings::localModel, id);
}
