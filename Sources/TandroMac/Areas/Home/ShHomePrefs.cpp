/*
 * Reads and writes the two JSON files and carries the device values over into the settings. Every
 * save here is a read, a change of the owned keys and a write of the whole object, which is how
 * foreign keys survive. The settings store becomes the source for the moved values, and
 * mirrorStartWithVideo copies one of them back to the device file.
 */
#include "ShHomePrefs.h"

#include "HomeSettings.h"

#include "MeetingIdText.h"
#include "SettingsStore.h"
#include "ShMeetingText.h"
#include "TdxPaths.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

#include <cmath>
#include <limits>

namespace {

const QString kPresence = QStringLiteral("presence");
const QString kNotesSeen = QStringLiteral("notesSeen");
const QString kAgendaDocked = QStringLiteral("agendaDocked");

// Any JSON number, by its integer part; 0 for anything else.
int integerPart(const QJsonValue &v)
{
    if (!v.isDouble())
        return 0;
    const double d = std::trunc(v.toDouble());
    // The range is tested while the value is still a double, since casting one that doesn't fit an
    // int is undefined. So 2.9 gives 2, but 1e12 gives 0.
    if (!std::isfinite(d) || d < std::numeric_limits<int>::min() || d > std::numeric_limits<int>::max())
        return 0;
    return int(d);
}

} // namespace

QJsonObject ShHomePrefs::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    return doc.isObject() ? doc.object() : QJsonObject();
}

void ShHomePrefs::write(const QString &path, const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so the text comes out sorted.
    TdxPaths::ensureDir(QFileInfo(path).absolutePath());
    // Data goes to a temporary file that takes the old one's place only at commit, so a failed
    // write leaves the previous content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Indented));
    file.commit();
}

ShHomePrefs::Home ShHomePrefs::readHome(const QJsonObject &home)
{
    Home h;
    h.presence = integerPart(home.value(kPresence));
    h.notesSeen = home.value(kNotesSeen).toBool(false);
    h.agendaDocked = home.value(kAgendaDocked).toBool(false);
    return h;
}

void ShHomePrefs::saveHome(const QString &path, const Home &values)
{
    // Read again right before saving, to pick up keys others have written since the last load.
    QJsonObject home = read(path);
    home.insert(kPresence, values.presence);
    home.insert(kNotesSeen, values.notesSeen);
    home.insert(kAgendaDocked, values.agendaDocked);
    write(path, home);
}

void ShHomePrefs::migrateDevices(SettingsStore &settings, const QString &devicesPath)
{
    if (HomeSettings::read(settings).devicesMoved)
        return;
    const QJsonObject devices = read(devicesPath);
    const QJsonValue video = devices.value(HomeSettings::kStartWithVideo);
    // A missing or mistyped value is passed over, leaving the setting as it is; the same holds for
    // the values below.
    if (video.isBool())
        settings.set(HomeSettings::kStartWithVideo, video);
    const QJsonValue pmi = devices.value(HomeSettings::kUsePmi);
    if (pmi.isBool())
        settings.set(HomeSettings::kUsePmi, pmi);
    const QJsonValue recent = devices.value(HomeSettings::kRecentIds);
    if (recent.isArray()) {
        QStringList ids;
        for (const QJsonValue &v : recent.toArray()) {
            if (v.isString())
                ids.append(v.toString());
        }
        // Joined with the comma that parseRecentIds splits at; an empty list leaves the setting
        // untouched.
        if (!ids.isEmpty())
            settings.set(HomeSettings::kRecentIds, QJsonValue(ids.join(u',')));
    }
    // Set last, so a move cut short before this runs again. It is also set when the file had
    // nothing to give, which ends the move for good.
    settings.set(HomeSettings::kDevicesMoved, QJsonValue(true));
}

void ShHomePrefs::mirrorStartWithVideo(const QString &devicesPath, bool startWithVideo)
{
    QJsonObject devices = read(devicesPath);
    const QJsonValue stored = devices.value(HomeSettings::kStartWithVideo);
    // The type is tested too, because toBool() gives false for a missing key and would pass it off
    // as a stored false.
    if (stored.isBool() && stored.toBool() == startWithVideo)
        return;
    devices.insert(HomeSettings::kStartWithVideo, startWithVideo);
    write(devicesPath, devices);
}

QStringList ShHomePrefs::parseRecentIds(const QString &setting)
{
    QStringList out;
    for (const QString &piece : setting.split(u',', Qt::SkipEmptyParts)) {
        // Repeats are compared after the reduction, so "123 456 7890" and "1234567890" count as
        // one ID, and the first keeps its place.
        const QString digits = MeetingIdText::digitsOf(piece);
        if (!digits.isEmpty() && !out.contains(digits))
            out.append(digits);
    }
    return out;
}
