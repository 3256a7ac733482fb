#pragma once
// This installation's device id, kept in device-id.txt: the service tells this computer
// from the user's other devices by it. The meeting session sends the same id.

#include <QString>

class ShSeat
{
public:
    // "mac-" and the file's 32 lowercase hex characters, read once per run (readDeviceId). Main thread.
    static QString deviceId();
    // Reads the file now; a missing or damaged file gets a new id.
    static QString readDeviceId();
    static QString deviceIdFile();
    // The 32 characters kept from a file's text, or empty when they are not exactly 32.
    static QString idFromText(const QString &text);
};
