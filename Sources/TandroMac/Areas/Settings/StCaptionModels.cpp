/*
 * Turns the state of the model store into the text, buttons and actions of one speech model. The
 * queries for the card each take a fresh snapshot() of the store and decide from that, so nothing
 * is cached here and the caller must ask again after the store changes. press() and remove() pass
 * the user's action back to the store.
 */
#include "StCaptionModels.h"

#include "CcModelStore.h"

StCaptionModels::StCaptionModels(CcModelStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
{
}

StCaptionModels *StCaptionModels::create(QQmlEngine *, QJSEngine *)
{
    return new StCaptionModels(CcModelStore::shared());
}

QStringList StCaptionModels::labels()
{
    QStringList out;
    for (const CcModelInfo &m : CcModelStore::catalogue())
        out.append(m.label);
    return out;
}

int StCaptionModels::index(const QString &id)
{
    const auto models = CcModelStore::catalogue();
    for (int i = 0; i < models.size(); ++i)
        if (models.at(i).id == id)
            return i;
    return 0;
}

QString StCaptionModels::id(int index)
{
    const auto models = CcModelStore::catalogue();
    return index >= 0 && index < models.size() ? models.at(index).id : QString();
}

// Without models the snapshot keeps its defaults. At most one of downloading and verifying is set,
// and only for the model the store is working on.
StCaptionModelSnapshot StCaptionModels::snapshot(const CcModelStore &store, int index)
{
    StCaptionModelSnapshot s;
    const auto &models = store.models();
    if (models.isEmpty())
        return s;
    // An index outside the list reads as model 0, the same fallback index() uses for an unknown
    // id.
    const int i = index >= 0 && index < models.size() ? index : 0;
    s.total = models.at(i).bytes;
    s.onDisk = store.modelOnDisk(i);
    const bool running = store.downloadingModel() == i;
    s.verifying = running && store.verifying();
    s.downloading = running && !store.verifying();
    s.downloadError = store.downloadErrorModel() == i ? store.downloadError() : QString();
    // With no download running, the size of the file already fetched tells how far an earlier one
    // got; for a finished model, have stays 0.
    if (!s.onDisk)
        s.have = running ? store.have() : CcModelStore::fileSize(store.modelPath(i, true));
    s.have = std::max<qint64>(0, s.have);
    return s;
}

// The order of the tests matters: running work hides an old error, and an error hides the paused
// percentage.
QString StCaptionModels::line(const StCaptionModelSnapshot &s)
{
    // Adding half of 1048576 rounds to the nearest megabyte, so 1572864 bytes show as 2 MB.
    const QString size = QString::number((s.total + 524288) / 1048576) + QStringLiteral(" MB");
    if (s.verifying)
        return QStringLiteral("Checking the downloaded speech model\u2026");
    if (s.downloading)
        return QStringLiteral("Downloading the speech model: %1% of %2")
            .arg(s.total >= 1 ? s.have * 100 / s.total : 0)
            .arg(size);
    if (!s.downloadError.isEmpty())
        return s.downloadError;
    if (s.onDisk)
        return QStringLiteral("On this computer (%1).").arg(size);
    if (s.have < 1)
        return QStringLiteral("Not on this computer yet (%1, downloaded once).").arg(size);
    // With 30 of 120 bytes this gives 25%; the lower bound of 1 prevents a division by zero when
    // the total is unknown.
    return QStringLiteral("Download paused at %1% of %2.").arg(s.have * 100 / std::max<qint64>(s.total, 1)).arg(size);
}

QString StCaptionModels::lineFor(int index) const
{
    return line(snapshot(m_store, index));
}

QString StCaptionModels::mainButton(int index) const
{
    const auto s = snapshot(m_store, index);
    if (s.downloading)
        return QStringLiteral("Cancel download");
    return s.have < 1 || s.onDisk ? QStringLiteral("Download") : QStringLiteral("Continue download");
}

// Hidden while verifying as well, because downloading is false then and press() would call
// download().
bool StCaptionModels::showMain(int index) const
{
    const auto s = snapshot(m_store, index);
    return !s.onDisk && !s.verifying;
}

bool StCaptionModels::showDelete(int index) const
{
    const auto s = snapshot(m_store, index);
    return (s.onDisk || s.have > 0) && !s.downloading && !s.verifying;
}

void StCaptionModels::press(int index)
{
    if (snapshot(m_store, index).downloading)
        m_store.stop();
    else
        m_store.download(index);
}

void StCaptionModels::remove(int index)
{
    m_store.removeModel(index);
}
