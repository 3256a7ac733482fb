#pragma once
// "--convert" followed by a local recording on the command line opens the recording converter
// for that file; every such pair is handled. A recording is a ".tdxrec" file, or the file a
// recorder writes ("tandro_0.mp4" or ".mov"), any case: that one the converter refuses while it
// is written, with a word why.

#include <QStringList>

class ShServicesHost;
class ShWindowGuard;

class ShOpenFiles
{
public:
    // host: the converter's area; without one the window only comes forward.
    static void fromArguments(const QStringList &arguments, const ShWindowGuard &guard, ShServicesHost *host);
    // The first recording given with "--convert", as an absolute path; empty when none.
    static QString recordingIn(const QStringList &arguments);
    static bool isRecording(const QString &path);
    // Brings the app forward and hands the recording to the converter.
    static void open(const QString &path, const ShWindowGuard &guard, ShServicesHost *host);
};
