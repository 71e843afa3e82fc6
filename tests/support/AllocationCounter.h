// Counts heap allocations made by the current thread while a ScopedAllocationCount is alive.
#pragma once

#include <cstddef>

namespace kelutest
{

class ScopedAllocationCount
{
public:
    ScopedAllocationCount();
    ~ScopedAllocationCount();
    std::size_t count() const;

private:
    std::size_t start;
};

} // namespace kelutest
