/*
 * Turns a live meeting into the sound and pictures of a recording, on three threads. Audio
 * renderers fill two RcSoundQueue objects, which soundLoop() drains, mixes and appends to the
 * writer. On the main thread videoTick() chooses the share, board and speaker, attaches an
 * RcFrameTap to the tracks it needs and hands the scene to RcComposeWorker, which draws and
 * appends frames at its own rate. The queues also time the last voice on each side, which helps
 * choose the speaker. stop() must join both threads before the writer goes away.
 */
#include "RcTap.h"

#include "AudioDeviceManager.h"
#include "LocalParticipant.h"
#include "MeetingJoin.h"
#include "PgWbMeeting.h"
#include "PgWbRender.h"
#include "PgWbStore.h"
#include "RcFolders.h"
#include "RcWriter.h"
#include "RemoteParticipant.h"
#include "RoomClient.h"
#include "TdxRoles.h"
#include "TrackPublication.h"
#include "VideoTrack.h"
#include "tdx_rc_core.h"
#include "tdx_rc_media.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTransform>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

using namespace tandro::room;

namespace {

// The steady clock never jumps with the wall clock, so differences between two readings can be
// trusted as ages; a single reading has no meaning as a date.
int64_t uptimeMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

constexpr size_t kMaxHeld = 24000;

// The pointer is owned by the caller's list and is good only as long as that list or another owner
// keeps the participant.
Participant *remoteNamed(const std::vector<std::shared_ptr<RemoteParticipant>> &remotes, const QString &identity)
{
    for (const auto &r : remotes)
        if (r && r->identity() == identity)
            return r.get();
    return nullptr;
}
constexpr int kW = 1280, kH = 720;

} // namespace

// One of the two sound streams: mono at 48 kHz, full scale 1.0, at most half a second held.
class RcSoundQueue : public AudioRenderer
{
public:
    explicit RcSoundQueue(float voiceBelow)
        : m_voiceBelow(voiceBelow)
    {
    }

    // Averages the channels to mono, resamples, then queues the block. A channel without data
    // counts as silence but still divides: 16384 on one side of a stereo block and nothing on the
    // other gives 16384 / 65536 = 0.25.
    void render(const AudioBuffer &buffer) override
    {
        const int n = buffer.frames;
        if (n <= 0 || buffer.channels <= 0)
            return;
        std::vector<float> mono(size_t(n), 0.0f);
        for (int c = 0; c < buffer.channels; ++c)
            if (const float *ch = buffer.channel(c))
                for (int i = 0; i < n; ++i)
                    mono[size_t(i)] += ch[i];
        // The room's blocks are in 16-bit scale.
        const float scale = 1.0f / (32768.0f * float(buffer.channels));
        for (float &v : mono)
            v *= scale;
        // Room for the resampled block plus one sample for rounding: 441 frames at 44100 Hz need
        // 480, so 481 are reserved. The max keeps a zero rate from dividing by zero.
        std::vector<float> at48(size_t(n) * 48000 / size_t(std::max(buffer.sampleRate, 1)) + 1);
        const int32_t m = tdx_rc_resample(mono.data(), n, buffer.sampleRate, at48.data(), int32_t(at48.size()));
        if (m <= 0)
            return;
        const float level = tdx_rc_dbfs(at48.data(), m);
        // Taken only after the mixing and resampling, so the sound thread is not kept waiting for
        // them.
        std::lock_guard lock(m_lock);
        if (level > m_voiceBelow)
            m_lastVoiceMs = uptimeMs();
        m_samples.insert(m_samples.end(), at48.begin(), at48.begin() + m);
        // The oldest samples go first, so a reader that falls behind loses old sound instead of
        // letting the delay grow.
        if (m_samples.size() > kMaxHeld)
            m_samples.erase(m_samples.begin(), m_samples.end() - kMaxHeld);
    }

    void reset()
    {
        std::lock_guard lock(m_lock);
        m_samples.clear();
        // Zero stands for no voice heard yet; otherwise a restart would carry over the voice time
        // of the previous run.
        m_lastVoiceMs = 0;
    }
    // Moves up to count samples out.
    std::vector<float> take(size_t count)
    {
        // May return fewer samples than asked for, or none; the caller passes the real sizes on to
        // the mixer.
        std::lock_guard lock(m_lock);
        const size_t n = std::min(count, m_samples.size());
        std::vector<float> out(m_samples.begin(), m_samples.begin() + long(n));
        m_samples.erase(m_samples.begin(), m_samples.begin() + long(n));
        return out;
    }
    int64_t lastVoiceMs() const
    {
        std::lock_guard lock(m_lock);
        return m_lastVoiceMs;
    }

private:
    mutable std::mutex m_lock;
    std::vector<float> m_samples;
    // Level in dBFS that a whole block must exceed to count as voice.
    const float m_voiceBelow;
    int64_t m_lastVoiceMs = 0;
};

