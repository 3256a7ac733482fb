/*
 * Turns a join map into a MeetingJoin, makes a single session from it and starts that session on
 * request. setJoinMap() has to come before start(), which does nothing without a session.
 * joinFromMap() and mapFromJoin() must keep using the same keys, or a field is lost on the way
 * through a map.
 */
#include "MeetingRootModel.h"

#include "ShLiveMeeting.h"

MeetingRootModel::MeetingRootModel(QObject *parent)
    : QObject(parent)
{
}

void MeetingRootModel::setJoinMap(const QVariantMap &map)
{
    if (m_session)
        return; // one join per model
    m_joinMap = map;
    const MeetingJoin join = joinFromMap(map);
    ShMeetingMaker *maker = ShMeetingMaker::shared();
    // An installed maker gets the first chance; no maker, or a null result from it, leads to a
    // plain ShLiveMeeting.
    m_session = maker ? maker->makeMeeting(join, this) : nullptr;
    if (!m_session)
        m_session = new ShLiveMeeting(join, this);
    // Both properties share this signal, so it goes out only after the map and the session are
    // set.
    emit sessionChanged();
}

void MeetingRootModel::start()
{
    if (m_session && !ShLiveMeeting::current())
        m_session->start();
}

MeetingJoin MeetingRootModel::joinFromMap(const QVariantMap &map)
{
    // A missing key gives an empty string or false: a map with only a code joins with microphone
    // and camera off.
    MeetingJoin j;
    j.code = map.value(QStringLiteral("code")).toString();
    j.title = map.value(QStringLiteral("title")).toString();
    j.displayName = map.value(QStringLiteral("displayName")).toString();
    j.micOn = map.value(QStringLiteral("micOn")).toBool();
    j.camOn = map.value(QStringLiteral("camOn")).toBool();
    j.asHost = map.value(QStringLiteral("asHost")).toBool();
    j.passcode = map.value(QStringLiteral("passcode")).toString();
    j.shareOnConnect = map.value(QStringLiteral("shareOnConnect")).toBool();
    j.meta = map.value(QStringLiteral("meta")).toString();
    return j;
}

QVariantMap MeetingRootModel::mapFromJoin(const MeetingJoin &join)
{
    return {{QStringLiteral("code"), join.code},
            {QStringLiteral("title"), join.title},
            {QStringLiteral("displayName"), join.displayName},
            {QStringLiteral("micOn"), join.micOn},
            {QStringLiteral("camOn"), join.camOn},
            {QStringLiteral("asHost"), join.asHost},
            {QStringLiteral("passcode"), join.passcode},
            {QStringLiteral("shareOnConnect"), join.shareOnConnect},
            {QStringLiteral("meta"), join.meta}};
}
