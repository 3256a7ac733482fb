// Writes a recording of generated pictures and a tone in real time until killed, or until the
// file size limit given as the second argument stops the writer; prints the seconds written.
#include "RcWriter.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/resource.h>
#include <thread>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    if (argc > 2) {
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit lim{rlim_t(std::atoll(argv[2])), rlim_t(std::atoll(argv[2]))};
        setrlimit(RLIMIT_FSIZE, &lim);
    }
    RcWriter::Settings s;
    s.width = 640;
    s.height = 360;
    QString error;
    auto w = RcWriter::start(QString::fromLocal8Bit(argv[1]), s, &error);
    if (!w) {
        std::printf("error %s\n", qPrintable(error));
        return 1;
    }
    std::vector<uint8_t> frame(size_t(s.width) * size_t(s.height) * 4);
    std::vector<float> block(480);
    const auto t0 = std::chrono::steady_clock::now();
    uint64_t samples = 0;
    uint64_t frames = 0;
    for (int tick = 0;; ++tick) {
        // A sound block of 10 ms, and the frames that are due by its end.
        for (float &x : block)
            x = 0.25f * float(std::sin(2 * M_PI * 440.0 * double(samples++) / 48000.0));
        bool ok = w->appendAudio(block.data(), int(block.size()));
        while (ok && frames < samples * uint64_t(s.fps) / 48000) {
            for (size_t i = 0; i < frame.size(); ++i)
                frame[i] = uint8_t(i / 4 + frames);
            ok = w->appendVideo(frame.data(), frame.size());
            ++frames;
        }
        if (!ok) {
            std::printf("failed %.2f %s\n", w->seconds(), qPrintable(w->error()));
            std::fflush(stdout);
            return 3;
        }
        if (tick % 50 == 0) {
            std::printf("t %.2f\n", w->seconds());
            std::fflush(stdout);
        }
        std::this_thread::sleep_until(t0 + std::chrono::milliseconds(10 * (tick + 1)));
    }
}
