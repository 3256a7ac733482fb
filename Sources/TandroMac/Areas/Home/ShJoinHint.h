#pragma once
// The join dialog's reading of its meeting ID field, made once for each text the field settles
// on: whether Join can go ahead, and the hint under the field saying why what was typed cannot
// be joined yet (a personal link name, a link without a meeting ID, too many digits); no hint
// while the text can be joined or is still being typed.

#include "MeetingId.h"

#include <QObject>
#include <QQmlEngine>
#include <QString>

class ShJoinHint : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY changed)
    Q_PROPERTY(bool ok READ ok NOTIFY changed)
    Q_PROPERTY(QString hint READ hint NOTIFY changed)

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

    struct Reading
    {
        bool ok = false;
        QString hint;
    };
    static Reading read(const QString &text);

    explicit ShJoinHint(QObject *parent = nullptr);

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    bool ok() const { return m_reading.ok; }
    const QString &hint() const { return m_reading.hint; }

signals:
    void changed();

private:
    QString m_text;
    Reading m_reading;
};
