/*
 * Turns a menu name or shortcut id into a reason text: a table or a switch gives the entry's area
 * and need, and reason() checks both against the app's present state. An empty text means the
 * entry can act. For QML, can() and tip() are two readings of the same lookup. No answer is kept,
 * so the revision counter is what makes bindings ask again after the route, the user or the live
 * meeting changes.
 */
#include "ShMenuGate.h"

#include "AppState.h"
#include "ShLive.h"
#include "ShAppWiring.h"
#include "MtRecord.h"
#include "ShFeatures.h"
#include "ShShortcutCommands.h"
#include "StShortcutCenter.h"

#include <QHash>

namespace {

using Area = ShMenuGate::Area;
using Needs = ShMenuGate::Needs;

// Both conditions must hold; the area is checked before the need.
struct Gate
{
    Area area;
    Needs needs;
};

// A name left out of this table is reported as not built by whyNot() and as unknown by
// reasonFor().
const QHash<QString, Gate> &commandGates()
{
    // Built on the first call and kept for the whole run, so references and iterators into it stay
    // valid.
    static const QHash<QString, Gate> gates = {
        {QStringLiteral("newMeeting"), {Area::Always, Needs::HomeUsable}},
        {QStringLiteral("joinMeeting"), {Area::Always, Needs::Nothing}},
        {QStringLiteral("shareScreen"), {Area::Share, Needs::HomeUsable}},
        {QStringLiteral("returnToMeeting"), {Area::Always, Needs::Meeting}},
        {QStringLiteral("settings"), {Area::Always, Needs::Nothing}},
        {QStringLiteral("quit"), {Area::Always, Needs::Nothing}},
        {QStringLiteral("search"), {Area::TitleBar, Needs::Nothing}},
        {QStringLiteral("assistant"), {Area::Assistant, Needs::Nothing}},
        {QStringLiteral("support"), {Area::Always, Needs::Nothing}},
        {QStringLiteral("feedback"), {Area::MenuTargets, Needs::Nothing}},
        {QStringLiteral("reportProblem"), {Area::MenuTargets, Needs::Nothing}},
        {QStringLiteral("checklist"), {Area::MenuTargets, Needs::Nothing}},
        {QStringLiteral("deviceTest"), {Area::MenuTargets, Needs::Nothing}},
        {QStringLiteral("checkForUpdates"), {Area::MenuTargets, Needs::Nothing}},
        {QStringLiteral("whatsNew"), {Area::MenuTargets, Needs::Nothing}},
        {QStringLiteral("privacy"), {Area::Always, Needs::Nothing}},
    };
    return gates;
}

Gate shortcutGate(TdxShortcuts::Id id)
{
    using enum TdxShortcuts::Id;
    switch (id) {
    case calendar:
    case tabNext:
    case tabPrev:
    case tabN:
    case tabLast:
        return {Area::Pages, Needs::HomeUsable};
    case chatBigger:
    case chatSmaller:
    case chatReset:
    case chatNew:
        return {Area::Chat, Needs::Nothing};
    case popupNext:
    case shareLog:
    case closeWindow:
        return {Area::Always, Needs::Nothing};
    // The shareScreen command asks for a usable home instead, so the two can differ: with sharing
    // built, a usable home, a user set and no live meeting, the command can act while these ids
    // give kNeedsMeeting.
    case share:
    case sharePicker:
    case sharePause:
        return {Area::Share, Needs::Meeting};
    case recordLocal:
    case recordPause:
        return {Area::LocalRecording, Needs::Meeting};
    // An id without a case of its own counts as a meeting entry, so a new id that works outside
    // meetings needs a case above.
    default:
        return {Area::MeetingViews, Needs::Meeting};
    }
}

// What this build lacks comes first, so an entry never promises a meeting it cannot serve.
QString reason(const Gate &gate)
{
    if (!ShMenuGate::built(gate.area))
        return ShMenuGate::kNotBuilt;
    // The wording follows the area: returnToMeeting (Always) gets "No meeting is open", while an
    // entry of the meeting views gets "Available during a meeting".
    if (gate.needs == Needs::Meeting && !ShLive::shared().live())
        return gate.area == Area::Always ? ShMenuGate::kNoMeeting : ShMenuGate::kNeedsMeeting;
    if (gate.needs == Needs::HomeUsable && (!ShLive::homeUsable() || !AppState::shared().user()))
        return ShMenuGate::kNeedsSignIn;
    return QString();
}

} // namespace

