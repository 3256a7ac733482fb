#pragma once
// A scripted running copy: it takes hand-offs while `runningPid` is set, and records them.

#include "../InstanceHandOff.h"

#include <QStringList>

class FakeInstanceHandOff : public InstanceHandOff
{
public:
    std::optional<qint64> handTo(const QString &link) override
    {
        if (runningPid)
            handed.append(link);
        return runningPid;
    }

    bool claim() override
    {
        ++claims;
        if (!runningPid)
            m_claimed = true;
        return m_claimed;
    }

    bool claimed() const override { return m_claimed; }

    void setReceiver(std::function<void(const QString &link)> receiver) override
    {
        ++receiversSet;
        m_receiver = std::move(receiver);
        for (const QString &link : std::exchange(m_waiting, {}))
            m_receiver(link);
    }

    // A later start's hand-off arriving here.
    void deliver(const QString &link)
    {
        if (m_receiver)
            m_receiver(link);
        else
            m_waiting.append(link);
    }

    std::optional<qint64> runningPid;
    QStringList handed;
    int claims = 0;
    int receiversSet = 0;

private:
    bool m_claimed = false;
    std::function<void(const QString &link)> m_receiver;
    QStringList m_waiting;
};
