#pragma once
// One cloud recording as the Recordings page and the player show it, built from the service's
// JSON by the two row rules (the user's own list, the academy's list).

#include <QJsonObject>
#include <QString>
#include <QVariantMap>

struct PgRecRow
{
    QString id;
    QString topic;
    QString status;
    QString createdAt;
    QString deleteAt;
    QString meetingId;
    QString meetingNumber;
    QString creatorId;
    QString creatorName;
    QString pageUrl;
    double durationSec = 0;
    double sizeBytes = 0;
    bool retained = false;
    int flags = 0;
    bool mine = false;
    // A recording on this computer: the file played, with nothing asked of the service.
    QString localFile;

    bool operator==(const PgRecRow &) const = default;

    // The own list's rules; an empty id when the element is skipped.
    static PgRecRow fromOwn(const QJsonValue &element, const QString &userId, const QString &meName);
    // The academy list's rules (also the list of recordings shared with the user).
    static PgRecRow fromAcademy(const QJsonValue &element, const QString &userId);
};

struct PgRecTrashItem
{
    QString id;
    QString topic;
    QString createdAt;
    bool operator==(const PgRecTrashItem &) const = default;
};

// One transcript as the page holds it: 0 not asked, 1 loading, 2 loaded, 3 failed, 4 none.
struct PgRecTrText
{
    int state = 0;
    QString text;
    bool operator==(const PgRecTrText &) const = default;
};

// Where an opening of a cloud recording is entered in the shell's visit history.
class PgRecVisits
{
public:
    virtual ~PgRecVisits() = default;
    virtual void noteRecording(const QString &id, const QString &topic) = 0;
};
