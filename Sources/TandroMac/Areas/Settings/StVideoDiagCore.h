#pragma once
// What a video diagnostic leaves on disk that is plain text: the folder stamp, the JSON
// encoders of meta.json and the effect settings at the start of a recording. Stateless.

#include <QDateTime>
#include <QString>
#include <QStringList>

class SettingsStore;

namespace StVideoDiagCore {

// "2026-12-27 21.30.05" in local time.
QString folderStamp(const QDateTime &when);
// A JSON string literal; only control characters, quotes and backslashes are escaped.
QString jsonString(const QString &text);
// Fixed-point with `decimals`, trailing zeros dropped, "null" when not finite.
QString jsonNum(double value, int decimals);
QString stringArray(const QStringList &items);

} // namespace StVideoDiagCore

// The effect settings a recording was made with, as the frame processor reads them.
struct StVideoDiagEffects
{
    int bgMode = 0;
    bool portrait = false;
    int lowMode = 0;
    int lowLevel = 50;
    int touchUp = 0;
    int filter = 0;
    bool autoFrame = false;
    bool sendHalf = false;
    int rotation = 0;

    static StVideoDiagEffects current(const SettingsStore &s);
    // The effect members of a frame record, from "bg_mode" to "rotation".
    QString json() const;
};
