#pragma once
// The application's events: launch (with the command line's link), URLs and files handed to
// the running app. Each handler only sorts its arguments on the spot and queues the work.

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

class ShAppDelegate : public QObject
{
    Q_OBJECT

public:
    explicit ShAppDelegate(QObject *parent = nullptr);

    void didFinishLaunching(const QStringList &args);
    // URLs the system hands over: local recordings to convert, and links.
    void openUrls(const QList<QUrl> &urls);

    static bool isRecording(const QString &path);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
