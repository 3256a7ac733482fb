#include "ShAreaEvents.h"

#include "ShA11y.h"
#include "ShAppWiring.h"
#include "ShHomeModel.h"
#include "ShMain.h"
#include "ShSessionTargets.h"
#include "TdxNotify.h"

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
    if (!m_tokens.isEmpty())
        return;
    QPointer<ShAreaEvents> self(this);
    m_tokens.append(TdxNotify::observe(kMeetingsChanged, this, [self](const TdxNotification &note) {
        const QVariant hint = note.userInfo.value(QStringLiteral("hint"));
        const QVariant error = note.userInfo.value(QStringLiteral("error"));
        const QString hintText = hint.typeId() == QMetaType::QString ? hint.toString() : QString();
        const bool isError = error.typeId() == QMetaType::Bool && error.toBool();
        ShMain::run([self, hintText, isError] {
            if (self)
                self->meetingsChanged(hintText, isError);
        });
    }));
    m_tokens.append(TdxNotify::observe(kOpenChatTab, this, [self](const TdxNotification &) {
        ShMain::run([self] {
            if (self)
                self->m_deps.navTo(ShHomeModel::kChat);
        });
    }));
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
