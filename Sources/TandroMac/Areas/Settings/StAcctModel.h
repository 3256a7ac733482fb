#pragma once
// The My account page's model: the role and organisation, the sign-in sessions with signing
// one or all of them out, and the profile picture with changing and removing it, all through
// the service. Made by the page, gone with it; nothing is kept on disk. Main thread.

#include "AppState.h"
#include "ShAuthModel.h"
#include "StSessionModel.h"

#include <QDateTime>
#include <QImage>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QTimeZone>

#include <QCoroTask>

class StAcctModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString role READ role NOTIFY changed)
    Q_PROPERTY(QString orgName READ orgName NOTIFY changed)
    Q_PROPERTY(QString roleLine READ roleLine NOTIFY changed)
    Q_PROPERTY(StSessionModel *sessions READ sessions CONSTANT)
    Q_PROPERTY(QString sessionsNote READ sessionsNote NOTIFY changed)
    Q_PROPERTY(QString photoNote READ photoNote NOTIFY changed)
    Q_PROPERTY(QImage photo READ photo NOTIFY photoChanged)
    Q_PROPERTY(bool hasPhoto READ hasPhoto NOTIFY photoChanged)
    // Set by the view: the app's state and its sign-in; the page loads nothing until both are.
    Q_PROPERTY(AppState *app READ app WRITE setApp NOTIFY hubsChanged)
    Q_PROPERTY(ShAuthModel *auth READ auth WRITE setAuth NOTIFY hubsChanged)

public:
    explicit StAcctModel(QObject *parent = nullptr);

    AppState *app() const { return m_app; }
    void setApp(AppState *app);
    ShAuthModel *auth() const { return m_auth; }
    void setAuth(ShAuthModel *auth);

    QString role() const { return m_role; }
    QString orgName() const { return m_orgName; }
    // The role's label, else the organisation's name, else empty.
    QString roleLine() const;
    StSessionModel *sessions() { return &m_sessions; }
    QString sessionsNote() const { return m_sessionsNote; }
    QString photoNote() const { return m_photoNote; }
    QImage photo() const { return m_photo; }
    bool hasPhoto() const { return !m_photo.isNull(); }

    // The page came on screen: sample content in screenshot mode, else the account, the
    // picture and the sessions, one after the other.
    Q_INVOKABLE void appeared();
    Q_INVOKABLE void refreshSessions();
    Q_INVOKABLE void revokeSession(const QString &id);
    // Signs every session out, this one included, then this app.
    Q_INVOKABLE void signOutEverywhere();
    // Asks for a JPG or PNG file and uploads it.
    Q_INVOKABLE void changePhoto();
    Q_INVOKABLE void uploadPhoto(const QString &path);
    Q_INVOKABLE void removePhoto();

    QCoro::Task<> loadMe();
    QCoro::Task<> loadPhoto(QString url);
    QCoro::Task<> loadSessions();
    QCoro::Task<> revoke(QString id);
    QCoro::Task<> revokeAll();
    QCoro::Task<> upload(QString path);
    QCoro::Task<> removeThePhoto();
    void loadSample();

    // The rows of a sessions answer's "items", in order; items without an id are left out.
    static QList<StSession> parseSessions(const QJsonValue &items, const QDateTime &now,
                                          const QTimeZone &zone = QTimeZone::systemTimeZone());
    // The centre square scaled to side x side on white, as JPEG; empty when it fails.
    static QByteArray squareJpeg(const QImage &image, int side);

signals:
    void changed();
    void photoChanged();
    void hubsChanged();

private:
    QPointer<AppState> m_app;
    QPointer<ShAuthModel> m_auth;

    QCoro::Task<> appear();
    void setSessionsNote(const QString &note);
    void setPhotoNote(const QString &note);
    void setPhoto(const QImage &photo);
    void setAvatarUrl(const QString &url);

    QString m_role, m_orgName;
    StSessionModel m_sessions;
    QString m_sessionsNote = QStringLiteral("Loading...");
    QString m_photoNote;
    QImage m_photo;
    QString m_photoUrl;
};
