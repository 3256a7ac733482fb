#include "SettingsAreas.h"

#include "AudioSettings.h"
#include "NotifySettings.h"
#include "SettingsStore.h"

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
