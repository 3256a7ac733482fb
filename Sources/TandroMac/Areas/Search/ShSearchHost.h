#pragma once
// What a chosen search hit reaches outside the search area: a cloud recording in the player.

class QString;

class ShSearchHost
{
public:
    virtual ~ShSearchHost() = default;

    virtual void openRecording(const QString &recordingId) = 0;
};
