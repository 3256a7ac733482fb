/*
 * Maps a notification card's numeric kind to the look, texts and spacing that its QML view reads.
 * The badge, screen-reader label and padding branch on recording(), so a new recording kind is
 * added there. The functions are static and hold no state.
 */
#include "ShToastLook.h"

#include "ShNotifyHost.h"
#include "ShToasts.h"
#include "TdxRoles.h"
#include "TdxTheme.h"

ShToastLook::ShToastLook(QObject *parent)
    : QObject(parent)
{
}

QString ShToastLook::notBuiltTip()
{
    return QStringLiteral("Not available in this version");
}

bool ShToastLook::recording(int kind)
{
    return kind == ShToasts::kRecordingReady || kind == ShToasts::kLocalRecordingReady;
}

int ShToastLook::badge(int kind)
{
    // The range is tested first, so 0 to 89 give the avatar. Outside it, 90 and 92 give the
    // recording badge, while 91 or -1 falls through to the calendar.
    if (kind >= 0 && kind <= 89)
        return AvatarBadge;
    return recording(kind) ? RecordingBadge : CalendarBadge;
}

QString ShToastLook::recordingTitle(const QString &title)
{
    return title.isEmpty() ? QStringLiteral("Class recording") : title;
}

QString ShToastLook::accessibleLabel(int kind, const QString &title, const QString &sender, const QString &preview)
{
    if (recording(kind))
        return QStringLiteral("Your recording is ready, ") + title;
    // An empty title is left out with its comma: "Ann, Algebra, Hi" becomes "Ann, Hi".
    QString label = sender + QStringLiteral(", ");
    if (!title.isEmpty())
        label += title + QStringLiteral(", ");
    return label + preview;
}

QVariantMap ShToastLook::padding(int kind)
{
    if (recording(kind))
        return {{QStringLiteral("top"), 14},
                {QStringLiteral("left"), 16},
                {QStringLiteral("bottom"), 14},
                {QStringLiteral("right"), 10}};
    return {{QStringLiteral("top"), 12},
            {QStringLiteral("left"), 14},
            {QStringLiteral("bottom"), 14},
            {QStringLiteral("right"), 8}};
}

QColor ShToastLook::veil()
{
    return TdxRoles::hoverVeil();
}

QFont ShToastLook::captionFont()
{
    QFont font = TdxTheme::font(11.5, 600);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 0.92);
    return font;
}
