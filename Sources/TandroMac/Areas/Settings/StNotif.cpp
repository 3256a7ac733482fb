/*
 * Translates between the text stored in the notification settings and the lists, counts and
 * choices the page works with. No parsed copy is kept: reads parse the setting afresh with split,
 * and writes join the whole value again. An exception is stored as kind:id=mode, with semicolons
 * between entries; contacts and keywords are separated by commas.
 */
#include "StNotif.h"

#include "NotifySettings.h"
#include "SettingsStore.h"

#include <algorithm>

StNotif *StNotif::create(QQmlEngine *, QJSEngine *)
{
    // Made anew for the engine that asks, which then owns it; the lasting state is in the shared
    // settings.
    return new StNotif(SettingsStore::shared());
}

QStringList StNotif::split(const QString &text, const QString &separator)
{
    QStringList out;
    for (const QString &piece : text.split(separator)) {
        const QString t = piece.trimmed();
        if (!t.isEmpty())
            out.append(t);
    }
    return out;
}

QStringList StNotif::halfHours()
{
    QStringList out;
    for (int i = 0; i < 48; ++i) {
        // i = 0 gives hour 0, shown as 12:00 AM; i = 25 gives 12 % 12 = 0, shown as 12:30 PM; i =
        // 47 gives 11:30 PM.
        int h = (i / 2) % 12;
        if (h == 0)
            h = 12;
        out.append(QString::asprintf("%02d:%02d %s", h, i % 2 ? 30 : 0, i < 24 ? "AM" : "PM"));
    }
    return out;
}

QStringList StNotif::leadItems()
{
    // Must keep the order and length of leadMinutes, since an index into one is used for the
    // other.
    return {"At time of event", "1 minute before",   "2 minutes before",
            "5 minutes before", "10 minutes before", "15 minutes before"};
}

QList<int> StNotif::leadMinutes()
{
    return {0, 1, 2, 5, 10, 15};
}

int StNotif::leadIndex(int minutes)
{
    const int i = int(leadMinutes().indexOf(minutes));
    // Minutes that are not in the list, such as 7, select index 3, "5 minutes before".
    return i >= 0 ? i : 3;
}

void StNotif::chooseLead(int index)
{
    if (index >= 0 && index < leadMinutes().size())
        m_settings.set(NotifySettings::kUpcomingMin, QJsonValue(leadMinutes().at(index)));
}

QMap<QString, int> StNotif::exceptions(const SettingsStore &settings)
{
    QMap<QString, int> map;
    const QString stored = NotifySettings::read(settings).chatExceptions;
    for (const QString &entry : split(stored, QStringLiteral(";"))) {
        // The last equals sign is the divider, so an id may contain one: 1:a=b=2 gives the key
        // 1:a=b and mode 2. An entry without a sign or without a key is skipped.
        const qsizetype eq = entry.lastIndexOf(u'=');
        if (eq <= 0)
            continue;
        bool ok = false;
        const int mode = entry.mid(eq + 1).toInt(&ok);
        if (!ok || (mode != 1 && mode != 2))
            continue;
        // When a key is stored twice, the later entry wins.
        map.insert(entry.left(eq), mode);
    }
    return map;
}

void StNotif::setException(SettingsStore &settings, int kind, const QString &id, int mode)
{
    QMap<QString, int> map = exceptions(settings);
    const QString key = QString::number(kind) + u':' + id;
    // A mode other than 1 or 2 removes the exception.
    if (mode == 1 || mode == 2)
        map.insert(key, mode);
    else
        map.remove(key);
    // The text is rebuilt from the map, so entries come out sorted by key and those that
    // exceptions() skipped are not written back.
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + u'=' + QString::number(it.value()));
    settings.set(NotifySettings::kChatExceptions, QJsonValue(entries.join(u';')));
}

void StNotif::setContact(SettingsStore &settings, const QString &id, bool on)
{
    QStringList list =
        split(NotifySettings::read(settings).chatContacts, QStringLiteral(","));
    // Removing first keeps an id from being listed twice; adding it again moves it to the end.
    list.removeAll(id);
    if (on)
        list.append(id);
    settings.set(NotifySettings::kChatContacts, QJsonValue(list.join(u',')));
}

int StNotif::keywordCount() const
{
    return int(split(keywords(), QStringLiteral(",")).size());
}

int StNotif::contactCount() const
{
    return int(
        split(NotifySettings::read(m_settings).chatContacts, QStringLiteral(",")).size());
}

QString StNotif::keywords() const
{
    return NotifySettings::read(m_settings).chatKeywords;
}

QString StNotif::saveKeywords(const QString &text)
{
    // " a,,b " is stored as "a, b". Since split trims, reading that back gives the same two
    // keywords.
    const QString joined = split(text, QStringLiteral(",")).join(QStringLiteral(", "));
    m_settings.set(NotifySettings::kChatKeywords, QJsonValue(joined));
    return joined;
}
