#pragma once
// Where local recordings live and how a meeting folder's files are named. Stateless; every
// naming rule comes from the recording core, this type adds the file-system work and fallbacks.

#include <QList>
#include <QString>

#include <array>
#include <optional>

class SettingsStore;

class RcFolders
{
public:
    // The recording folder: the one chosen in Settings > Recording, else Documents/Tandro;
    // created when missing. The recorder, the settings page and the Recordings page all use it.
    static QString folder(const SettingsStore &settings);
    static QString defaultFolder();
    static QStringList roots(const SettingsStore &settings);
    static void rememberRoot(SettingsStore &settings, const QString &folder);
    static std::optional<QString> newMeetingFolder(const SettingsStore &settings, const QString &topic);
    static bool writeMeetingInfo(const QString &dir, const QString &topic, const QString &meetingId);
    // The topic as the description file keeps it (the folder's name drops characters a file name
    // may not hold, such as a colon); empty when there is no file or no topic.
    static QString meetingTopic(const QString &dir);
    static void removeEmptyMeetingFolder(const QString &dir);
    static std::optional<qint64> freeSpace(const QString &path);
    static QString nextVideoName(const QString &dir);
    // The writing file's final name in its folder, or the old path when the rename failed.
    static QString adoptWritingFile(const QString &path);
    static QString initials(const QString &name);

    static inline const QString kTdxrec = QStringLiteral("tandro_0.tdxrec");
    static inline const QString kWriting = QStringLiteral("tandro_0.mp4");
    static inline const QString kInfo = QStringLiteral("recording.txt");
    // The app named on the description file's "Recorded with" line.
    static inline const QString kRecordedWith = QStringLiteral("Tandro for Linux");

private:
    static bool ensure(const QString &dir);
    static std::array<int, 6> nowParts();
};
