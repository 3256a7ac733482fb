#pragma once
// The loopback media server and the generated devices that the rooms of a room test run on,
// made for each test function.

#include "AudioDeviceManager.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackHub.h"

#include <QCoreApplication>

#include <memory>

// A new server that knows `apiKey`, its speaker timer left to the test, and new devices.
inline void openLoopback(std::unique_ptr<tandro::room::LoopbackHub> &hub,
                         std::unique_ptr<tandro::room::FakeMediaDevices> &devices,
                         std::unique_ptr<tandro::room::AudioDeviceManager> &audio, const QString &apiKey,
                         const QByteArray &secret)
{
    hub = std::make_unique<tandro::room::LoopbackHub>();
    hub->addKey(apiKey, secret);
    hub->setSpeakerTimerEnabled(false);
    devices = std::make_unique<tandro::room::FakeMediaDevices>();
    audio = std::make_unique<tandro::room::AudioDeviceManager>(*devices);
}

// Once the test's rooms are gone: the events they left queued, then the devices and the server.
inline void closeLoopback(std::unique_ptr<tandro::room::LoopbackHub> &hub,
                          std::unique_ptr<tandro::room::FakeMediaDevices> &devices,
                          std::unique_ptr<tandro::room::AudioDeviceManager> &audio)
{
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    audio.reset();
    devices.reset();
    hub.reset();
}
