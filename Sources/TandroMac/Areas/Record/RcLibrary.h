#pragma once
// The recordings this computer holds: every meeting folder under the recording roots that has
// a converted video or an unconverted recording, newest first, with the live and waiting marks
// of the running recorders. Each listing scans the disk again. Main thread.

#include <QDateTime>
#include <QHash>
#include <QList>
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

class RcLibrary
{
public:
    static RcLibrary &shared();
    static inline const QString changed = QStringLiteral("TdxLocalRecordingsChanged");
    static inline const QString didFinish = QStringLiteral("TdxLocalRecordingDidFinish");

    QList<RcLibraryItem> items();
    bool remove(const RcLibraryItem &item);
    void reveal(const RcLibraryItem &item);
    void convert(const RcLibraryItem &item);
    static QString meetingName(const QString &folder);
    // Hands a recording file to the conversion window unless a recorder still writes it.
    static bool open(const QString &path);

private:
    std::optional<RcLibraryItem> item(const QString &folder, const std::optional<QDateTime> &created, bool live,
                                      bool waiting);
    std::optional<double> length(const QString &path);

    QHash<QString, double> m_durations;
};
