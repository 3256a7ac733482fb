#pragma once
// The hint under the join dialog's meeting ID field: why what was typed cannot be joined yet
// (a personal link name, a link without a meeting ID, too many digits); empty while the text
// can be joined or is still being typed.

#include "MeetingId.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class ShJoinHint : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    static inline const QString kLinkName =
        QStringLiteral("Personal link names can't be used here yet. Enter the 10-digit Meeting ID or the meeting "
                       "link.");
    static inline const QString kNoIdInLink =
        QStringLiteral("This meeting link has no 10-digit Meeting ID. Paste the whole link from the invitation.");
    static inline const QString kOtherLink =
        QStringLiteral("This isn't a meeting link. Paste the link from the invitation or enter the 10-digit Meeting "
                       "ID.");
    static inline const QString kTooManyDigits = MeetingId::kNotAnId;

    explicit ShJoinHint(QObject *parent = nullptr);

    Q_INVOKABLE static QString hint(const QString &text);
};
