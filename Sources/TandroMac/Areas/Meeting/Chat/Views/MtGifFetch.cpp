/*
 * Turns a GIF address into a list of frames the chat can draw. load() checks the address,
 * downloads it under a byte cap, and hands the bytes to decode() on a pool thread, then resumes
 * with the result. decode() works only on its arguments, which is what lets it run off the main
 * thread. Each failure comes back as an MtGifFailure value, and no partial list is returned once a
 * cap is passed.
 */
#include "MtGifFetch.h"

#include "Api.h"
#include "MtChatRich.h"
#include "TdxCappedGet.h"

#include <QBuffer>
#include <QCoroFuture>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace MtGifFetch {

bool allowed(const QUrl &url)
{
    return url.isValid() && MtChatRich::gifUrl(url.toString(QUrl::FullyEncoded)).has_value();
}

std::expected<MtGifFrames, MtGifFailure> decode(const QByteArray &bytes, QSize fit, const Caps &caps)
{
    if (bytes.size() > caps.bytes)
        return std::unexpected(MtGifFailure::TooLarge);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "gif");
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return std::unexpected(MtGifFailure::NotAGif);
    const QSize canvas = reader.size();
    if (!canvas.isValid() || canvas.isEmpty())
        return std::unexpected(MtGifFailure::NotAGif);
    // Widened before multiplying, because 65535 x 65535 does not fit in an int.
    const qint64 framePixels = qint64(canvas.width()) * canvas.height();
    if (framePixels > caps.framePixels)
        return std::unexpected(MtGifFailure::TooManyPixels);
    MtGifFrames out;
    qint64 total = 0;
    QImage frame;
    while (reader.read(&frame)) {
        // Tested after a successful read, so exactly caps.frames frames pass and one more fails
        // the whole GIF.
        if (out.frames.size() == caps.frames)
            return std::unexpected(MtGifFailure::TooManyFrames);
        // A frame larger than the canvas it claimed costs what it is.
        total += std::max(framePixels, qint64(frame.width()) * frame.height());
        // Counted before scaling, as decoding has already cost the full size. At 2048 x 2048 a
        // frame is 4,194,304 pixels, so 28 frames stay under the default total of 120,000,000 and
        // the 29th goes over.
        if (qint64(frame.width()) * frame.height() > caps.framePixels || total > caps.totalPixels)
            return std::unexpected(MtGifFailure::TooManyPixels);
        // Only shrinks, keeping proportions: 880 x 330 into 440 x 330 becomes 440 x 165.
        if (fit.isValid() && (frame.width() > fit.width() || frame.height() > fit.height()))
            frame = frame.scaled(fit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        const int delay = reader.nextImageDelay();
        out.frames.append(frame.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        // A delay of 0 or 10 becomes 100, while 20 is kept.
        out.delays.append(delay < kMinDelayMs ? kSlowDelayMs : delay);
    }
    // A read error after the first frame merely ends the loop, and the frames before it are still
    // returned.
    if (out.frames.isEmpty())
        return std::unexpected(MtGifFailure::NotAGif);
    return out;
}

QCoro::Task<std::expected<MtGifFrames, MtGifFailure>> load(QUrl url, QSize fit)
{
    if (!allowed(url))
        co_return std::unexpected(MtGifFailure::NotAllowed);
    QNetworkRequest request(url);
    request.setTransferTimeout(int(Api::timeout().count()));
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::AuthenticationReuseAttribute, QNetworkRequest::Manual);
    // Created on the first load, then shared by later ones and kept for the life of the process.
    static QNetworkAccessManager *network = new QNetworkAccessManager;
    const TdxCappedBody got = co_await tdxCappedGet(*network, request, kMaxBytes);
    if (got.outcome == TdxCappedBody::Outcome::TooLarge)
        co_return std::unexpected(MtGifFailure::TooLarge);
    if (got.outcome != TdxCappedBody::Outcome::Ok || got.status != 200)
        co_return std::unexpected(MtGifFailure::Unreachable);
    using Outcome = std::expected<MtGifFrames, MtGifFailure>;
    // The worker holds its own reference, so the promise outlives this coroutine if that is
    // destroyed first.
    auto promise = std::make_shared<QPromise<Outcome>>();
    QFuture<Outcome> decoded = promise->future();
    const QByteArray bytes = got.body;
    QThreadPool::globalInstance()->start([promise, bytes, fit] {
        promise->start();
        promise->addResult(decode(bytes, fit));
        promise->finish();
    });
    const Outcome outcome = co_await decoded;
    co_return outcome;
}

} // namespace MtGifFetch
