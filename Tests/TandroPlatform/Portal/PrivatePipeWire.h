#pragma once
// A PipeWire daemon and its session manager of the test's own, on a runtime folder of the test's
// own, and a moving test picture offered on it as a video source node. Everything ends with
// stop(), the destructor or the test's death.

#include <QProcess>
#include <QSize>
#include <QString>
#include <QTemporaryDir>

typedef struct _GstElement GstElement;

class PrivatePipeWire
{
public:
    static const QString kSourceName;

    ~PrivatePipeWire();
    // `bus`: the private session bus the session manager may use.
    bool start(const QString &bus, QString *why);
    void stop();

    // A new connection to the daemon, as the portal's OpenPipeWireRemote hands out; -1 when none.
    int connect() const;
    // Offers videotestsrc at that size; false with the reason.
    bool offerSource(QSize size, QString *why);
    // Takes the source away again; its node leaves the daemon's list.
    void stopSource();
    // The source's node id once the daemon lists it; 0 before.
    uint sourceNode() const;

private:
    QProcessEnvironment environment() const;
    bool startOne(QProcess &process, const QString &program, QString *why);

    QTemporaryDir m_dir;
    QString m_bus;
    QProcess m_pipewire;
    QProcess m_manager;
    GstElement *m_source = nullptr;
    int m_sourceFd = -1;
};
