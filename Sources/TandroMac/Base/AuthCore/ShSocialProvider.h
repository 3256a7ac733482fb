#pragma once
// A provider offered for browser sign-in: its id in URLs ("google") and the name shown.

#include <QMetaType>
#include <QString>

struct ShSocialProvider
{
    Q_GADGET
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString label MEMBER label)

public:
    QString id;
    QString label;

    bool operator==(const ShSocialProvider &) const = default;
};
