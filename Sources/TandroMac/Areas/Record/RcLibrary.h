#pragma once
// The recordings this computer holds: every meeting folder under the recording roots that has
// a converted video or an unconverted recording, newest first, with the live and waiting marks
// of the running recorders. Each listing scans the disk again. Main thread.

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QQmlEngine>
#include <QString>

#include <optional>

struct RcLibraryItem
{
    QString id;
    QString folder;
    QString name;
    std::optional<QDateTime> date;
    std::optional<double> duration;
    qint64 size = 0;
    QString fileURL;
    QString mp4;
    QString tdxrec;
    bool isRecordingNow = false;
    bool convertsWhenMeetingEnds = false;
    bool operator==(const RcLibraryItem &) const = default;
};

class RcRegistry;
class SettingsStore;
class Workspace;

class RcLibrary : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    // The hubs outlive the library. The workspace is looked up at each use: tests swap the
    // backend while the library lives on.
    RcLibrary(const RcRegistry &registry, SettingsStore &settings, Workspace &(*workspace)());
    static RcLibrary &shared();
    static RcLibrary *create(QQmlEngine *, QJSEngine *);

    // The folder new recordings go to.
    QString folder() const;
    // Opens a recording file or folder with the user's default application.
    bool show(const QString &path);

    QList<RcLibraryItem> items();
    bool remove(const RcLibraryItem &item);
    void reveal(const RcLibraryItem &item);
    void convert(const RcLibraryItem &item);
    static QString meetingName(const QString &folder);
    // Hands a recording file to the conversion window unless a recorder still writes it.
    bool open(const QString &path);

signals:
    // A recording started, stopped, converted or went: a listing may differ now.
    void changed();
    // A recording was converted; the shell shows its card.
    void converted(const QString &mp4, const QString &m4a, const QString &name);

private:
    std::optional<RcLibraryItem> item(const QString &folder, const std::optional<QDateTime> &created, bool live,
                                      bool waiting);
    std::optional<double> length(const QString &path);

    const RcRegistry &m_registry;
    SettingsStore &m_settings;
    Workspace &(*m_workspace)();
    QHash<QString, double> m_durations;
};
