// A program change the host asked for: noted on any thread without locking, taken and applied
// (or dropped) on the message thread, and waited for, for a bounded time, by a host thread that
// wants it applied before its call returns.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace kelu
{

class HostProgramRequest
{
public:
    using Ticket = uint32_t;

    // Notes the program, replacing any noted before; neither locks nor allocates.
    Ticket note (int program) noexcept;

    // The program noted and not yet taken or dropped, or -1.
    int pending() const noexcept { return program.load(); }

    // Takes the noted program (-1 if none). Every request up to `upTo` is then taken or
    // replaced by a later one: call settle (upTo) once the program has been applied.
    struct Taken
    {
        int program = -1;
        Ticket upTo = 0;
    };
    Taken take() noexcept;
    void settle (Ticket upTo);

    // Drops the noted program and releases whoever waits for it.
    void drop();

    // Blocks until the request with this ticket is settled or dropped, or the time is up.
    // True when it was settled in time.
    bool waitUntilSettled (Ticket ticket, int milliseconds);

private:
    static bool reached (Ticket settled, Ticket ticket) noexcept { return (int32_t) (settled - ticket) >= 0; }

    std::atomic<int> program { -1 };
    std::atomic<Ticket> asked { 0 };
    Ticket settled = 0; // under mutex
    std::mutex mutex;
    std::condition_variable condition;
};

} // namespace kelu