ShMenuGate::ShMenuGate(QObject *parent)
    : QObject(parent)
{
    // First, so that the views asking again see the new count.
    connect(this, &ShMenuGate::changed, this, [this] { ++m_revision; });
    // These connect signal to signal, so every emission counts: a sign-in that changes both route
    // and user raises the revision twice.
    connect(&AppState::shared(), &AppState::routeChanged, this, &ShMenuGate::changed);
    connect(&AppState::shared(), &AppState::userChanged, this, &ShMenuGate::changed);
    connect(&ShLive::shared(), &ShLive::liveChanged, this, &ShMenuGate::changed);
}

ShMenuGate &ShMenuGate::shared()
{
    static ShMenuGate *instance = new ShMenuGate(nullptr);
    return *instance;
}

ShMenuGate *ShMenuGate::create(QQmlEngine *, QJSEngine *)
{
    ShMenuGate *g = &shared();
    // Without this the QML engine would own the object and could delete it while C++ callers still
    // use shared().
    QJSEngine::setObjectOwnership(g, QJSEngine::CppOwnership);
    return g;
}

bool ShMenuGate::built(Area area)
{
    // There is no default case, so compilers can warn about an area that is not handled; the
    // return after the switch then treats it as not built.
    switch (area) {
    case Area::Always:
        return true;
    case Area::MenuTargets:
        return ShAppWiring::features().can(ShFeatures::Feature::MenuTargets);
    // The shell chrome's title bar and its search.
    case Area::TitleBar:
        return true;
    // The meeting window and the rail's pages.
    case Area::MeetingViews:
    case Area::Pages:
        return true;
    case Area::Chat:
        return ShAppWiring::features().can(ShFeatures::Feature::Chat);
    case Area::Share:
        return ShAppWiring::features().can(ShFeatures::Feature::Share);
    // The assistant opens through the menu targets, which dock its panel.
    case Area::Assistant:
        return ShAppWiring::features().can(ShFeatures::Feature::MenuTargets);
    case Area::LocalRecording:
        // Asked anew on every call, so the answer follows the hook being installed later.
        return MtRecord::hook() != nullptr;
    }
    return false;
}

QStringList ShMenuGate::commands()
{
    QStringList names = commandGates().keys();
    // QHash returns its keys in no fixed order; sorting gives callers a stable list.
    names.sort();
    return names;
}

QString ShMenuGate::whyNot(const QString &command)
{
    const auto it = commandGates().constFind(command);
    return it == commandGates().constEnd() ? kNotBuilt : reason(*it);
}

QString ShMenuGate::whyNot(TdxShortcuts::Id id)
{
    // The live meeting carries out its own entries from the dispatcher's notification; the
    // others need an action registered.
    if (TdxShortcuts::scope(id) != TdxShortcuts::Scope::meeting && !StShortcutCenter::shared().hasAction(id))
        return kNotBuilt;
    return reason(shortcutGate(id));
}

// Keeps apart two results that look alike as plain text: an empty string for a known entry that
// can act, and no value for an unknown name.
std::optional<QString> ShMenuGate::reasonFor(const QString &name)
{
    // A shortcut's raw id wins over a command of the same name.
    for (const QList<TdxShortcuts::Id> &ids : {ShShortcutCommands::meetingIds(), ShShortcutCommands::viewIds()}) {
        for (const TdxShortcuts::Id id : ids) {
            if (TdxShortcuts::rawValue(id) == name)
                return whyNot(id);
        }
    }
    if (commandGates().contains(name))
        return whyNot(name);
    return std::nullopt;
}

bool ShMenuGate::can(const QString &name) const
{
    const std::optional<QString> why = reasonFor(name);
    // An unknown name has no value and gives false, though its tip() is empty like that of a
    // usable entry.
    return why && why->isEmpty();
}

QString ShMenuGate::tip(const QString &name) const
{
    return reasonFor(name).value_or(QString());
}
