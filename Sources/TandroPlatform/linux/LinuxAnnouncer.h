#pragma once
// Announcements through Qt's accessibility bridge (AT-SPI on Linux): the text goes out as a
// value change of the announcing element, which screen readers speak like a live region.

#include "../Announcer.h"

class LinuxAnnouncer : public Announcer
{
public:
    void announce(QObject *element, const QString &text, int priority) override;
};
