#pragma once
// The per-user channel between copies of the app: a later start hands its link (possibly
// empty) to the copy that runs, and that copy receives it.

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class InstanceHandOff
{
public:
    virtual ~InstanceHandOff() = default;

    // Passes the link to the running copy of this user; that copy's process id when one took
    // it, none when no copy runs.
    virtual std::optional<qint64> handTo(const QString &link) = 0;
    // Takes the channel for this process, so that later starts reach it. A channel left behind
    // by a copy that ended without releasing it is taken over. False when a running copy holds it.
    virtual bool claim() = 0;
    virtual bool claimed() const = 0;
    // Links handed over by later starts, in their order; those that came before a receiver was
    // set are passed to it at once.
    virtual void setReceiver(std::function<void(const QString &link)> receiver) = 0;

    static InstanceHandOff &shared();
    static void install(std::unique_ptr<InstanceHandOff> backend);
};
