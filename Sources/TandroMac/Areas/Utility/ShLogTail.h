#pragma once
// Reading back the end of the app's log for reports: whole lines only, the newest last, with
// the values of secret parameters and bearer credentials masked. Main thread; the log may grow
// while it is read.

#include <QString>
#include <QStringList>

class ShLogTail
{
public:
    static constexpr qint64 kFeedbackWindow = 65536;
    static constexpr qint64 kReportWindow = 524288;

    // The non-empty lines of at most the last window bytes of the file, a cut first line
    // dropped, line-end carriage returns removed; the last maxLines of them. Empty when the
    // file cannot be opened.
    static QStringList lines(const QString &path, qint64 window, int maxLines);
    // The problem report's block: the newest lines, masked, whose lengths in characters plus
    // one each fit maxChars, oldest first, each ending with a line feed.
    static QString block(const QString &path, int maxLines, int maxChars);
    // One line with secret parameter values and bearer credentials replaced by "***".
    static QString redact(const QString &line);
};
