// libFuzzer target for settings.json, which the user, an older or newer version or a damaged disk
// may have written. Besides crashes and sanitizer reports it traps when a typed read of any key
// gives a number that is not finite.

#include "SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Removed with the folder when the run ends.
    static const QTemporaryDir dir(QDir::tempPath() + QStringLiteral("/tandro-fuzz-settings-XXXXXX"));
    static const QString path = dir.filePath(QStringLiteral("settings.json"));
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            std::abort();
        file.write(reinterpret_cast<const char *>(data), qint64(size));
    }
    SettingsStore store(path);
    QStringList keys = {QStringLiteral("meeting.mic"), QStringLiteral("")};
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (doc.isObject())
        keys += doc.object().keys();
    for (const QString &key : keys) {
        store.boolValue(key, true);
        store.intValue(key, 7);
        if (!std::isfinite(store.doubleValue(key, 0.5)))
            std::abort();
        store.stringValue(key, QStringLiteral("x"));
    }
    return 0;
}
