#pragma once
// One place in the visit history: a page of the shell (its page id) or a cloud recording
// (page -1 and its id). Two visits with the same `id` are the same place.

#include <QDateTime>
#include <QMetaType>
#include <QString>

struct ShVisit
{
    Q_GADGET
    Q_PROPERTY(int page MEMBER page)
    Q_PROPERTY(QString recId MEMBER recId)
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(QDateTime at MEMBER at)
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(bool recording READ recording)

public:
    static constexpr int kRecordingPage = -1;

    int page = 0;
    QString recId;
    QString label;
    QDateTime at;

    // "r" and the recording's id, else "p" and the page id in decimal.
    QString id() const;
    bool recording() const { return !recId.isEmpty(); }
    bool operator==(const ShVisit &) const = default;
};

Q_DECLARE_METATYPE(ShVisit)
