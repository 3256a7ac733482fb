#pragma once
// Loads a GIF for the chat: only an address on the GIF service's media hosts (or the stand-in's
// own) is fetched, never one a peer made up, so a message cannot make the viewer call a host
// of the sender's choosing. The answer and its decoding are bounded: bytes, frames and pixels.
// Main thread; the decoding runs on a worker.

#include <QCoroTask>
#include <QImage>
#include <QList>
#include <QSize>
#include <QUrl>

#include <expected>

struct MtGifFrames
{
    QList<QImage> frames;
    // Milliseconds each frame stays.
    QList<int> delays;
};

enum class MtGifFailure { NotAllowed, Unreachable, TooLarge, NotAGif, TooManyFrames, TooManyPixels };

namespace MtGifFetch {

inline constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
inline constexpr int kMaxFrames = 200;
// Of one frame's canvas, and of all frames together (what decoding costs).
inline constexpr qint64 kMaxFramePixels = 2048LL * 2048;
inline constexpr qint64 kMaxTotalPixels = 120LL * 1000 * 1000;
// A frame shown for less than this (or for 0) is shown this long, as browsers do.
inline constexpr int kMinDelayMs = 20;
inline constexpr int kSlowDelayMs = 100;

// The address may be fetched: the same rule that lets a chat line show as a GIF.
bool allowed(const QUrl &url);
struct Caps
{
    qint64 bytes = kMaxBytes;
    int frames = kMaxFrames;
    qint64 framePixels = kMaxFramePixels;
    qint64 totalPixels = kMaxTotalPixels;
};

// The frames of `bytes`, each scaled down to fit `fit` (when valid); a failure past any cap.
std::expected<MtGifFrames, MtGifFailure> decode(const QByteArray &bytes, QSize fit, const Caps &caps = {});
// Fetches (no credentials, no redirect) and decodes on a worker.
QCoro::Task<std::expected<MtGifFrames, MtGifFailure>> load(QUrl url, QSize fit);

} // namespace MtGifFetch
