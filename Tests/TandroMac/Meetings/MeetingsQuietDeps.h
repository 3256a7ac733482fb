#pragma once
// The Meetings page's outside for views that only need the page to load: the machine's clock and
// zone, nobody signed in, no agenda; nothing copied, said, started or joined.

#include "ShMeetingsModel.h"

#include <QTimeZone>
#include <QTimer>

class MeetingsQuietDeps : public ShMeetingsModel::Deps
{
public:
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    QTimeZone zone() const override { return QTimeZone::systemTimeZone(); }
    void later(int ms, std::function<void()> fire) override { QTimer::singleShot(ms, std::move(fire)); }
    bool signedIn() const override { return false; }
    QString userId() const override { return {}; }
    QString meName() const override { return {}; }
    void copy(const QString &) override {}
    void announce(const QString &) override {}
    bool meetingLive() const override { return false; }
    std::optional<ShPmi> personalRoom() const override { return std::nullopt; }
    QList<ShAgendaItem> homeAgenda() const override { return {}; }
    void startClass(const QString &, const QString &, const QString &) override {}
    void joinMeeting(const QString &, const QString &) override {}
    void refreshHomeAgenda() override {}
};
