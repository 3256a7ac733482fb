#pragma once
// One microphone, speaker or camera the user can pick; an empty id means the system default.

#include <QString>

struct MtDevice
{
    QString id;
    QString name;

    bool operator==(const MtDevice &) const = default;
};
