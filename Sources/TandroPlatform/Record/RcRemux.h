#pragma once
// Copies the compressed streams of a recording into a new MP4 or M4A without decoding them,
// and reads what a recording holds. Runs on the caller's thread; stop and progress may be used
// from another.

#include <QString>

#include <atomic>
#include <optional>

namespace RcRemux {

struct Probe
{
    bool readable = false;
    bool video = false;
    bool audio = false;
    std::optional<double> seconds; // none when the length is unknown
};
Probe probe(const QString &path);

struct Control
{
    std::atomic<bool> stop{false};
    std::atomic<int> permille{0};
};

enum class Outcome { Done, Stopped, Failed };
// Writes the video and the sound (video false: only the sound) of `from` into `to`. A file that
// is not finished is removed. `code` receives the failure's GStreamer error code.
Outcome copy(const QString &from, const QString &to, bool video, bool audio, Control &control, int *code = nullptr);

} // namespace RcRemux
