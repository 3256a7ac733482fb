#include "LinuxProcessMemory.h"

#include <QFile>
#include <QList>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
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
constexpr uintptr_t kLargePage = uintptr_t(2) << 20;
// glibc's own top pad, which the start's reserve replaces for a while.
constexpr int kDefaultTopPad = 128 * 1024;
// The large pages the sign-in window's start fills in any case, made ready on a thread of their
// own: a large page's first touch clears all of it, which cost the start's own thread about 1.5 ms.
constexpr uintptr_t kStartFill = 2 * kLargePage;

} // namespace

void LinuxProcessMemory::startInLargePages()
{
    // A fault costs the same for a 4 KiB page as for a 2 MiB one, and several microseconds under
    // a hypervisor; the start would otherwise take over a thousand of them. The pad makes the next
    // growth take the whole reserve, and keeps it when the start frees at the heap's top.
    mallopt(M_TOP_PAD, int(kStartReserve));
    // One block larger than the heap's free top makes glibc grow the heap now.
    void *block = std::malloc(mallinfo2().keepcost + 64);
    if (!block)
        return;
    const uintptr_t from = (reinterpret_cast<uintptr_t>(block) + kLargePage - 1) & ~(kLargePage - 1);
    const uintptr_t to = reinterpret_cast<uintptr_t>(sbrk(0)) & ~(kLargePage - 1);
    // Where the system has no large pages, the advice changes nothing.
    if (to > from && madvise(reinterpret_cast<void *>(from), to - from, MADV_HUGEPAGE) == 0)
        m_largePages = {from, to};
    std::free(block);
    if (m_largePages.second > m_largePages.first) {
        // Only the kernel writes there: the pages are made present, their (zero) contents kept.
        const uintptr_t end = std::min(to, from + kStartFill);
        m_filler = std::thread([from, end] { madvise(reinterpret_cast<void *>(from), end - from, MADV_POPULATE_WRITE); });
    }
}

LinuxProcessMemory::~LinuxProcessMemory()
{
    if (m_filler.joinable())
        m_filler.join();
}

void LinuxProcessMemory::startDone()
{
    // From now on a free top larger than the trim threshold goes back to the system again.
    mallopt(M_TOP_PAD, kDefaultTopPad);
    if (m_filler.joinable())
        m_filler.join();
    // And the kernel no longer gathers the range's small pages into large ones, which would make
    // resident what a meeting frees there.
    if (m_largePages.second > m_largePages.first)
        madvise(reinterpret_cast<void *>(m_largePages.first), m_largePages.second - m_largePages.first,
                MADV_NOHUGEPAGE);
    m_largePages = {};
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
