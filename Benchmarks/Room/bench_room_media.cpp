// A 1280x720 NV12 camera at 30 fps and the microphone, each through the loopback room's whole
// hook chain (frame processor, local renderer, room link, remote renderer; capture hook, local
// renderer, link, remote volume, far-end renderer). Prints the camera's share of one core beyond
// copying the picture, and the audio path's heap allocations per block.

#include "BenchLoad.h"
#include "AudioDeviceManager.h"
#include "LocalAudioTrack.h"
#include "LocalVideoTrack.h"
#include "RemoteAudioTrack.h"
#include "RemoteVideoTrack.h"
#include "RoomToken.h"
#include "fake/FakeMediaDevices.h"
#include "loopback/LoopbackRoom.h"
#include "media/GstMediaDevices.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/resource.h>

namespace {

// Measures what the room's video and audio hooks cost when the devices are fakes and the network
// is a loopback hub. Meeting::open joins alice and bob, publishes alice's camera and microphone,
// and hangs light hooks and counting renderers along both paths. The registered benchmarks reach
// that meeting through g_meeting, so main must open it and set the pointer before running them.
// printSummary then pushes a fixed number of frames and blocks for the printed figures, reading
// this counter around the audio run. printGstCamera comes last and measures processor time in real
// time with a generated camera.
std::atomic<uint64_t> g_allocations{0};

} // namespace

// Every heap allocation of this program is counted.
void *operator new(size_t size)
{
    // Relaxed order is enough, since just the total matters and no other data is published through
    // it. Calls from any thread count; memory a C library takes straight from malloc does not.
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would look like a failure here, so an empty request asks
    // for one byte.
    if (void *p = std::malloc(size ? size : 1))
        return p;
    throw std::bad_alloc();
}
void *operator new[](size_t size)
{
    // Forwards to the single form, so an array is counted once.
    return operator new(size);
}
void operator delete(void *p) noexcept
{
    std::free(p);
}
void operator delete[](void *p) noexcept
{
    std::free(p);
}
void operator delete(void *p, size_t) noexcept
{
    std::free(p);
}
void operator delete[](void *p, size_t) noexcept
{
    std::free(p);
}

using namespace tandro::room;

namespace {

constexpr int kWidth = 1280;
constexpr int kHeight = 720;

// Hands the frame on untouched, so the processor's place in the chain costs little more than the
// call.
class PassProcessor : public VideoProcessor
{
public:
    std::optional<VideoFrame> process(const VideoFrame &frame) override
    {
        ++calls;
        return frame;
    }
    uint64_t calls = 0;
};

class TouchRenderer : public VideoRenderer
{
public:
    void renderFrame(const VideoFrame &frame) override
    {
        // Reads one byte per frame, at index 0 to 999, which stays inside the first 1280-byte row
        // of brightness. The picture is really reached, yet the renderer adds next to nothing to
        // the time.
        sum += frame.buffer->plane(0)[size_t(frames % 1000)];
        ++frames;
    }
    uint64_t frames = 0;
    uint64_t sum = 0;
};

class GainHook : public AudioPostProcessor
{
public:
    void initialize(int, int) override {}
    void process(AudioBuffer &buffer) override
    {
        // Scales the first channel in place, so the block that goes on down the chain carries the
        // change.
        for (int i = 0; i < buffer.frames; ++i)
            buffer.channel(0)[i] *= 0.9f;
    }
    void release() override {}
};

class LevelRenderer : public AudioRenderer
{
public:
    void render(const AudioBuffer &buffer) override
    {
        level = audioLevelDbfs(buffer);
        ++blocks;
    }
    float level = 0;
    uint64_t blocks = 0;
};

// Members are built in the order written, so the hub, the devices and the audio manager must stay
// above the rooms made from them. Teardown runs in reverse: the hooks and renderers go before the
// rooms and the audio manager, which is why main detaches hooks first.
struct Meeting
{
    LoopbackHub hub;
    FakeMediaDevices devices;
    AudioDeviceManager audio{devices};
    LoopbackRoom alice{hub, devices, audio};
    LoopbackRoom bob{hub, devices, audio};
    PassProcessor processor;
    TouchRenderer preview;
    TouchRenderer far;
    GainHook hook;
    LevelRenderer micTap;
    LevelRenderer farAudio;
    FakeAudioSource *mic = nullptr;
    std::shared_ptr<LocalVideoTrack> camera;

