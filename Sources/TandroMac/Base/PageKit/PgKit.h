#pragma once
// Small page-wide facts kept outside the settings.

class PgKit
{
public:
    // Whether a meeting a page starts opens with the camera on: devices.json's boolean
    // "startWithVideo", read on every call; false whenever the file cannot be used.
    static bool startWithVideo();
};
