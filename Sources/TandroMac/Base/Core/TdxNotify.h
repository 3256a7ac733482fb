#pragma once
// The in-process notification bus: named posts with an object and user info, delivered
// synchronously on the posting thread to every observer of that name. Thread-safe.

#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <functional>

struct TdxNotification
{
    QString name;
    QVariant object;
    QVariantMap userInfo;
};

class TdxNotify
{
public:
    using Handler = std::function<void(const TdxNotification &)>;

    // Returns a token for remove(). With a context, delivery stops once the context is destroyed.
    static int observe(const QString &name, Handler handler);
    static int observe(const QString &name, QObject *context, Handler handler);
    static void remove(int token);
    static void post(const QString &name, const QVariant &object = {}, const QVariantMap &userInfo = {});
};
