#pragma once
// The initials on the editor's and share panel's avatar discs. Unlike the pages' avatars, an
// e-mail address counts only up to its "@", and dots, underscores and hyphens split words.

#include <QObject>
#include <QString>
#include <qqmlintegration.h>

class PgWbAvatarKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit PgWbAvatarKit(QObject *parent = nullptr);

    // Up to two upper-cased word starts before the first "@"; "?" when there are none.
    Q_INVOKABLE static QString initials(const QString &name);
};
