#pragma once
// A sound server of the test's own with the audio manager over GStreamer's view of its devices,
// for the tests whose streams have to follow the devices. Between start() and watch() the test
// loads the devices it wants.

#include "AudioDeviceManager.h"
#include "PrivatePulse.h"
#include "TestEnv.h"
#include "media/GstMediaDevices.h"

#include <functional>
#include <memory>

class PulseRig
{
protected:
    std::unique_ptr<PrivatePulse> pulse;
    std::unique_ptr<tandro::room::GstMediaDevices> devices;
    std::unique_ptr<tandro::room::AudioDeviceManager> audio;

    // The server, with no device yet; false when it did not answer.
    bool startPulse()
    {
        pulse = std::make_unique<PrivatePulse>();
        return pulse->start();
    }

    // The manager over the machine's devices, once the device monitor sees what `ready` wants.
    bool watchDevices(const std::function<bool()> &ready)
    {
        devices = std::make_unique<tandro::room::GstMediaDevices>(tandro::room::GstMediaDevices::Mode::System);
        audio = std::make_unique<tandro::room::AudioDeviceManager>(*devices);
        return TestEnv::waitFor(ready, 10000);
    }

    // The manager before the devices it watches, then the server.
    void stopPulse()
    {
        audio.reset();
        devices.reset();
        pulse.reset();
        qunsetenv("PULSE_SERVER");
    }
};
