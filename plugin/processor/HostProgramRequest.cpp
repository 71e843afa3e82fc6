#include "HostProgramRequest.h"

#include <chrono>

namespace kelu
{

HostProgramRequest::Ticket HostProgramRequest::note (int newProgram) noexcept
{
    // The program is stored before its ticket is counted: whoever takes after seeing the ticket
    // finds this program or a later one.
    program.store (newProgram);
    return asked.fetch_add (1) + 1;
}

HostProgramRequest::Taken HostProgramRequest::take() noexcept
{
    Taken taken;
    taken.upTo = asked.load();
    taken.program = program.exchange (-1);
    return taken;
}

void HostProgramRequest::settle (Ticket upTo)
{
    {
        const std::lock_guard<std::mutex> lock (mutex);
        if (! reached (settled, upTo))
            settled = upTo;
    }
    condition.notify_all();
}

void HostProgramRequest::drop()
{
    settle (take().upTo);
}

bool HostProgramRequest::waitUntilSettled (Ticket ticket, int milliseconds)
{
    std::unique_lock<std::mutex> lock (mutex);
    return condition.wait_for (lock, std::chrono::milliseconds (milliseconds), [&] { return reached (settled, ticket); });
}

} // namespace kelu
