#include "LinuxProcessMemory.h"

#include <QFile>
#include <QList>

#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

std::optional<qint64> LinuxProcessMemory::residentKb() const
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parseStatus(status.readAll());
}

void LinuxProcessMemory::giveBackFreed()
{
    // Every arena, not only the main one: the meeting's threads each allocated from their own.
    malloc_trim(0);
}

void LinuxProcessMemory::keepFreedSmall()
{
    // glibc raises both thresholds each time a large block is freed, up to 32 and 64 MiB; a
    // thread's heap then keeps that much free at its top, which malloc_trim does not reach
    // outside the main heap. Fixed values stop the raising: blocks of 1 MiB and more are mapped
    // on their own, and a free top over 4 MiB is given back.
    mallopt(M_MMAP_THRESHOLD, 1 << 20);
    mallopt(M_TRIM_THRESHOLD, 4 << 20);
    // A meeting's media threads would each get a heap of their own (up to eight per core), and
    // what each keeps free outlives the meeting: a received share grew the app by about 3 MiB a
    // meeting that way. A few heaps shared by all threads reuse what the last meeting freed. Set
    // before any thread: glibc fixes its limit once more than eight heaps exist. A limit set
    // from outside stands.
    if (qEnvironmentVariableIsEmpty("MALLOC_ARENA_MAX"))
        mallopt(M_ARENA_MAX, 4);
}

namespace {

// What the sign-in window's start allocates from the main heap, with room to spare.
constexpr size_t kStartReserve = size_t(16) << 20;
// glibc's own top pad, which the start's reserve replaces for a while.
constexpr int kDefaultTopPad = 128 * 1024;

} // namespace

void LinuxProcessMemory::startInOneStep()
{
    // The heap grows once rather than by glibc's 128 KiB at a time, and keeps the reserve when the
    // start frees at its top; its pages become resident only as the start touches them. Not in
    // large pages: the first frame would hold 2 MiB and more it does not use, and on a busy
    // machine each large page waits for the kernel to gather one.
    mallopt(M_TOP_PAD, int(kStartReserve));
    // One block larger than the heap's free top makes glibc grow the heap now; held in a volatile
    // so the compiler keeps the pair of calls.
    void *volatile block = std::malloc(mallinfo2().keepcost + 64);
    std::free(block);
}

void LinuxProcessMemory::startDone()
{
    // From now on a free top larger than the trim threshold goes back to the system again.
    mallopt(M_TOP_PAD, kDefaultTopPad);
}

std::optional<qint64> LinuxProcessMemory::parseStatus(const QByteArray &text)
{
    for (const QByteArray &line : text.split('\n')) {
        if (!line.startsWith("VmRSS:"))
            continue;
        const QList<QByteArray> f = line.mid(6).simplified().split(' ');
        bool ok = false;
        const qint64 kb = f.value(0).toLongLong(&ok);
        if (!ok || f.value(1) != "kB")
            return std::nullopt;
        return kb;
    }
    return std::nullopt;
}