// The latest frame of one track.
class RcFrameTap : public VideoRenderer
{
public:
    // Keeps a reference to the buffer and copies no pixels, so the delivering thread is held up
    // only briefly. A frame without a buffer leaves the previous one, and its age, in place.
    void renderFrame(const VideoFrame &frame) override
    {
        if (!frame.buffer)
            return;
        std::lock_guard lock(m_lock);
        m_frame = frame.buffer;
        m_turn = int(frame.rotation);
        m_at = uptimeMs();
    }
    bool adaptiveStreamEnabled() const override { return true; }
    VideoDimensions wantedSize() const override { return {kW, kH}; }

    // The frame upright as RGBA, or empty when there is none or it is 3 s old (a stalled track).
    // A frame far bigger than the box it goes into is converted at a whole fraction of its size
    // that still covers the box; a frame already converted is not converted again.
    QImage image(int boxW, int boxH)
    {
        std::shared_ptr<const VideoBuffer> buf;
        int turn = 0;
        {
            // The lock covers just the pick-up. The conversion below runs without it, and buf
            // keeps the pixels alive even if a newer frame arrives meanwhile.
            std::lock_guard lock(m_lock);
            if (!m_frame || uptimeMs() - m_at >= 3000)
                return {};
            buf = m_frame;
            turn = m_turn;
        }
        // The buffer is still unturned here, so for a quarter turn the box is compared on its
        // side.
        if (turn == 90 || turn == 270)
            std::swap(boxW, boxH);
        // The smaller ratio wins so that both sides still cover the box: 3840x2160 into 1280x720
        // gives 3, while 1920x1080 gives 1 and stays at full size.
        const int step = std::max(1, std::min(buf->width() / std::max(boxW, 1), buf->height() / std::max(boxH, 1)));
        // Comparing pointers is sound because m_converted holds the old buffer, so its address
        // cannot be reused. Handing back the same QImage also keeps its cacheKey, by which
        // compose() recognises an unchanged share.
        if (buf != m_converted || turn != m_convertedTurn || step != m_convertedStep) {
            m_image = RcTap::upright(pixels(*buf, step), turn);
            m_converted = buf;
            m_convertedTurn = turn;
            m_convertedStep = step;
        }
        return m_image;
    }

private:
    // The picture at 1/step of its size, each pixel the average of its step x step block.
    static QImage pixels(const VideoBuffer &buf, int step)
    {
        const int w = buf.width() / step, h = buf.height() / step;
        if (w <= 0 || h <= 0)
            return {};
        if (buf.format() == PixelFormat::Bgra) {
            // Wraps the buffer's memory without copying; the conversion on the next line makes the
            // copy that may outlive the buffer.
            const QImage img(buf.plane(0), buf.width(), buf.height(), buf.stride(0), QImage::Format_ARGB32);
            const QImage rgba = img.convertToFormat(QImage::Format_RGBA8888);
            return step == 1 ? rgba : rgba.scaled(w, h, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        }
        QImage out(w, h, QImage::Format_RGBA8888);
        // Anything but BGRA is read as two planes: full-size luma, then U and V interleaved at
        // half the width and height.
        const uint8_t *Y = buf.plane(0), *UV = buf.plane(1);
        const size_t ys = size_t(buf.stride(0)), uvs = size_t(buf.stride(1));
        const int area = step * step;
        for (int y = 0; y < h; ++y) {
            auto *d = reinterpret_cast<uint32_t *>(out.scanLine(y));
            const uint8_t *yr = Y + size_t(y * step) * ys;
            // The chroma of the block's centre.
            const uint8_t *uvr = UV + size_t((y * step + step / 2) / 2) * uvs;
            for (int x = 0; x < w; ++x) {
                int sum = 0;
                for (int j = 0; j < step; ++j)
                    for (int i = 0; i < step; ++i)
                        sum += yr[size_t(j) * ys + size_t(x * step + i)];
                // Clearing the lowest bit lands on the U byte of a pair, with V right after it. At
                // step 1, x = 5 reads bytes 4 and 5.
                const int cx = (x * step + step / 2) & ~1;
                // Video-range YUV to RGB in fixed point with 8 fraction bits; the 128 rounds
                // before the shift. With neutral chroma, luma 16 gives 128 >> 8 = 0 and luma 235
                // gives 65390 >> 8 = 255. Adding half the area rounds the block average too.
                const int c = 298 * ((sum + area / 2) / area - 16) + 128, u = uvr[cx] - 128, v = uvr[cx + 1] - 128;
                const uint32_t r = uint32_t(std::clamp((c + 409 * v) >> 8, 0, 255));
                const uint32_t g = uint32_t(std::clamp((c - 100 * u - 208 * v) >> 8, 0, 255));
                const uint32_t b = uint32_t(std::clamp((c + 516 * u) >> 8, 0, 255));
                // On a little-endian machine this puts the bytes in memory as R, G, B, A, as
                // RGBA8888 expects, fully opaque.
                d[x] = r | g << 8 | b << 16 | 0xFF000000u;
            }
        }
        return out;
    }

    // Guards the frame, its turn and its time, which are written together so that a reader never
    // pairs one frame with another's rotation.
    mutable std::mutex m_lock;
    std::shared_ptr<const VideoBuffer> m_frame;
    int m_turn = 0;
    int64_t m_at = 0;
    // Touched by the compose thread only.
    std::shared_ptr<const VideoBuffer> m_converted;
    int m_convertedTurn = 0;
    int m_convertedStep = 0;
    QImage m_image;
};

// The compose thread: on its own clock, at the recording's frame rate, it composes the latest
// scene the main thread chose. A busy main thread changes who is shown later, but holds up
// neither the frames nor their times; a frame that overran skips the ticks it missed.
class RcComposeWorker
{
public:
    // The shared pointers keep a tap alive for the compose thread after the main thread has
    // dropped it from its own map.
    struct Scene
    {
        std::shared_ptr<RcFrameTap> share;
        // The shared whiteboard when no screen is shared; drawn here, off the main thread.
        std::optional<PgWbDoc> board;
        std::shared_ptr<RcFrameTap> camera;
        QString name;
    };

