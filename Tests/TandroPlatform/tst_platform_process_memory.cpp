#include "TestEnv.h"
#include "linux/LinuxProcessMemory.h"

#include <QFile>
#include <QTest>

#include <unistd.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The main heap's mappings: their resident size, and how much of them is advised for large pages,
// in KiB.
struct Heap
{
    qint64 sizeKb = 0;
    qint64 residentKb = 0;
    qint64 largeKb = 0;
};

Heap mainHeap()
{
    Heap out;
    QFile smaps(QStringLiteral("/proc/self/smaps"));
    if (!smaps.open(QIODevice::ReadOnly))
        return out;
    qint64 size = 0;
    bool heap = false;
    for (const QByteArray &line : smaps.readAll().split('\n')) {
        if (line.contains("[heap]")) {
            heap = true;
        } else if (!line.isEmpty() && std::isxdigit(static_cast<unsigned char>(line[0])) && line.contains('-')) {
            heap = false;
        } else if (heap && line.startsWith("Size:")) {
            size = line.mid(5).simplified().split(' ').value(0).toLongLong();
            out.sizeKb += size;
        } else if (heap && line.startsWith("Rss:")) {
            out.residentKb += line.mid(4).simplified().split(' ').value(0).toLongLong();
        } else if (heap && line.startsWith("VmFlags:") && line.split(' ').contains("hg")) {
            out.largeKb += size;
        }
    }
    return out;
}

// Allocates 12 MiB from the main heap in blocks under glibc's mapping threshold, then frees it.
void fillAndFreeTop()
{
    std::vector<char *> blocks;
    for (int i = 0; i < 24; ++i) {
        auto *b = static_cast<char *>(std::malloc(512 * 1024));
        b[0] = char(i);
        blocks.push_back(b);
    }
    while (!blocks.empty()) {
        std::free(blocks.back());
        blocks.pop_back();
    }
}

} // namespace

// This process's resident memory as the kernel reports it.
class TestPlatformProcessMemory : public QObject
{
    Q_OBJECT

private slots:
    void status_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qlonglong>("kb"); // -1: none
        QTest::newRow("among the others")
            << QByteArray("Name:\ttandro\nVmPeak:\t  900000 kB\nVmRSS:\t  412345 kB\nRssAnon:\t  300000 kB\n")
            << 412345LL;
        QTest::newRow("first line") << QByteArray("VmRSS: 17 kB\n") << 17LL;
        QTest::newRow("no resident line") << QByteArray("Name:\ttandro\nVmHWM:\t 5 kB\n") << -1LL;
        QTest::newRow("not a number") << QByteArray("VmRSS:\t lots kB\n") << -1LL;
        QTest::newRow("another unit") << QByteArray("VmRSS:\t 12 MB\n") << -1LL;
        QTest::newRow("empty") << QByteArray() << -1LL;
    }

    void status()
    {
        QFETCH(QByteArray, text);
        const auto kb = LinuxProcessMemory::parseStatus(text);
        QTEST(kb ? qlonglong(*kb) : -1LL, "kb");
    }

    // Touching 64 MiB shows in the figure read from this process.
    void readsThisProcess()
    {
        LinuxProcessMemory memory;
        const auto before = memory.residentKb();
        QVERIFY(before && *before > 0);
        std::vector<char> block(64 << 20, 1);
        const auto after = memory.residentKb();
        QVERIFY(after);
        QVERIFY2(*after - *before >= 48 * 1024, qPrintable(QStringLiteral("%1 -> %2 KiB").arg(*before).arg(*after)));
        QCOMPARE(block.back(), 1);
    }

    // The start's heap is taken at once, and frees at its top keep it; nothing of it is resident
    // before it is used, nor in large pages; once the start is done, a freed top goes back to the
    // system as before.
    void startHeap()
    {
#if defined(__SANITIZE_ADDRESS__)
        QSKIP("the sanitizers' allocator does not use the main heap");
#endif
        LinuxProcessMemory memory;
        memory.keepFreedSmall();
        const auto before = reinterpret_cast<uintptr_t>(sbrk(0));
        memory.startInOneStep();
        const auto reserved = reinterpret_cast<uintptr_t>(sbrk(0));
        const qint64 grownKb = qint64(reserved - before) / 1024;
        QVERIFY2(grownKb >= 8 * 1024, qPrintable(QStringLiteral("the heap grew by %1 KiB").arg(grownKb)));
        const Heap started = mainHeap();
        QCOMPARE(started.largeKb, 0);
        QVERIFY2(started.sizeKb - started.residentKb >= grownKb - 1024,
                 qPrintable(QStringLiteral("%1 of %2 KiB resident").arg(started.residentKb).arg(started.sizeKb)));

        fillAndFreeTop();
        const auto duringStart = reinterpret_cast<uintptr_t>(sbrk(0));
        QVERIFY2(duringStart + (1 << 20) >= reserved,
                 qPrintable(QStringLiteral("the heap's top fell by %1 KiB").arg(qint64(reserved - duringStart) / 1024)));

        memory.startDone();
        fillAndFreeTop();
        const auto afterStart = reinterpret_cast<uintptr_t>(sbrk(0));
        QVERIFY2(afterStart + (8 << 20) <= reserved,
                 qPrintable(QStringLiteral("only %1 KiB given back").arg(qint64(reserved - afterStart) / 1024)));
    }
};

TANDRO_TEST_MAIN_CORE(TestPlatformProcessMemory)
#include "tst_platform_process_memory.moc"
