#pragma once
// Opening links and files with the user's default application.

#include <QUrl>

#include <memory>

class Workspace
{
public:
    virtual ~Workspace() = default;
    // True when the system accepted the request.
    virtual bool open(const QUrl &url) = 0;

    // The installed backend; the Linux one unless a test installed another.
    static Workspace &shared();
    static void install(std::unique_ptr<Workspace> backend);
};
