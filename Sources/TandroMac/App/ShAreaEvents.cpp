#include "ShAreaEvents.h"

#include "ShA11y.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShSessionTargets.h"

#include <QPointer>

ShAreaEvents::Deps ShAreaEvents::Deps::live()
{
    Deps d;
    d.currentPage = [] {
        return ShHomeModel::shared().page();
    };
    d.meetingsHint = [](const QString &hint, bool error) {
        if (ShSessionTargets *later = ShAppWiring::areas().session)
            later->meetingsHint(hint, error);
    };
    d.homeHint = [](const QString &hint, bool error) {
        ShHomeModel::shared().setHint(hint, error ? ShSeverity::Warning : ShSeverity::Success);
        ShA11y::say(hint);
    };
    d.meetingsLoad = [] {
        if (ShSessionTargets *later = ShAppWiring::areas().session)
            later->loadMeetings();
    };
    d.refreshAgenda = [] {
        ShHomeModel::shared().refreshAgenda(true);
    };
    d.navTo = [](int page) {
        ShHomeModel::shared().navTo(page);
    };
    return d;
}

ShAreaEvents::ShAreaEvents(Deps deps, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(deps))
{
}

ShAreaEvents &ShAreaEvents::shared()
{
    static ShAreaEvents *instance = new ShAreaEvents(Deps::live());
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
        if (m_deps.currentPage() == ShHomeModel::kMeetings)
            m_deps.meetingsHint(hint, error);
        else
            m_deps.homeHint(hint, error);
    }
    if (!error) {
        m_deps.meetingsLoad();
        m_deps.refreshAgenda();
    }
}
