/*
 * Holds the card's progress in memory and mirrors it to the JSON file. reload replaces the state
 * from disk, while changes go the other way: set the member, emit changed, save. Steps get done by
 * two paths: run marks a step when its click is enough, and tick passes what the home model knows
 * to sync, which adds the class and photo bits.
 */
#include "ShGetStarted.h"

#include "AppState.h"
#include "ShHomeModel.h"
#include "ShHomePrefs.h"
#include "ShSchedule.h"
#include "ShTray.h"
#include "TdxPaths.h"

#include <QJsonObject>

ShGetStarted::ShGetStarted(QString file, ShHomeModel &home, ShTray &tray, AppState &app, QObject *parent)
    : QObject(parent)
    , m_home(home)
    , m_tray(tray)
    , m_app(app)
    , m_file(std::move(file))
{
}

ShGetStarted &ShGetStarted::shared()
{
    // Never deleted; the engine is told below that C++ owns it, so QML does not destroy an object
    // other code still refers to.
    static ShGetStarted *instance = new ShGetStarted(TdxPaths::appFile(ShHomePrefs::kHomeFile), ShHomeModel::shared(),
                                                     ShTray::shared(), AppState::shared(), nullptr);
    return *instance;
}

ShGetStarted *ShGetStarted::create(QQmlEngine *, QJSEngine *)
{
    ShGetStarted *g = &shared();
    QJSEngine::setObjectOwnership(g, QJSEngine::CppOwnership);
    return g;
}

int ShGetStarted::count() const
{
    return ((m_done & 1) ? 1 : 0) + ((m_done & 2) ? 1 : 0) + ((m_done & 4) ? 1 : 0);
}

void ShGetStarted::setCollapsed(bool collapsed)
{
    if (m_collapsed == collapsed)
        return;
    m_collapsed = collapsed;
    emit changed();
    save();
}

void ShGetStarted::reload()
{
    const QJsonObject o = ShHomePrefs::read(m_file);
    const QJsonValue done = o.value(QStringLiteral("gsDone"));
    // Only the three step bits are kept: a stored 13 becomes 5, the class and photo steps. A
    // missing or mistyped value resets to the default.
    m_done = done.isDouble() ? int(qint64(done.toDouble()) & 7) : 0;
    const QJsonValue collapsed = o.value(QStringLiteral("gsCollapsed"));
    m_collapsed = collapsed.isBool() && collapsed.toBool();
    const QJsonValue hidden = o.value(QStringLiteral("gsHidden"));
    m_hidden = hidden.isBool() && hidden.toBool();
    emit changed();
}

void ShGetStarted::save() const
{
    // Reads the file again before writing so that keys belonging to others survive.
    QJsonObject o = ShHomePrefs::read(m_file);
    o.insert(QStringLiteral("gsDone"), m_done);
    o.insert(QStringLiteral("gsCollapsed"), m_collapsed);
    o.insert(QStringLiteral("gsHidden"), m_hidden);
    ShHomePrefs::write(m_file, o);
}

void ShGetStarted::sync(bool hasClass, bool hasPhoto)
{
    // Bits are only added: 2 with a class becomes 3, and a class that later disappears does not
    // undo it. Without a change nothing is emitted or written, so frequent ticks cost no disk
    // access.
    const int next = ((m_done | (hasClass ? ClassStep : 0)) & 7) | (hasPhoto ? PhotoStep : 0);
    if (next == m_done)
        return;
    m_done = next;
    emit changed();
    save();
}

void ShGetStarted::tick()
{
    const ShHomeModel &home = m_home;
    // An empty agenda still counts a class the Meetings page has loaded.
    sync(!home.agendaItems().isEmpty() || home.meetingsListed(), !home.meAvatarUrl().isEmpty());
}

void ShGetStarted::dismiss()
{
    // Nothing here clears the flag again except a reload from a file that does not have it set.
    m_hidden = true;
    emit changed();
    save();
}

void ShGetStarted::run(int bit)
{
    if (bit == DevicesStep) {
        m_done |= DevicesStep;
        emit changed();
        save();
        m_tray.openSettings(QStringLiteral("Audio"), QString());
    } else if (bit == ClassStep && plansClasses(m_home.meOrgRole())) {
        ShSchedule::open(QVariant());
    } else if (bit == ClassStep) {
        m_done |= ClassStep;
        emit changed();
        save();
        m_home.openJoin(QString(), QString());
    } else {
        // Reached by the photo step and any unknown bit. Nothing is marked, as the photo bit waits
        // for an avatar.
        m_tray.openSettings(QStringLiteral("My account"), QString());
    }
}

bool ShGetStarted::plansClasses(const QString &orgRole)
{
    // An empty role counts as planning. run and classTitle both ask here, so the title matches
    // what the click does.
    return orgRole.isEmpty() || orgRole == QLatin1String("OWNER") || orgRole == QLatin1String("ADMIN") ||
           orgRole == QLatin1String("TEACHER");
}

QString ShGetStarted::classTitle(const QString &orgRole)
{
    return plansClasses(orgRole) ? QStringLiteral("Schedule your first class") : QStringLiteral("Join your first class");
}

bool ShGetStarted::shown(double width) const
{
    const std::optional<QString> &token = m_app.token();
    return !m_hidden && token && !token->isEmpty() && width >= kMinWidth;
}
