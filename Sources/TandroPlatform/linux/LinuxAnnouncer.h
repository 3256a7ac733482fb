#pragma once
// Announcements through Qt's accessibility bridge (AT-SPI on Linux). The bridge forwards no
// announcement or alert event, and drops a value change on an object without a value, so each
// announcement is a notification object beside the element that shows with the text as its
// name: screen readers speak a notification as it shows.

#include "../Announcer.h"

class LinuxAnnouncer : public Announcer
{
public:
    void announce(QObject *element, const QString &text, int priority) override;
};
