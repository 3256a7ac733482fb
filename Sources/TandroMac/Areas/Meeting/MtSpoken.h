#pragma once
// Texts the meeting speaks and shows: a sharer's name as the screen reader says it, and a hand
// emoji in the user's skin tone.

#include <QList>
#include <QPair>
#include <QString>

class SettingsStore;

namespace MtSpoken {

// The sharer of tile `id` (a camera tile's id and "|screen"): the name of the camera tile among
// `tiles` (id and name each), else `name` without a trailing " (screen)"; "A participant" when empty.
QString shareName(const QString &id, const QString &name, const QList<QPair<QString, QString>> &tiles);
// Clap, thumbs up and raised hand in the tone of the setting "general.skinTone" (1 to 5).
QString toned(const QString &emoji, const SettingsStore &settings);

} // namespace MtSpoken
