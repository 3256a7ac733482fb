/*
 * Gives the chrome's views their texts, links and actions, mostly by passing calls on to the
 * account, home, library and workspace objects. Opening another area goes through whyNot(), which
 * asks the targets object handed over by the wiring; until that is set, each target counts as not
 * built. The static helpers reach that state through shared(), so they see what was set on the
 * shared instance and not on one made separately.
 */
#include "ShChrome.h"

#include "SettingsStore.h"
#include "ShAccounts.h"
#include "ShAuthModel.h"
#include "ShHomeModel.h"
#include "ShLib.h"
#include "ShFeatures.h"
#include "PgWeb.h"
#include "ShSystem.h"
#include "TdxShortcuts.h"
#include "Workspace.h"

#include <QKeySequence>
#include <QTextBoundaryFinder>

#ifndef TANDRO_SITE_BASE
// A build may define its own value, but it must be a string literal, since it is joined to
// neighbouring literals at compile time.
#define TANDRO_SITE_BASE "https://tandro.app"
#endif
#ifndef TANDRO_SUPPORT_EMAIL
#define TANDRO_SUPPORT_EMAIL "support@tandro.app"
#endif

ShChrome::ShChrome(ShLib &lib, ShAuthModel &auth, ShHomeModel &home, Workspace &(*workspace)(), QObject *parent)
    : QObject(parent)
    , m_lib(lib)
    , m_auth(auth)
    , m_home(home)
    , m_workspace(workspace)
{
}

ShChrome &ShChrome::shared()
{
    // Allocated once and not deleted, so no destructor runs at exit while other shared objects are
    // being torn down.
    static ShChrome *instance =
        new ShChrome(ShLib::shared(), ShAuthModel::shared(), ShHomeModel::shared(), &Workspace::shared, nullptr);
    return *instance;
}

ShChrome *ShChrome::create(QQmlEngine *, QJSEngine *)
{
    ShChrome *c = &shared();
    QJSEngine::setObjectOwnership(c, QJSEngine::CppOwnership);
    return c;
}

std::span<const TdxTheme::Face> ShChrome::signedOutFaces()
{
    // The title bar's name and the landing's welcome, line, buttons, account link and version.
    // The rail is built after the first frame, and its labels' faces with it.
    static constexpr TdxTheme::Face faces[] = {{15, 600}, {32, 700}, {15, 400}, {17, 700},
                                               {14, 400}, {14, 700}, {12, 400}};
    return faces;
}

QString ShChrome::whyNot(int target)
{
    const ShChromeTargets *targets = shared().m_targets;
    // The range is checked before the cast because QML can pass any integer. A target added
    // outside Settings to ChatMessage would be refused here.
    if (!targets || target < Settings || target > ChatMessage)
        return kNotBuilt;
    return targets->has(ShChromeTargets::Target(target)) ? QString() : kNotBuilt;
}

void ShChrome::open(int target, const QString &page)
{
    // Also covers missing targets, so the pointer below is not null.
    if (!can(target))
        return;
    shared().m_targets->open(ShChromeTargets::Target(target), page);
}

QString ShChrome::webSettingsUrl()
{
    return PgWeb::page(QStringLiteral("/settings"));
}

QString ShChrome::mobileDownloadUrl()
{
    return PgWeb::site(QStringLiteral(TANDRO_SITE_BASE "/download.html#mob-h"));
}

QString ShChrome::supportUrl()
{
    return QStringLiteral("mailto:" TANDRO_SUPPORT_EMAIL);
}

void ShChrome::openUrl(const QString &url) const
{
    // The workspace is fetched by calling the stored function each time, not kept from
    // construction.
    ShSystem::open(m_workspace(), url);
}

namespace {

// The user-perceived characters of a text.
QStringList graphemes(const QString &text)
{
    QStringList out;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = 0;
    // Each boundary closes one piece, so a letter with a combining accent, or an emoji of several
    // code points, stays whole instead of being cut in half.
    while (finder.toNextBoundary() != -1) {
        const qsizetype to = finder.position();
        out.append(text.mid(from, to - from));
        from = to;
    }
    return out;
}

} // namespace

QString ShChrome::maskedEmail(const QString &email)
{
    const qsizetype at = email.indexOf(QLatin1Char('@'));
    if (at < 0)
        return email;
    const QStringList before = graphemes(email.left(at));
    // Exactly three characters would be shown in full before the stars, so short names are left as
    // they are: "maria@host" becomes "mar***@host", "bob@host" stays.
    if (before.size() < 4)
        return email;
    return before.mid(0, 3).join(QString()) + QStringLiteral("***") + email.mid(at);
}

QString ShChrome::initial(const QString &name, const QString &email)
{
    const QString text = name.isEmpty() ? email : name;
    const QStringList chars = graphemes(text);
    return chars.isEmpty() ? QStringLiteral("?") : chars.constFirst().toUpper();
}

QString ShChrome::presenceText(int presence)
{
    // Any value other than 1 and 2 reads as available.
    switch (presence) {
    case 2:
        return QStringLiteral("Do not disturb");
    case 1:
        return QStringLiteral("Away");
    default:
        return QStringLiteral("Available");
    }
}

QString ShChrome::signOutAllWords(int accounts)
{
    return QStringLiteral("All %1 accounts saved on this computer are signed out of Tandro. You can sign in again any "
                          "time with your email.")
        .arg(accounts);
}

QString ShChrome::calendarTip(bool shown)
{
    QString tip = shown ? QStringLiteral("Hide calendar side panel") : QStringLiteral("Show calendar side panel");
    const int row = TdxShortcuts::index(TdxShortcuts::Id::calendar);
    // A negative row means the shortcut is not listed, and an empty key list that it is unbound;
    // either way the tip goes without keys. Only the first binding is shown, in the platform's
    // notation.
    if (row >= 0 && !TdxShortcuts::rows().at(row).keys.isEmpty()) {
        const QString keys = QKeySequence(TdxShortcuts::rows().at(row).keys.constFirst()).toString(QKeySequence::NativeText);
        if (!keys.isEmpty())
            tip += QStringLiteral(" (") + keys + QLatin1Char(')');
    }
    return tip;
}

QString ShChrome::copyIdText(const QString &idFormatted)
{
    return QStringLiteral("Copy my meeting ID  ") + idFormatted;
}

void ShChrome::openRecording(const QString &recId)
{
    m_lib.openRecording(recId);
}

QString ShChrome::taskWhyNot()
{
    const ShFeatures *features = shared().m_features;
    return features ? features->whyNot(ShFeatures::Feature::Tasks) : kNotBuilt;
}

void ShChrome::signOutAll()
{
    ShAccounts::addPrev.clear();
    m_auth.signOutAll();
}

void ShChrome::runHit(int row)
{
    // The local list keeps the hit alive while it runs, even if running it changes the search
    // results. A row that no longer exists is ignored.
    const QList<ShHomeModel::SearchHit> hits = m_home.searchHits();
    if (row >= 0 && row < hits.size())
        ShLib::run(hits.at(row));
}

void ShChrome::closeHint()
{
    // An empty text is what hides the hint; the severity is only there to fill the argument.
    m_home.setHint(QString(), ShSeverity::Informational);
}
