#pragma once
// What the app tells the service about this computer.

#include <QString>

#include <memory>

class SystemInfo
{
public:
    virtual ~SystemInfo() = default;
    // The running system's name, e.g. "Debian GNU/Linux".
    virtual QString osName() const = 0;
    // Its version as the system reports it, e.g. "12" or "24.04.1".
    virtual QString osVersion() const = 0;
    // The computer's name; empty when the system gives none.
    virtual QString computerName() const = 0;
    // The platform word used in client texts ("Linux").
    virtual QString platformName() const = 0;

    // The proxy the desktop's own settings set for every program.
    struct Proxy
    {
        enum class Mode { None, Manual, Auto };
        Mode mode = Mode::None;
        // For Manual: the first of the HTTPS, HTTP and SOCKS proxies that has a host; port 0 when
        // none is given.
        QString host;
        int port = 0;
        bool operator==(const Proxy &) const = default;
    };
    virtual Proxy desktopProxy() const { return {}; }

    static SystemInfo &shared();
    static void install(std::unique_ptr<SystemInfo> backend);
};
