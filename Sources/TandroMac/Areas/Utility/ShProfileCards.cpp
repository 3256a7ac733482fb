/*
 * Presents a profile card in one of two places. With a usable signed-in home, the window is
 * brought forward and the card is driven through the caller's ShCardState. Otherwise the single
 * popup host, made on first use and kept for the process, closes its old window and opens a new
 * one. Both places load the same QML view.
 */
#include "ShProfileCards.h"

#include "ShCardState.h"
#include "ShLive.h"
#include "ShPopupHost.h"
#include "ShWindowGuard.h"
#include "ShSystem.h"

ShPopupHost &ShProfileCards::host()
{
    static ShPopupHost *host = new ShPopupHost(nullptr);
    return *host;
}

int ShProfileCards::cardFor(int kind)
{
    // The kind is a plain int, so values outside the enum can arrive: 0 or 7 gives About (3).
    return kind == Updates || kind == WhatsNew ? kind : About;
}

QString ShProfileCards::build()
{
#ifdef TANDRO_BUILD_NUMBER
    const QString value = QStringLiteral(TANDRO_BUILD_NUMBER);
#else
    const QString value;
#endif
    return value.isEmpty() || value == ShSystem::versionText() ? QString() : value;
}

QUrl ShProfileCards::view()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Tandro/Utility/qml/ShProfileCardView.qml"));
}

void ShProfileCards::show(const ShPopupShell &shell, ShCardState &state, int kind)
{
    // The signed-in home shows the card under the avatar.
    if (ShLive::homeUsable()) {
        QWindow *main = shell.guard.window();
        if (main)
            ShWindowGuard::front(main);
        if (state.cardView().isEmpty())
            state.setCardView(view());
        // Passing through None makes even a repeated kind a change of value: About, None, About.
        state.setKind(ShCardState::None);
        state.setKind(kind);
        return;
    }
    host().close();
    ShPopupHost::Spec spec;
    spec.title = QStringLiteral("Tandro");
    spec.size = QSize(320, 220);
    spec.source = view();
    const int card = cardFor(kind);
    spec.properties = [card] {
        return QVariantMap{{QStringLiteral("kind"), card}, {QStringLiteral("inWindow"), true}};
    };
    host().open(shell, spec);
}
