/*
 * Decides what the share window must do from the share on show, the one popped out and the one
 * whose window the user closed. `popOut` only records a wish, which the next `sync` acts on.
 */
#include "MtDualRule.h"

MtDualRule::Step MtDualRule::sync(const QString &shareKey, const std::optional<QString> &shareTileName,
                                  bool anyScreen, bool autoWindow)
{
    const bool present = !shareKey.isEmpty() && shareTileName.has_value();
    // A declined share blocks only the automatic route; a popped-out one is wanted even with
    // `autoWindow` off.
    const bool wanted = present && ((autoWindow && shareKey != declined) || shareKey == popKey);
    if (wanted) {
        const bool opening = !open;
        open = true;
        dualKey = shareKey;
        // Bind also comes back when the share is the same as before.
        return opening ? Step::Open : Step::Bind;
    }
    Step step = Step::None;
    if (open || !dualKey.isEmpty()) {
        step = open ? Step::Close : Step::None;
        closedByProgram();
    }
    // While any screen tile remains, a share that is briefly without its tile does not lose the
    // user's choice.
    if (!present && !anyScreen) {
        popKey.clear();
        declined.clear();
    }
    return step;
}

void MtDualRule::popOut(const QString &shareKey)
{
    if (shareKey.isEmpty())
        return;
    popKey = shareKey;
    declined.clear();
}

void MtDualRule::closedByUser()
{
    if (!open)
        return;
    declined = dualKey;
    popKey.clear();
    open = false;
    dualKey.clear();
}

void MtDualRule::closedByProgram()
{
    open = false;
    dualKey.clear();
}

QString MtDualRule::title(const QString &name)
{
    if (name.isEmpty())
        return QStringLiteral("Shared content");
    QString n = name;
    const QString screen = QStringLiteral(" (screen)");
    // The suffix has 9 characters, so a name must be longer to leave something: "Ann (screen)"
    // becomes "Ann’s screen".
    if (n.size() > 9 && n.endsWith(screen))
        n.chop(screen.size());
    return n + QStringLiteral("\u2019s screen");
}

QRect MtDualRule::frame(const QRect &meetingScreen, const std::optional<QRect> &otherScreen)
{
    QRect area = otherScreen ? *otherScreen : meetingScreen;
    if (area.isEmpty())
        area = QRect(0, 0, 1280, 800);
    // On another screen of 1920 x 1080 this gives 1536 x 864, centred 192 and 108 pixels in.
    QSize size = otherScreen ? QSize(area.width() * 8 / 10, area.height() * 8 / 10) : QSize(960, 600);
    size = size.boundedTo(area.size());
    return QRect(area.x() + (area.width() - size.width()) / 2, area.y() + (area.height() - size.height()) / 2,
                 size.width(), size.height());
}
