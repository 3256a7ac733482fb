#pragma once
// Hands an address to the desktop to open in the user's default application.

#include <QString>

class Workspace;

class PgOpen
{
public:
    // A text that does not form a URL does nothing.
    static void url(Workspace &workspace, const QString &text);
};
