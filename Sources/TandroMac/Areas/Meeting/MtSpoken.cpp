/*
 * Both helpers are pure lookups without state: one finds the sharer's camera tile by cutting the
 * suffix off the share's id, the other appends a modifier character to a hand emoji.
 */
#include "MtSpoken.h"

#include "GeneralSettings.h"
#include "SettingsStore.h"

#include <QStringList>

namespace MtSpoken {

QString shareName(const QString &id, const QString &name, const QList<QPair<QString, QString>> &tiles)
{
    QString out = name;
    const QString suffix = QStringLiteral("|screen");
    if (id.endsWith(suffix)) {
        const QString owner = id.left(id.size() - suffix.size());
        for (const auto &tile : tiles) {
            if (tile.first == owner) {
                if (!tile.second.isEmpty())
                    out = tile.second;
                break;
            }
        }
    }
    const QString screen = QStringLiteral(" (screen)");
    // The suffix has 9 characters, so 10 leaves at least one: "Ana (screen)" becomes "Ana", while
    // a bare " (screen)" stays whole.
    if (out.endsWith(screen) && out.size() >= 10)
        out.chop(screen.size());
    return out.isEmpty() ? QStringLiteral("A participant") : out;
}

QString toned(const QString &emoji, const SettingsStore &settings)
{
    static const QStringList hands{QString::fromUcs4(U"\U0001F44F"), QString::fromUcs4(U"\U0001F44D"),
                                   QString::fromUcs4(U"\u270B")};
    if (!hands.contains(emoji))
        return emoji;
    const int tone = GeneralSettings::read(settings).skinTone;
    if (tone < 1 || tone > 5)
        return emoji;
    // Tone 1 gives U+1F3FB and tone 5 gives U+1F3FF, the Unicode skin tone modifiers.
    const char32_t modifier = char32_t(0x1F3FA + tone);
    return emoji + QString::fromUcs4(&modifier, 1);
}

} // namespace MtSpoken
