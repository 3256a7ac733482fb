#pragma once
// Files sent into the meeting's chat: the file is uploaded to the meeting's chat files, then its
// address goes out as an ordinary chat line. What the user must see is shown in the note over
// the stage. Main thread; the file is read on a worker.

#include "MeetingSession.h"
#include "MtApiResult.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QUrl>

#include <variant>

class MtChatFiles : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MeetingSession *session READ session WRITE setSession NOTIFY sessionChanged)

public:
    static constexpr qint64 kMaxBytes = 25 * 1024 * 1024;
    enum class ReadFailure { Unreadable, TooLarge };

    explicit MtChatFiles(QObject *parent = nullptr);

    MeetingSession *session() const { return m_session.data(); }
    void setSession(MeetingSession *session);

    // In the room with a meeting id, and the host or chat allowed.
    Q_INVOKABLE bool mayAttach() const;
    // Uploads the local file and sends its address; returns at once.
    Q_INVOKABLE void upload(const QUrl &file);
    // Lets the user choose an area or a window of the screen, writes it as a PNG in the
    // temporary folder and uploads it; Escape sends nothing. One capture at a time in the whole
    // app. Returns at once.
    Q_INVOKABLE void screenshot();
    // "Screenshot 2026-12-18 093015.png" for that local time.
    static QString shotName(const QDateTime &local);
    static bool shotBusy();
    // The whole file, or why not: its size is checked before a byte is read.
    static std::variant<QByteArray, ReadFailure> readFile(const QString &path);
    // The name as the upload's query carries it: letters, marks, digits and "-_.~" stay.
    static QString encodeName(const QString &name);
    static QCoro::Task<MtApiResult> post(QString meetingId, QString name, QByteArray bytes, QString bearer,
                                         QString chatToken);

signals:
    void sessionChanged();

private:
    void note(const QString &text);
    QCoro::Task<> run(QUrl file);
    QCoro::Task<> shoot();

    QPointer<MeetingSession> m_session;
};
