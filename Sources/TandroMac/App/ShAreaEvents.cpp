/*
 * Sends each notice on as a main-thread task and reaches the rest of the shell only through Deps,
 * so the same rules can run against other targets. Notices that arrive before start() are dropped,
 * not kept for later. The posted tasks hold a QPointer, so a task that outlives its object does
 * nothing.
 */
#include "ShAreaEvents.h"

#include "ShA11y.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShSessionTargets.h"

#include <QPointer>

namespace {

class LiveDeps final : public ShAreaEvents::Deps
{
public:
    int currentPage() const override { return ShHomeModel::shared().page(); }
    void meetingsHint(const QString &hint, bool error) override
    {
        // The area pointer is null by default; the hint is then dropped without falling back to
        // the home page.
        if (ShSessionTargets *later = ShAppWiring::areas().session)
            later->meetingsHint(hint, error);
    }
    void homeHint(const QString &hint, bool error) override
    {
        ShHomeModel::shared().setHint(hint, error ? ShSeverity::Warning : ShSeverity::Success);
        ShA11y::shared().say(hint);
    }
    void meetingsLoad() override
    {
        if (ShSessionTargets *later = ShAppWiring::areas().session)
            later->loadMeetings();
    }
    void refreshAgenda() override { ShHomeModel::shared().refreshAgenda(true); }
    void navTo(int page) override { ShHomeModel::shared().navTo(page); }
};

} // namespace

ShAreaEvents::ShAreaEvents(Deps &deps, QObject *parent)
    : QObject(parent)
    , m_deps(deps)
{
}

ShAreaEvents &ShAreaEvents::shared()
{
    static LiveDeps live;
    // The instance keeps a reference to live, so live has to be built first; the instance itself
    // is never deleted.
    static ShAreaEvents *instance = new ShAreaEvents(live);
    return *instance;
}

void ShAreaEvents::start()
{
    m_started = true;
}

void ShAreaEvents::meetingsNotice(const QString &hint, bool error)
{
    if (!m_started)
        return;
    QPointer<ShAreaEvents> self(this);
    ShMain::run([self, hint, error] {
        if (self)
            self->meetingsChanged(hint, error);
    });
}

void ShAreaEvents::chatTabAsked()
{
    if (!m_started)
        return;
    QPointer<ShAreaEvents> self(this);
    ShMain::run([self] {
        if (self)
            self->m_deps.navTo(ShHomeModel::kChat);
    });
}

void ShAreaEvents::meetingsChanged(const QString &hint, bool error)
{
    if (!hint.isEmpty()) {
        // The page is read when the task runs, not when the notice was given, so the hint lands
        // where the user is by then.
        if (m_deps.currentPage() == ShHomeModel::kMeetings)
            m_deps.meetingsHint(hint, error);
        else
            m_deps.homeHint(hint, error);
    }
    // An empty hint without an error still reloads both lists; a hint with an error is shown and
    // reloads nothing.
    if (!error) {
        m_deps.meetingsLoad();
        m_deps.refreshAgenda();
    }
}