    bool open()
    {
        // Must match the key and secret the tokens are minted with below.
        hub.addKey(QStringLiteral("APIbench"), "bench-secret");
        hub.setSpeakerTimerEnabled(false);
        RoomGrants grants;
        grants.room = QStringLiteral("bench");
        for (LoopbackRoom *room : {&alice, &bob}) {
            const QString who = room == &alice ? QStringLiteral("alice") : QStringLiteral("bob");
            const QString token =
                RoomToken::mint(QStringLiteral("APIbench"), "bench-secret", who, who, grants, {}, 3600);
            if (!QCoro::waitFor(room->connect(QStringLiteral("wss://bench.test"), token)))
                return false;
        }
        CameraCaptureOptions options;
        options.dimensions = {kWidth, kHeight};
        const auto pub = QCoro::waitFor(alice.localParticipant().setCameraEnabled(true, options));
        audio.setCapturePostProcessor(&hook);
        audio.addLocalAudioRenderer(&micTap);
        audio.addRemoteAudioRenderer(&farAudio);
        // The camera's result is checked only here, together with the microphone's, after the
        // audio hooks are in place.
        if (!pub || !QCoro::waitFor(alice.localParticipant().setMicrophoneEnabled(true)))
            return false;
        mic = devices.microphone;
        camera = (*pub)->videoTrack();
        camera->capturer().setProcessor(&processor);
        camera->addRenderer(&preview);
        // Lets queued events run before bob's side is asked for alice's tracks.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        auto remote = bob.remoteParticipant(QStringLiteral("alice"));
        if (!remote)
            return false;
        auto cam = std::dynamic_pointer_cast<RemoteTrackPublication>(remote->firstCameraPublication());
        auto voice =
            std::dynamic_pointer_cast<RemoteTrackPublication>(remote->firstPublication(TrackSource::Microphone));
        // The casts give null when a publication is absent or of another type, so this covers both
        // cases as well as a track that has not arrived.
        if (!cam || !cam->videoTrack() || !voice || !voice->audioTrack())
            return false;
        cam->videoTrack()->addRenderer(&far);
        voice->audioTrack()->setVolume(0.8);
        return true;
    }
};

// Benchmark functions receive only their State, so the meeting reaches them through this pointer.
// It owns nothing; main's local does.
Meeting *g_meeting = nullptr;

// One captured frame: the capture copies the picture into a buffer it owns.
void copyPicture(MemoryVideoBuffer &into, const MemoryVideoBuffer &from)
{
    // Uses the source's strides for both buffers, so the two must have the same layout and be
    // kHeight rows high.
    std::memcpy(into.mutablePlane(0), from.plane(0), size_t(from.stride(0)) * size_t(kHeight));
    // NV12 keeps its colour plane at half height: with a stride of 1280 that is 460,800 bytes
    // after 921,600 of brightness.
    std::memcpy(into.mutablePlane(1), from.plane(1), size_t(from.stride(1)) * size_t(kHeight / 2));
}

void BM_CopyNv12(benchmark::State &state)
{
    MemoryVideoBuffer from(PixelFormat::Nv12, kWidth, kHeight), into(PixelFormat::Nv12, kWidth, kHeight);
    std::memset(from.mutablePlane(0), 80, size_t(kWidth) * kHeight);
    for (auto _ : state) {
        copyPicture(into, from);
        // With ClobberMemory below, keeps the compiler from dropping a copy whose result is not
        // read.
        benchmark::DoNotOptimize(into.plane(0));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.byteSize()));
}
BENCHMARK(BM_CopyNv12);

