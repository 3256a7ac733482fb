#pragma once
// Starting at login, as an XDG autostart entry: ~/.config/autostart/tandro.desktop (under
// XDG_CONFIG_HOME when set) that starts this program.

#include <QString>

class StLoginItem
{
public:
    static QString entryPath();
    // Writes or removes the entry; false when that failed.
    static bool set(bool on);
    // The entry exists and is not hidden or turned off.
    static bool enabled();
    // The entry's Exec value for a program path, quoted as desktop entries need.
    static QString execLine(const QString &program);
};