    RcComposeWorker(RcWriter &writer, int fps)
        : m_writer(writer)
        , m_period(std::chrono::nanoseconds(1000000000 / std::max(fps, 1)))
        , m_frame(size_t(kW * kH * 4))
        , m_thread([this] { run(); })
    {
    }
    // The flag is set under the lock so the waiting thread cannot miss it. The join lets a frame
    // in progress finish, so the writer gets no frame afterwards.
    ~RcComposeWorker()
    {
        {
            std::lock_guard lock(m_lock);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    // Replaces the scene without queueing: one that is overwritten before the next frame is never
    // drawn.
    void setScene(Scene scene)
    {
        std::lock_guard lock(m_lock);
        m_scene = std::move(scene);
    }

private:
    void run()
    {
        auto next = std::chrono::steady_clock::now();
        std::unique_lock lock(m_lock);
        // Returns false when the frame's time has come and true on quit, which ends the loop at
        // once instead of after the period.
        while (!m_wake.wait_until(lock, next, [&] { return m_quit; })) {
            // A copy, so composing runs unlocked and setScene() does not wait for it. The same
            // scene is drawn again each tick until a new one arrives.
            std::optional<Scene> scene = m_scene;
            lock.unlock();
            if (scene && !m_writer.isPaused()) {
                // The frame's time is when its pictures are taken, not when it is done.
                const uint64_t slot = m_writer.frameSlot();
                if (compose(*scene))
                    m_writer.appendVideo(m_frame.data(), m_frame.size(), slot);
            }
            next += m_period;
            if (const auto now = std::chrono::steady_clock::now(); next < now)
                next = now + m_period - (now - next) % m_period;
            lock.lock();
        }
    }

    // White text on transparent pixels, cached per text, size and weight.
    QImage text(const QString &s, int px, bool bold, int maxWidth)
    {
        // The width is part of the key because it decides where the text is cut short.
        const QString key = s + u'|' + QString::number(px) + (bold ? u'b' : u'r') + QString::number(maxWidth);
        if (auto it = m_texts.find(key); it != m_texts.end())
            return it->second;
        QFont font;
        font.setPixelSize(std::max(px, 1));
        font.setWeight(bold ? QFont::Black : QFont::Normal);
        const QFontMetrics fm(font);
        const QString shown = fm.elidedText(s, Qt::ElideRight, maxWidth);
        const int w = std::min(fm.horizontalAdvance(shown), maxWidth), h = fm.height();
        if (w <= 0 || h <= 0)
            return {};
        QImage img(w, h, QImage::Format_RGBA8888_Premultiplied);
        img.fill(Qt::transparent);
        QPainter p(&img);
        p.setFont(font);
        p.setPen(TdxRoles::recordingCaptionInk());
        p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignVCenter, shown);
        p.end();
        // Emptied whole before an insert, so names and sizes that come and go cannot make the
        // cache grow past 65 pictures.
        if (m_texts.size() > 64)
            m_texts.clear();
        m_texts[key] = img;
        return img;
    }

    // Only borrows the pixels: the QImage must stay alive and unchanged until the compose call is
    // done, which is why compose() keeps each one in a local.
    static tdx_rc_image view(const QImage &img)
    {
        if (img.isNull())
            return {};
        return tdx_rc_image{img.constBits(), img.width(), img.height(), int32_t(img.bytesPerLine())};
    }

    // The shared whiteboard as a frame-sized picture, drawn again when it changed, twice a
    // second at most: the board changes at the pace of a hand.
    QImage boardPicture(const PgWbDoc &doc)
    {
        const int64_t now = uptimeMs();
        // Returning the stored picture keeps its cacheKey, so an unchanged board also counts as
        // the same share in compose(). A change within 500 ms of the last drawing shows up on a
        // later frame.
        if (!m_board.isNull() && (doc == m_boardDoc || now - m_boardAt < 500))
            return m_board;
        QImage picture(kW, kH, QImage::Format_RGBA8888);
        picture.fill(TdxRoles::recordingBoardBackdrop());
        QPainter p(&picture);
        p.drawImage(0, 0, PgWbRender::preview(doc, QSize(kW, kH)));
        p.end();
        m_board = picture;
        m_boardDoc = doc;
        m_boardAt = now;
        return m_board;
    }

    bool compose(const Scene &job)
    {
        // A screen share wins over the board, even while it has no fresh frame to give.
        const QImage share = job.share ? job.share->image(kW, kH) : job.board ? boardPicture(*job.board) : QImage();
        tdx_rc_scene scene{};
        scene.share = view(share);
        scene.speakerPresent = 1;
        scene.avatarColor = TdxRoles::recordingAvatarCard().rgb() & 0xFFFFFFu;
        tdx_rc_layout layout;
        // The speaker's box does not depend on the camera: the camera is converted for it.
        tdx_rc_layout_of(kW, kH, &scene, &layout);
        const QImage camera = job.camera ? job.camera->image(layout.speaker.w, layout.speaker.h) : QImage();
        scene.camera = view(camera);
        // Laid out again now that it is known whether there is a camera picture; the card and text
        // sizes used below come from this pass.
        tdx_rc_layout_of(kW, kH, &scene, &layout);
        const QImage initials =
            layout.card.w > 0 ? text(RcFolders::initials(job.name), layout.initialsPx, true, layout.card.w) : QImage();
        const QImage name = job.name.isEmpty() ? QImage()
                                               : text(job.name, layout.labelPx, false,
                                                      tdx_rc_label_max_width(layout.speaker.w, layout.labelPx));
        scene.initials = view(initials);
        scene.name = view(name);
        // A share that has not changed since the last frame is still in it: only the speaker's
        // picture-in-picture is drawn again.
        const bool sameShare = !share.isNull() && share.cacheKey() == m_shareKey;
        m_shareKey = share.isNull() ? 0 : share.cacheKey();
        // Relies on m_frame still holding the previous output. If the speaker cannot be redrawn
        // alone, the full compose below takes over; if that fails too, run() appends nothing for
        // this tick.
        if (sameShare && tdx_rc_compose_speaker(&scene, m_frame.data(), kW, kH, kW * 4) == 0)
            return true;
        return tdx_rc_compose(&scene, m_frame.data(), kW, kH, kW * 4) == 0;
    }

    RcWriter &m_writer;
    const std::chrono::nanoseconds m_period;
    std::vector<uint8_t> m_frame;
    std::map<QString, QImage> m_texts;
    QImage m_board;
    PgWbDoc m_boardDoc;
    int64_t m_boardAt = 0;
    qint64 m_shareKey = 0;
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::optional<Scene> m_scene;
    bool m_quit = false;
    // Declared last because members are built in this order: run() starts at once and uses the
    // lock, the condition and the frame.
    std::thread m_thread;
};

// Any other turn returns the same image, pixels and cacheKey included; 90 and 270 swap width and
// height.
QImage RcTap::upright(const QImage &image, int turn)
{
    if (image.isNull() || (turn != 90 && turn != 180 && turn != 270))
        return image;
    return image.transformed(QTransform().rotate(turn));
}

RcTap::RcTap(MeetingBridge *bridge, RcWriter &writer, AudioDeviceManager &audio, PgWbMeeting &board)
    : m_bridge(bridge)
    , m_writer(writer)
    , m_audio(audio)
    , m_board(board)
    , m_mic(std::make_unique<RcSoundQueue>(-42.0f))
    , m_far(std::make_unique<RcSoundQueue>(-48.0f))
{
    // Whole milliseconds, so 66. This paces only the choice of scene; the frame rate comes from
    // the writer's settings.
    m_videoTimer.setInterval(1000 / 15);
    m_videoTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_videoTimer, &QTimer::timeout, this, &RcTap::videoTick);
}

RcTap::~RcTap()
{
    // The threads use this object's members, so they must have ended before those are destroyed.
    stop();
}

// Does nothing when already running. The queues are cleared before the renderers can fill them,
// and the compose worker exists before the first videoTick(), which returns early without one.
void RcTap::start()
{
    if (m_started)
        return;
    m_started = true;
    m_gate = tdx_rc_gate_new();
    m_mic->reset();
    m_far->reset();
    m_compose = std::make_unique<RcComposeWorker>(m_writer, m_writer.settings().fps);
    m_audio.addLocalAudioRenderer(m_mic.get());
    m_audio.addRemoteAudioRenderer(m_far.get());
    // Set before the thread starts, or its loop could end at once.
    m_soundRun = true;
    m_sound = std::thread([this] { soundLoop(); });
    // Called directly so the compose thread has a scene without waiting for the first timeout.
    videoTick();
    m_videoTimer.start();
}

void RcTap::stop()
{
    if (!m_started)
        return;
    m_started = false;
    m_videoTimer.stop();
    m_soundRun = false;
    // The loop sees the flag after its current tick, so this normally waits about 10 ms.
    if (m_sound.joinable())
        m_sound.join();
    m_audio.removeLocalAudioRenderer(m_mic.get());
    m_audio.removeRemoteAudioRenderer(m_far.get());
    m_compose.reset();
    for (auto &[key, tap] : m_taps)
        if (auto track = m_tapTracks[key].lock())
            track->removeRenderer(tap.get());
    m_taps.clear();
    m_tapTracks.clear();
    tdx_rc_gate_free(m_gate);
    m_gate = nullptr;
}

// Counts samples against the time since t0, not per wake-up, so late wake-ups do not add up to
// drift: after 10,000 µs, 10000 * 48 / 1000 = 480 are due.
void RcTap::soundLoop()
{
    const auto t0 = std::chrono::steady_clock::now();
    int64_t written = 0;
    std::vector<int16_t> mixed;
    std::vector<float> out;
    for (int tick = 1; m_soundRun; ++tick) {
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(10 * tick));
        const auto elapsed = std::chrono::steady_clock::now() - t0;
        const int64_t due = std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count() * 48 / 1000;
        int64_t count = due - written;
        if (count < 1)
            continue;
        // At most 100 ms a tick: a longer backlog is skipped, not caught up.
        if (count > 4800) {
            // After a one-second stall 48000 samples are due: 43200 are passed over and 4800
            // written.
            written = due - 4800;
            count = 4800;
        }
        const std::vector<float> mic = m_mic->take(size_t(count));
        const std::vector<float> far = m_far->take(size_t(count));
        mixed.resize(size_t(count));
        tdx_rc_mix(mic.data(), int32_t(mic.size()), far.data(), int32_t(far.size()), mixed.data(), int32_t(count));
        out.resize(size_t(count));
        for (size_t i = 0; i < out.size(); ++i)
            out[i] = float(mixed[i]) / 32768.0f;
        m_writer.appendAudio(out.data(), int(count));
        written += count;
    }
}

