// kelu::Relaxed: a value the audio thread publishes for readers on other threads, where each
// load and store is an atomic one without ordering. That makes the sharing well defined, and on
// the usual processors each is still the plain move it replaces.
#pragma once

#include <atomic>

namespace kelu
{

template <typename T>
class Relaxed
{
public:
    constexpr Relaxed() noexcept : value {} {}
    constexpr Relaxed (T initial) noexcept : value (initial) {}
    Relaxed (const Relaxed&) = delete;
    Relaxed& operator= (const Relaxed&) = delete;

    operator T() const noexcept { return value.load (std::memory_order_relaxed); }
    Relaxed& operator= (T v) noexcept
    {
        value.store (v, std::memory_order_relaxed);
        return *this;
    }

    T load (std::memory_order order = std::memory_order_relaxed) const noexcept { return value.load (order); }
    void store (T v, std::memory_order order = std::memory_order_relaxed) noexcept { value.store (v, order); }

private:
    std::atomic<T> value;
};

} // namespace kelu