// The hook chain alone, from the capturer to the remote renderer, for a frame already captured.
void BM_CameraHookChain(benchmark::State &state)
{
    const VideoFrame frame = FakeVideoSource::makeFrame(kWidth, kHeight, 80, 0);
    int64_t ts = 0;
    for (auto _ : state) {
        // The same picture goes out each time with a later timestamp, one thirtieth of a second on
        // in nanoseconds: 33,333,333, then 66,666,666.
        g_meeting->devices.camera->push(VideoFrame{frame.buffer, ts += 33'333'333, VideoRotation::R0});
    }
    // Read right after the last push with no event loop in between, so it counts on frames being
    // passed on within push().
    if (g_meeting->far.frames < uint64_t(state.iterations()))
        state.SkipWithError("frames did not reach the remote renderer");
}
BENCHMARK(BM_CameraHookChain);

void BM_MicrophoneBlock(benchmark::State &state)
{
    g_meeting->mic->setToneLevel(0.3);
    for (auto _ : state)
        g_meeting->mic->pushBlocks(1);
}
BENCHMARK(BM_MicrophoneBlock);

// Averages over the whole loop, so runs must be above zero: 600 runs in 6 ms give 10,000 ns each.
template <typename F> double nanosPerRun(int runs, F &&run)
{
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < runs; ++i)
        run();
    return double(
               std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() - start).count()) /
           runs;
}