// Attaches a tap on first use and returns the same one for that sid afterwards. Null when there is
// no publication or it carries no video track.
std::shared_ptr<RcFrameTap> RcTap::tapFor(const std::shared_ptr<TrackPublication> &pub)
{
    if (!pub)
        return nullptr;
    auto track = std::dynamic_pointer_cast<VideoTrack>(pub->track());
    if (!track)
        return nullptr;
    const QString key = pub->sid();
    if (auto it = m_taps.find(key); it != m_taps.end())
        return it->second;
    auto tap = std::make_shared<RcFrameTap>();
    track->addRenderer(tap.get());
    m_tapTracks[key] = track;
    return m_taps[key] = tap;
}

// Takes the first unmuted publication of the source. Calling it attaches a renderer, so it is used
// only for pictures that are wanted.
std::shared_ptr<RcFrameTap> RcTap::videoOf(Participant &p, TrackSource source)
{
    for (const auto &pub : p.trackPublications())
        if (pub->source() == source && !pub->isMuted())
            return tapFor(pub);
    return nullptr;
}

void RcTap::videoTick()
{
    MeetingBridge *bridge = m_bridge.get();
    if (!bridge || !bridge->room() || !m_compose)
        return;
    RoomClient &room = *bridge->room();
    LocalParticipant &local = room.localParticipant();
    const auto remotes = room.remoteParticipants();

    std::shared_ptr<RcFrameTap> share;
    for (const auto &r : remotes)
        if ((share = videoOf(*r, TrackSource::ScreenShareVideo)))
            break;
    if (!share)
        share = videoOf(local, TrackSource::ScreenShareVideo);
    // Without a screen share, the meeting's shared whiteboard takes the share's place. The
    // board as it is now (a cheap shared copy) goes to the compose thread, which draws it.
    std::optional<PgWbDoc> board;
    // The store's board must be the meeting's own; with another id it is left out.
    if (PgWbMeeting &live = m_board; !share && live.active() && live.store().wb().id == live.boardId())
        board = live.store().wb();

    Participant *speaker = nullptr;
    // The local user is shown when the gate decides so from both sides' last voice times;
    // otherwise the choice falls to an active remote speaker, the last one shown, the first
    // remote, and finally the local user.
    if (m_gate && tdx_rc_gate_update(m_gate, uptimeMs(), m_mic->lastVoiceMs(), m_far->lastVoiceMs()))
        speaker = &local;
    if (!speaker) {
        for (const auto &s : room.activeSpeakers())
            if (s && s->identity() != local.identity()) {
                // The speaker list can name someone who is not in the remotes taken above; then
                // the next one is tried.
                speaker = remoteNamed(remotes, s->identity());
                if (speaker)
                    break;
            }
    }
    if (!speaker && !m_lastSpeaker.isEmpty())
        speaker = remoteNamed(remotes, m_lastSpeaker);
    if (!speaker && !remotes.empty())
        speaker = remotes.front().get();
    if (!speaker)
        speaker = &local;
    // Only remotes are remembered, so once the local user stops talking the picture returns to the
    // person shown before. Kept as an identity, since a pointer could outlive a participant who
    // leaves.
    if (speaker != &local)
        m_lastSpeaker = speaker->identity();

    QString name = speaker->name();
    if (name.isEmpty() && speaker == &local)
        name = bridge->join().displayName;
    std::shared_ptr<RcFrameTap> camera = videoOf(*speaker, TrackSource::Camera);

    // Only the share and the camera stay attached; the compose thread may still hold a detached
    // tap until it takes this scene.
    for (auto it = m_taps.begin(); it != m_taps.end();) {
        if (it->second == share || it->second == camera) {
            ++it;
            continue;
        }
        if (auto track = m_tapTracks[it->first].lock())
            track->removeRenderer(it->second.get());
        // Erased first, because the key is read from the entry that the next line removes.
        m_tapTracks.erase(it->first);
        it = m_taps.erase(it);
    }
    // Built before the hand-over below, which moves share, board and camera away.
    m_lastScene = (share            ? QStringLiteral("share ")
                   : board          ? QStringLiteral("board ")
                   : camera         ? QStringLiteral("camera ")
                                    : QStringLiteral("card ")) +
                  name;
    m_compose->setScene({std::move(share), std::move(board), std::move(camera), name});
}
