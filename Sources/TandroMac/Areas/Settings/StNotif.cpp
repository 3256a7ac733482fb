#include "StNotif.h"

#include "SettingsStore.h"

#include <algorithm>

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
        int h = (i / 2) % 12;
        if (h == 0)
            h = 12;
        out.append(QString::asprintf("%02d:%02d %s", h, i % 2 ? 30 : 0, i < 24 ? "AM" : "PM"));
    }
    return out;
}

QStringList StNotif::leadItems()
{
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
    return i >= 0 ? i : 3;
}

void StNotif::chooseLead(int index)
{
    if (index >= 0 && index < leadMinutes().size())
        SettingsStore::shared().set(QStringLiteral("notifications.upcomingMin"), QJsonValue(leadMinutes().at(index)));
}

int StNotif::hourIndex(const QString &key, int fallback)
{
    return int(std::clamp<qint64>(SettingsStore::shared().intValue(key, fallback), 0, 47));
}

QMap<QString, int> StNotif::exceptions()
{
    QMap<QString, int> map;
    const QString stored = SettingsStore::shared().stringValue(QStringLiteral("notifications.chatExceptions"), {});
    for (const QString &entry : split(stored, QStringLiteral(";"))) {
        const qsizetype eq = entry.lastIndexOf(u'=');
        if (eq <= 0)
            continue;
        bool ok = false;
        const int mode = entry.mid(eq + 1).toInt(&ok);
        if (!ok || (mode != 1 && mode != 2))
            continue;
        map.insert(entry.left(eq), mode);
    }
    return map;
}

void StNotif::setException(int kind, const QString &id, int mode)
{
    QMap<QString, int> map = exceptions();
    const QString key = QString::number(kind) + u':' + id;
    if (mode == 1 || mode == 2)
        map.insert(key, mode);
    else
        map.remove(key);
    QStringList entries;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        entries.append(it.key() + u'=' + QString::number(it.value()));
    SettingsStore::shared().set(QStringLiteral("notifications.chatExceptions"), QJsonValue(entries.join(u';')));
}

void StNotif::setContact(const QString &id, bool on)
{
    QStringList list = split(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatContacts"), {}),
                             QStringLiteral(","));
    list.removeAll(id);
    if (on)
        list.append(id);
    SettingsStore::shared().set(QStringLiteral("notifications.chatContacts"), QJsonValue(list.join(u',')));
}

int StNotif::keywordCount()
{
    return int(split(keywords(), QStringLiteral(",")).size());
}

int StNotif::contactCount()
{
    return int(split(SettingsStore::shared().stringValue(QStringLiteral("notifications.chatContacts"), {}),
                     QStringLiteral(","))
                   .size());
}

QString StNotif::keywords()
{
    return SettingsStore::shared().stringValue(QStringLiteral("notifications.chatKeywords"), {});
}

QString StNotif::saveKeywords(const QString &text)
{
    const QString joined = split(text, QStringLiteral(",")).join(QStringLiteral(", "));
    SettingsStore::shared().set(QStringLiteral("notifications.chatKeywords"), QJsonValue(joined));
    return joined;
}
