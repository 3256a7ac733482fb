#pragma once
// A desktop portal's ScreenCast and RemoteDesktop interfaces as a test scripts them: every call is
// recorded with its arguments; each request is granted unless the script makes one step answer
// otherwise or not at all. Lives on the desktop's thread of a FakePortalBus.

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QSet>
#include <QSize>

#include <functional>

class FakeScreenCastPortal final : public QDBusVirtualObject
{
public:
    static const QString kScreenCast;
    static const QString kRemoteDesktop;

    struct Call
    {
        QString path;
        QString interface;
        QString member;
        QVariantList args;
        // The a{sv} options among the arguments, when there are some.
        QVariantMap options() const;
    };

    explicit FakeScreenCastPortal(QDBusConnection bus);

    QSet<QString> offered{kScreenCast, kRemoteDesktop};
    // The method whose request answers with `response`; a negative one never answers.
    QString answerAt;
    int response = 0;
    uint cursorModes = 1 | 2 | 4;
    uint sourceTypes = 1 | 2;
    uint devices = 1 | 2;
    uint node = 42;
    QPoint position{0, 0};
    QSize size{1280, 720};
    // The descriptor OpenPipeWireRemote hands out (a dup of it); -1 makes that call fail.
    std::function<int()> pipewireFd;

    QList<Call> calls;
    // Interface.Member of every call, in order.
    QStringList members() const;
    const Call *last(const QString &member) const;
    QString session() const { return m_session; }

    // The desktop ends the session, as its indicator's Stop does.
    void closeSession();

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void request(const QDBusMessage &message, const QVariantMap &results);

    QDBusConnection m_bus;
    QString m_session;
};
