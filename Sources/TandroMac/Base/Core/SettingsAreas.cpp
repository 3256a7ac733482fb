#include "SettingsAreas.h"

#include "AudioSettings.h"
#include "CameraSettings.h"
#include "CaptionSettings.h"
#include "GeneralSettings.h"
#include "MeetingSettings.h"
#include "NotifySettings.h"
#include "SettingsStore.h"
#include "CameraSettings.h"

#include <QJsonValue>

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
    m_store.set(AudioSettings::kVoiceMode, QJsonValue(on ? 1 : 0));
}

bool AudioSettingsArea::echoCancel() const
{
    return AudioSettings::read(m_store).echoCancel;
}

void AudioSettingsArea::setEchoCancel(bool on)
{
    m_store.set(AudioSettings::kEchoCancel, QJsonValue(on));
}

bool AudioSettingsArea::autoGain() const
{
    return AudioSettings::read(m_store).autoGain;
}

void AudioSettingsArea::setAutoGain(bool on)
{
    m_store.set(AudioSettings::kAutoGain, QJsonValue(on));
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
    m_store.set(NotifySettings::kDndFrom, QJsonValue(halfHour));
}

int NotifySettingsArea::dndTo() const
{
    return std::clamp(NotifySettings::read(m_store).dndTo, 0, 47);
}

void NotifySettingsArea::setDndTo(int halfHour)
{
    m_store.set(NotifySettings::kDndTo, QJsonValue(halfHour));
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
    m_store.set(NotifySettings::kChatScope, QJsonValue(on ? 1 : 0));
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
    m_store.set(CameraSettings::kHd, QJsonValue(on));
}

bool VideoSettingsArea::originalRatio() const
{
    return CameraSettings::read(m_store).originalRatio;
}

void VideoSettingsArea::setOriginalRatio(bool on)
{
    m_store.set(CameraSettings::kOriginalRatio, QJsonValue(on));
}

bool VideoSettingsArea::mirror() const
{
    return CameraSettings::read(m_store).mirror;
}

void VideoSettingsArea::setMirror(bool on)
{
    m_store.set(CameraSettings::kMirror, QJsonValue(on));
}

bool VideoSettingsArea::touchUp() const
{
    return CameraSettings::read(m_store).touchUp;
}

void VideoSettingsArea::setTouchUp(bool on)
{
    m_store.set(CameraSettings::kTouchUp, QJsonValue(on));
}

bool VideoSettingsArea::lowLight() const
{
    return CameraSettings::read(m_store).lowLight;
}

void VideoSettingsArea::setLowLight(bool on)
{
    m_store.set(CameraSettings::kLowLight, QJsonValue(on));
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
    m_store.set(CameraSettings::kLowLightMode, QJsonValue(on ? 1 : 0));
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
    m_store.set(MeetingSettings::kAutoAudio, QJsonValue(on));
}

bool MeetingSettingsArea::windowViewAuto() const
{
    return MeetingSettings::read(m_store).windowView == 1;
}

void MeetingSettingsArea::setWindowViewAuto(bool on)
{
    m_store.set(MeetingSettings::kWindowView, QJsonValue(on ? 1 : 0));
}

bool MeetingSettingsArea::hideSelf() const
{
    return MeetingSettings::read(m_store).hideSelf;
}

void MeetingSettingsArea::setHideSelf(bool on)
{
    m_store.set(MeetingSettings::kHideSelf, QJsonValue(on));
}

bool MeetingSettingsArea::largeGallery() const
{
    return MeetingSettings::read(m_store).galleryTiles() == 49;
}

void MeetingSettingsArea::setLargeGallery(bool on)
{
    m_store.set(MeetingSettings::kGalleryMax, QJsonValue(on ? 49 : 25));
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
    m_store.set(ShareSettings::kViewFullScreen, QJsonValue(on));
}

bool ShareSettingsArea::showOwnChrome() const
{
    return ShareSettings::read(m_store).showOwnChrome;
}

void ShareSettingsArea::setShowOwnChrome(bool on)
{
    m_store.set(ShareSettings::kShowOwnChrome, QJsonValue(on));
}

bool ShareSettingsArea::askBeforeTakeover() const
{
    return ShareSettings::read(m_store).buttonBehavior == 1;
}

void ShareSettingsArea::setAskBeforeTakeover(bool on)
{
    m_store.set(ShareSettings::kButtonBehavior, QJsonValue(on ? 1 : 0));
}

bool ShareSettingsArea::limitFps() const
{
    return ShareSettings::read(m_store).limitFps;
}

void ShareSettingsArea::setLimitFps(bool on)
{
    m_store.set(ShareSettings::kLimitFps, QJsonValue(on));
}

int ShareSettingsArea::limitFpsValue() const
{
    return ShareSettings::read(m_store).limitFpsValue;
}

void ShareSettingsArea::setLimitFpsValue(int fps)
{
    m_store.set(ShareSettings::kLimitFpsValue, QJsonValue(fps));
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
    m_store.set(GeneralSettings::kExitToTray, QJsonValue(on));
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
    m_store.set(A11ySettings::kChatScale, QJsonValue(percent));
}

int CaptionSettingsArea::color() const
{
    return CaptionSettings::read(m_store).color;
}

void CaptionSettingsArea::setColor(int index)
{
    m_store.set(CaptionSettings::kColor, QJsonValue(index));
}

int CaptionSettingsArea::size() const
{
    return CaptionSettings::read(m_store).size;
}

void CaptionSettingsArea::setSize(int points)
{
    m_store.set(CaptionSettings::kSize, QJsonValue(points));
}

QString CaptionSettingsArea::font() const
{
    return CaptionSettings::read(m_store).font;
}

void CaptionSettingsArea::setFont(const QString &family)
{
    m_store.set(CaptionSettings::kFont, QJsonValue(family));
}

bool CaptionSettingsArea::poppedOut() const
{
    return CaptionSettings::read(m_store).poppedOut();
}

void CaptionSettingsArea::setPoppedOut(bool on)
{
    m_store.set(CaptionSettings::kPosition, QJsonValue(on ? 1 : 0));
}

QString CaptionSettingsArea::speakLanguage() const
{
    return CaptionSettings::read(m_store).speakLanguage;
}

void CaptionSettingsArea::setSpeakLanguage(const QString &code)
{
    m_store.set(CaptionSettings::kSpeakLanguage, QJsonValue(code));
}

QString CaptionSettingsArea::localModel() const
{
    return CaptionSettings::read(m_store).localModel;
}

void CaptionSettingsArea::setLocalModel(const QString &id)
{
    m_store.set(CaptionSettings::kLocalModel, QJsonValue(id));
}
