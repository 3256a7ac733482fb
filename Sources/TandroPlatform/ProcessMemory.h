#pragma once
// This process's memory: what it holds resident, and handing freed heap back to the system once
// a large part of the app (a meeting) has gone. The allocator keeps freed memory for reuse.

#include <QtGlobal>

#include <memory>
#include <optional>

class ProcessMemory
{
public:
    virtual ~ProcessMemory() = default;
    // Resident memory in KiB; empty when the system does not tell.
    virtual std::optional<qint64> residentKb() const = 0;
    // Returns the heap's free pages to the system.
    virtual void giveBackFreed() = 0;
    // Once at start: freed large blocks (camera pictures, textures) go back to the system as they
    // are freed, rather than staying at the top of a thread's heap for good.
    virtual void keepFreedSmall() = 0;
    // Once at start, before any thread: the heap the start fills is taken from the system in one
    // step rather than in many small ones. `startDone` ends that once the first window is up.
    virtual void startInOneStep() = 0;
    virtual void startDone() = 0;

    static ProcessMemory &shared();
    static void install(std::unique_ptr<ProcessMemory> backend);
};