double cpuSeconds()
{
    // RUSAGE_SELF adds up all threads of the process, and user and system time are summed: 1 s and
    // 250,000 µs give 1.25.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Share of one core the process used while the event loop ran for `ms`.
double coreShareWhileRunning(int ms)
{
    QElapsedTimer wall;
    wall.start();
    const double before = cpuSeconds();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    // Divides by the time that really passed, not by ms, so a late quit does not skew the share.
    // 0.3 s of processor time over 3 s is 10%; several busy threads can take it past 100.
    return (cpuSeconds() - before) / (double(wall.nsecsElapsed()) / 1e9) * 100.0;
}

// The generated GStreamer camera, once on its own and once through the room to a remote renderer.
void printGstCamera(Meeting &m)
{
    constexpr int kRunMs = 3000;
    GstMediaDevices generated(GstMediaDevices::Mode::Generated);
    CameraCaptureOptions options;
    options.dimensions = {kWidth, kHeight};
    options.fps = 30;

    auto alone = LocalVideoTrack::createCameraTrack(options, nullptr, generated);
    TouchRenderer local;
    alone->addRenderer(&local);
    if (!QCoro::waitFor(alone->start()))
        return;
    const double aloneShare = coreShareWhileRunning(kRunMs);
    // Stopped before the second run, so that run does not pay for two cameras.
    QCoro::waitFor(alone->stop());
    alone->removeRenderer(&local);

    // A third seat on the same hub, this time with the generated camera; bob, already in the room,
    // is the one who receives it.
    LoopbackRoom dave(m.hub, generated, m.audio);
    RoomGrants grants;
    grants.room = QStringLiteral("bench");
    const QString token =
        RoomToken::mint(QStringLiteral("APIbench"), "bench-secret", QStringLiteral("dave"), {}, grants, {}, 3600);
    if (!QCoro::waitFor(dave.connect(QStringLiteral("wss://bench.test"), token)))
        return;
    PassProcessor processor;
    const auto pub = QCoro::waitFor(dave.localParticipant().setCameraEnabled(true, options));
    if (!pub)
        return;
    (*pub)->videoTrack()->capturer().setProcessor(&processor);
    QCoreApplication::processEvents();
    auto remote = m.bob.remoteParticipant(QStringLiteral("dave"));
    auto camera =
        remote ? std::dynamic_pointer_cast<RemoteTrackPublication>(remote->firstCameraPublication()) : nullptr;
    if (!camera || !camera->videoTrack())
        return;
    TouchRenderer far;
    camera->videoTrack()->addRenderer(&far);
    const double roomShare = coreShareWhileRunning(kRunMs);
    // far is a local of this function, so it is taken off the track before it goes out of scope.
    camera->videoTrack()->removeRenderer(&far);
    QCoro::waitFor(dave.disconnect());
    std::printf("GStreamer test camera 1280x720 at 30 fps (picture generated and captured): %.1f%% of one core alone, "
                "%.1f%% through the room to a remote renderer (%llu and %llu frames in %d ms)\n",
                aloneShare, roomShare, static_cast<unsigned long long>(local.frames),
                static_cast<unsigned long long>(far.frames), kRunMs);
}

void printSummary(Meeting &m)
{
    constexpr int kFrames = 600;
    const VideoFrame frame = FakeVideoSource::makeFrame(kWidth, kHeight, 80, 0);
    auto into = std::make_shared<MemoryVideoBuffer>(PixelFormat::Nv12, kWidth, kHeight);
    const auto &from = static_cast<const MemoryVideoBuffer &>(*frame.buffer);
    // The benchmarks have already sent frames to this renderer, so only the growth from here
    // counts.
    const uint64_t farBefore = m.far.frames;
    const double copyNs = nanosPerRun(kFrames, [&] { copyPicture(*into, from); });
    // The chain itself passes the picture on without copying it.
    const double chainNs = nanosPerRun(kFrames, [&] {
        m.devices.camera->push(VideoFrame{into, 0, VideoRotation::R0});
    });
    const bool reached = m.far.frames - farBefore == uint64_t(kFrames);
    // Nanoseconds per frame times 30 frames, over 1e9 and times 100 for a percentage, comes to 30
    // / 1e7. A chain of 1,000,000 ns gives 3.000%, and the 5% limit lies near 1,666,667 ns.
    std::printf("camera 1280x720 NV12 at 30 fps: hook chain %.3f%% of one core beyond the copy "
                "(copy alone %.3f%%, %s)%s\n",
                chainNs * 30.0 / 1e7, copyNs * 30.0 / 1e7,
                reached ? "every frame reached the remote renderer" : "FRAMES LOST",
                chainNs * 30.0 / 1e7 < 5.0 ? "" : "  OVER THE 5% BUDGET");

    constexpr int kBlocks = 1000;
    // Ten blocks go through first, so that allocations made once on first use stay out of the
    // count.
    m.mic->pushBlocks(10);
    const uint64_t blocksBefore = m.farAudio.blocks;
    const uint64_t before = g_allocations.load();
    m.mic->pushBlocks(kBlocks);
    // Taken before anything is printed, so that printing cannot add to it.
    const uint64_t allocations = g_allocations.load() - before;
    std::printf("audio 48 kHz 10 ms blocks: %llu heap allocations over %d blocks (%.3f per block), "
                "%llu blocks reached the far end\n",
                static_cast<unsigned long long>(allocations), kBlocks, double(allocations) / kBlocks,
                static_cast<unsigned long long>(m.farAudio.blocks - blocksBefore));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    Meeting meeting;
    if (!meeting.open()) {
        std::fprintf(stderr, "bench_room_media: the loopback meeting did not open\n");
        return 1;
    }
    // Has to be set before RunSpecifiedBenchmarks, since two of the benchmarks use it without a
    // check.
    g_meeting = &meeting;
    benchmark::Initialize(&argc, argv);
    tandro::bench::printLoad("before the runs");
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    tandro::bench::printLoad("after the runs");
    printSummary(meeting);
    printGstCamera(meeting);
    // Detached while the meeting is whole: its renderers and hook are destroyed before its audio
    // manager, which was given their bare addresses.
    meeting.camera->removeRenderer(&meeting.preview);
    meeting.audio.setCapturePostProcessor(nullptr);
    meeting.audio.removeLocalAudioRenderer(&meeting.micTap);
    meeting.audio.removeRemoteAudioRenderer(&meeting.farAudio);
    return 0;
}
