// Records one video diagnostic with a file size limit, as a full disk cuts it short, and prints
// how it ended: "phase <n>", "folder <path>", "message <text>". Arguments: the root folder, the
// limit in bytes, and "flat" for tiny plain pictures (small videos, a long meta.json) instead
// of noise.
#include "SettingsStore.h"
#include "StVideoDiag.h"

#include "fake/FakeMediaDevices.h"

#include <QCoreApplication>
#include <QRandomGenerator>

#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 3)
        return 2;
    std::signal(SIGXFSZ, SIG_IGN);
    const rlim_t limit = rlim_t(std::atoll(argv[2]));
    rlimit lim{limit, limit};
    setrlimit(RLIMIT_FSIZE, &lim);
    double now = 0;
    StVideoDiag diag(SettingsStore::shared(), nullptr);
    diag.setRoot(QString::fromLocal8Bit(argv[1]));
    diag.setClock([&] { return now; });
    if (diag.start())
        return 3;
    const bool flat = argc > 3 && QByteArray(argv[3]) == "flat";
    const int w = flat ? 16 : 320;
    const int h = flat ? 16 : 180;
    QRandomGenerator noise(7);
    for (int i = 0; i < 200 && diag.current().phase != StVideoDiag::Phase::Writing; ++i) {
        auto frame = tandro::room::FakeVideoSource::makeFrame(w, h, 60, int64_t(i) * 33333333);
        auto *buffer = const_cast<tandro::room::VideoBuffer *>(frame.buffer.get());
        auto *mem = static_cast<tandro::room::MemoryVideoBuffer *>(buffer);
        for (int y = 0; y < h && !flat; ++y)
            for (int x = 0; x < w; ++x)
                mem->mutablePlane(0)[y * mem->stride(0) + x] = uint8_t(noise.bounded(256));
        diag.process(frame);
        now = i / 30.0;
    }
    diag.waitWritten();
    const StVideoDiag::Progress p = diag.current();
    std::printf("phase %d\nfolder %s\nmessage %s\n", int(p.phase), qPrintable(p.folder), qPrintable(p.message));
    return 0;
}
