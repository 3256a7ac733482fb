#pragma once
// A read "tandro:" link (MeetingLink reads them) as the Join window takes it: the field's text,
// which goes to the web app's join address when the link carries a passcode.

#include "MeetingLink.h"

#include <QString>

class ShDeepLink
{
public:
    // What goes into the Join window's field: the bare ID, or a web join link with the passcode.
    static QString joinFieldText(const MeetingLink &link);

    // The web app's join address host, e.g. "https://web.tandro.app".
    static QString webBase();
};
