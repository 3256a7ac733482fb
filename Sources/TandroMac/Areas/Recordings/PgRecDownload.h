#pragma once
// Downloads one recording into the user's Downloads folder: into a ".part" file first, picking
// up a ".part" left by an earlier attempt with a range request, checked against the service's
// digest of the whole file, and only then moved to its final name ("Tandro - <name> -
// <yyyy-MM-dd>.mp4", numbered when taken). At most one download runs in the app. Main thread only.

#include <QCryptographicHash>
#include <QDate>
#include <QFile>
#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>

class QNetworkReply;

class PgRecDownload : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)

public:
    explicit PgRecDownload(QObject *parent = nullptr);
    ~PgRecDownload() override;

    // The file name part of a title: no path or control characters, at most 80 characters.
    static QString namePart(const QString &title);
    static QString baseName(const QString &title, const QDate &day);
    // The first free name in the folder: "<base>.mp4", then "<base> (2).mp4" … "(99)".
    static QString destination(const QString &folder, const QString &base);
    static QString downloadsFolder();

    // False when another download runs or the link is not a web address.
    bool start(const QString &url, const QString &folder, const QString &base);
    bool running() const { return m_reply != nullptr; }
    // 0 to 1; 0 while the size is not known.
    double progress() const { return m_progress; }
    static bool anyRunning() { return s_busy; }

signals:
    void changed();
    // The final file's path, or empty on failure with the reason.
    void finished(const QString &path, const QString &why);

private:
    void received();
    void done();
    void fail(const QString &why, bool keepPart);

    QNetworkAccessManager m_net;
    QPointer<QNetworkReply> m_reply;
    QFile m_part;
    QString m_folder;
    QString m_base;
    qint64 m_resumeFrom = 0;
    bool m_checkedStatus = false;
    double m_progress = 0;
    static inline bool s_busy = false;
};
