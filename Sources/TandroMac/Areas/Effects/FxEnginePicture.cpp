// The still picture behind the person: built-in pictures are drawn and files decoded on the
// engine's worker; the result is installed on the engine's thread unless a newer choice came.
#include "FxEngine.h"

#include "FxLib.h"
#include "FxPicture.h"
#include "MtBgLibrary.h"
#include "CameraSettings.h"
#include "SettingsStore.h"
#include "TdxLog.h"

namespace {

bool isBuiltin(const QString &key)
{
    return key.startsWith(QLatin1String("builtin:"));
}

bool isLibrary(const QString &key)
{
    return key.startsWith(QLatin1String("lib:"));
}

// A built-in picture, drawn at the size the camera path scales from.
std::expected<QImage, QString> drawBuiltin(const QString &key)
{
    // An unknown key and a picture that cannot be drawn both end in an error without a sentence,
    // because pictureLoaded() words its own log line for built-in keys.
    const int index = tdx_fx_find(7, key.toUtf8().constData());
    const QImage picture = index >= 0 ? FxCatalog::thumb(FxKind::builtinBg, index, 0, 1280, 720) : QImage();
    if (picture.isNull())
        return std::unexpected(QString());
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Sorts a key by its prefix and starts its preparation unless it is settled or under way. The
// picture itself changes only in pictureLoaded(), so the old one keeps showing meanwhile.
void FxEngine::usePicture(const QString &key)
{
    {
        std::lock_guard guard(m_lock);
        // Asking again for the key in preparation must keep its ticket, or repeated calls would
        // keep discarding the work.
        if (key == m_loadingKey)
            return;
        // A refused key is not tried again until a picture loads or another key is refused.
        if (key == m_pictureKey || key == m_refusedKey) {
            // Back to a settled key: whatever is still being prepared is no longer wanted.
            if (!m_loadingKey.isEmpty()) {
                m_loadingKey.clear();
                // Example: B is loading with ticket 5 and the choice returns to A, which is shown;
                // the ticket becomes 6, so B's result is dropped on arrival.
                ++m_pictureTicket;
            }
            return;
        }
    }
    auto refuseUnknown = [this, &key] {
        {
            std::lock_guard guard(m_lock);
            m_refusedKey = key;
            m_loadingKey.clear();
            ++m_pictureTicket;
        }
        TdxLog::line(QStringLiteral("effects: unknown effect ") + key + QStringLiteral(" - ignored"));
    };
    if (isBuiltin(key)) {
        if (tdx_fx_find(7, key.toUtf8().constData()) < 0)
            return refuseUnknown();
        loadPicture(key, QString());
    } else if (isLibrary(key)) {
        const auto entry = MtBgLibrary::find(key);
        if (!entry)
            return refuseUnknown();
        if (!MtBgLibrary::picturePresent(*entry)) {
            {
                std::lock_guard guard(m_lock);
                // An older choice still in preparation must not be installed while the download
                // runs.
                if (!m_loadingKey.isEmpty()) {
                    m_loadingKey.clear();
                    ++m_pictureTicket;
                }
            }
            // The current picture shows until this one has arrived.
            if (m_fetchingKey != key)
                fetchLibraryPicture(*entry, key);
            return;
        }
        loadPicture(key, MtBgLibrary::fileFor(key, false));
    } else {
        // Any other key is itself the path of a picture file.
        loadPicture(key, key);
    }
}

void FxEngine::loadPicture(const QString &key, const QString &path)
{
    quint64 ticket = 0;
    {
        std::lock_guard guard(m_lock);
        m_loadingKey = key;
        ticket = ++m_pictureTicket;
    }
    // Queued work for older choices would only be dropped on arrival.
    m_loader.clear();
    // An empty path means a built-in picture. clear() cannot stop a job that is already running,
    // so the ticket it carries decides later whether its result counts.
    m_loader.start([this, ticket, key, path] {
        const std::expected<QImage, QString> result = path.isEmpty() ? drawBuiltin(key) : FxPicture::load(path);
        QMetaObject::invokeMethod(
            this, [this, ticket, key, result] { pictureLoaded(ticket, key, result); }, Qt::QueuedConnection);
    });
}

void FxEngine::pictureLoaded(quint64 ticket, const QString &key, const std::expected<QImage, QString> &result)
{
    {
        std::lock_guard guard(m_lock);
        if (ticket != m_pictureTicket)
            return;
        m_loadingKey.clear();
        if (result) {
            m_refusedKey.clear();
            m_pictureKey = key;
            m_picture = *result;
            ++m_pictureSeq;
            return;
        }
        // The last good picture and its key stay in place; the refusal stops usePicture() from
        // decoding the same bad file at every call.
        m_refusedKey = key;
    }
    if (isBuiltin(key)) {
        TdxLog::line(QStringLiteral("effects: unknown effect ") + key + QStringLiteral(" - ignored"));
    } else if (isLibrary(key)) {
        TdxLog::line(QStringLiteral("effects: library background ") + key + QStringLiteral(" - ") + result.error());
        pictureFailed(key);
    } else {
        // The settings would otherwise name a picture the camera does not show.
        TdxLog::line(QStringLiteral("effects: the background picture could not be read - None"));
        raise(result.error());
        pictureFailed(key);
    }
}

// Entry and key are taken by value, since the coroutine outlives the caller's references once it
// suspends.
QCoro::Task<void> FxEngine::fetchLibraryPicture(MtBgEntry entry, QString key)
{
    m_fetchingKey = key;
    const bool ok = co_await MtBgLibrary::fetchOne(entry);
    m_fetchingKey.clear();
    // The choice may have changed during the download, so the settings are read afresh; a result
    // nobody wants now ends here without a log line or a refusal.
    SettingsStore &s = m_settings;
    const CameraSettings camera = CameraSettings::read(s);
    const bool stillWanted = camera.bgMode == 2 && camera.bgImage == key;
    if (!stillWanted)
        co_return;
    if (ok) {
        usePicture(key);
        co_return;
    }
    {
        std::lock_guard guard(m_lock);
        m_refusedKey = key;
    }
    TdxLog::line(QStringLiteral("effects: library background ") + key + QStringLiteral(" could not be fetched"));
    pictureFailed(key);
}

// Sets the background to none, but only while the settings still name the failed key, so a late
// failure cannot undo a newer choice.
void FxEngine::pictureFailed(const QString &key)
{
    SettingsStore &s = m_settings;
    const CameraSettings camera = CameraSettings::read(s);
    if (camera.bgMode == 2 && camera.bgImage == key)
        MtBgLibrary::chooseBackground(s, 0, QString());
}
