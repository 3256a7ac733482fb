#pragma once
// Turns the REST client's 401 notices into one re-check of the session: only when
// GET /auth/me with the same token also answers 401, outside a meeting, is the user signed
// out of this device and shown why. Main thread only; the notice may come from any thread.

#include <QObject>
#include <QString>

#include <QCoroTask>

class ApiNotices;
class AppState;
class ShAuthModel;
class ShHomeModel;

class ShSessionWatch : public QObject
{
    Q_OBJECT

public:
    static inline const QString kSignedOutElsewhere =
        QStringLiteral("You were signed out of this device. Please sign in again.");

    // The hubs outlive the watch.
    ShSessionWatch(const ShHomeModel &home, const AppState &app, ShAuthModel &auth, QObject *parent = nullptr);

    // Once: hears the REST client's unauthorised notices from now on.
    void start(ApiNotices &notices);
    bool busy() const { return m_busy; }

signals:
    // A re-check finished, whatever it decided.
    void checked();

private:
    void check(const QString &token);
    QCoro::Task<void> recheck(QString token);
    bool signedIn() const;

    const ShHomeModel &m_home;
    const AppState &m_app;
    ShAuthModel &m_auth;

    bool m_started = false;
    bool m_busy = false;
};
