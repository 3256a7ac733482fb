/*
 * Fetches the user's and the active academy's meeting settings and answers lookups that merge the
 * two. load() sends its requests one after another, since the academy's path needs the id from the
 * account reply, and stores each usable result through a setter that emits changed(). Lookups read
 * whatever is stored at that moment, so before the first load they give the caller's fallback.
 */
#include "PgWebSettings.h"

#include "PgApi.h"
#include "PgOpen.h"
#include "PgWeb.h"
#include "ShHomePrefs.h"
#include "TdxPaths.h"
#include "Workspace.h"

#include <QFile>
#include <QJsonDocument>
#include <QPointer>

namespace {

const QString kGet = QStringLiteral("GET");
const QString kUserPath = QStringLiteral("/users/me/web-settings");
const QString kMePath = QStringLiteral("/auth/me");
const QString kSettings = QStringLiteral("settings");

// Empty on a failed reply, without an active academy or when the id is not a string; load() then
// skips the academy request.
QString orgIdOf(const PgEnv &me)
{
    if (!me.ok)
        return QString();
    const QJsonValue id = me.object().value(QLatin1String("activeOrg")).toObject().value(QLatin1String("id"));
    return id.isString() ? id.toString() : QString();
}

// An empty settings object is still a result and replaces the stored values, while nullopt makes
// load() keep them.
std::optional<QJsonObject> settingsOf(const PgEnv &answer)
{
    const QJsonValue settings = answer.object().value(kSettings);
    if (!answer.ok || !settings.isObject())
        return std::nullopt;
    return settings.toObject();
}

QString orgPathOf(const QString &orgId)
{
    return QStringLiteral("/orgs/") + orgId + QStringLiteral("/web-settings");
}

} // namespace

PgWebSettings::PgWebSettings(Workspace &(*workspace)(), QObject *parent)
    : QObject(parent)
    , m_workspace(workspace)
{
}

PgWebSettings &PgWebSettings::shared()
{
    // Created on first use and not destroyed at exit.
    static PgWebSettings *instance = new PgWebSettings(&Workspace::shared);
    return *instance;
}

PgWebSettings *PgWebSettings::create(QQmlEngine *, QJSEngine *)
{
    PgWebSettings *s = &shared();
    // Without this the QML engine could delete the shared instance that C++ code still uses.
    QJSEngine::setObjectOwnership(s, QJSEngine::CppOwnership);
    return s;
}

void PgWebSettings::setUser(const QJsonObject &user)
{
    m_user = user;
    emit changed();
}

void PgWebSettings::setOrg(const QJsonObject &org)
{
    m_org = org;
    emit changed();
}

QCoro::Task<void> PgWebSettings::load()
{
    QPointer<PgWebSettings> self(this);
    const PgEnv mine = co_await PgApi::send(kGet, kUserPath);
    const PgEnv me = co_await PgApi::send(kGet, kMePath);
    // The object may have been destroyed while the coroutine was suspended, so this is tested
    // before members are touched.
    if (!self)
        co_return;
    const QString orgId = orgIdOf(me);
    if (const std::optional<QJsonObject> user = settingsOf(mine))
        setUser(*user);
    if (!orgId.isEmpty()) {
        const QString orgPath = orgPathOf(orgId);
        const PgEnv org = co_await PgApi::send(kGet, orgPath);
        if (!self)
            co_return;
        if (const std::optional<QJsonObject> settings = settingsOf(org))
            setOrg(*settings);
    }
    // Emitted after failed requests too, so it marks the end of the attempt and not its success.
    emit loaded();
}

void PgWebSettings::reload()
{
    // The returned task is dropped; a QCoro task starts at once and runs on without its handle.
    load();
}

bool PgWebSettings::value(const QString &key, bool fallback) const
{
    std::optional<bool> orgValue;
    bool locked = false;
    const QJsonValue entry = m_org.value(key);
    if (entry.isObject()) {
        const QJsonValue v = entry.toObject().value(QLatin1String("v"));
        const QJsonValue l = entry.toObject().value(QLatin1String("locked"));
        if (v.isBool())
            orgValue = v.toBool();
        locked = l.isBool() && l.toBool();
    }
    // A lock counts only together with a boolean value. With the user's value true, an academy
    // entry of false gives false when locked and true when not.
    if (locked && orgValue)
        return *orgValue;
    const QJsonValue own = m_user.value(key);
    if (own.isBool())
        return own.toBool();
    return orgValue.value_or(fallback);
}

QString PgWebSettings::devicesFile()
{
    return TdxPaths::appFile(ShHomePrefs::kDevicesFile);
}

bool PgWebSettings::hostVideoDefault() const
{
    QFile file(devicesFile());
    if (file.open(QIODevice::ReadOnly)) {
        const QJsonValue v = QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String("startWithVideo"));
        // Only a stored true decides here; false, a missing key or an unreadable file falls
        // through to the account rule.
        if (v.isBool() && v.toBool())
            return true;
    }
    return value(QStringLiteral("meeting.hostVideo"), false);
}

QString PgWebSettings::portalSettingsUrl()
{
    return PgWeb::page(QStringLiteral("/portal/settings#tab-meeting"));
}

void PgWebSettings::openPortalSettings() const
{
    PgOpen::url(m_workspace(), portalSettingsUrl());
}
