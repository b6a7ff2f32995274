#pragma once

#include "ModbusFrame.h"

#include <cstdint>
#include <span>

namespace climate::link {

// The bus as the engine lends it to an exclusive cycle for one tick. Everything goes through the
// engine, so its observers see the cycle's traffic as they see the pages'.
class ExclusiveBus {
public:
    [[nodiscard]] virtual bool portOpen() const = 0;
    // Writes `request`; the observers learn it as a request of the exclusive cycle.
    virtual void send(const ModbusFrame& request) = 0;
    // The bytes waiting now, taken off the input (at most a chunk of the engine's; call again for
    // more). Empty when nothing waits; never waits. Valid until the next call.
    [[nodiscard]] virtual std::span<const std::uint8_t> receive() = 0;
    virtual void purgeInput() = 0;
    // The engine timer runs at `milliseconds` from now on, until the cycle says otherwise.
    virtual void setTimerIntervalMs(int milliseconds) = 0;

protected:
    ~ExclusiveBus() = default;
};

// A cycle that has the bus to itself while the engine runs it (CommEngine::beginExclusive): every
// engine tick runs its tick instead of the page's cycle, so no poll or command goes out meanwhile.
// It keeps its own waits and never waits itself: it sets the timer's interval and looks again on
// the next tick.
class ExclusiveCycle {
public:
    virtual ~ExclusiveCycle() = default;

    // One step. The cycle may end itself here (CommEngine::endExclusive).
    virtual void tick(ExclusiveBus& bus) = 0;
};

} // namespace climate::link
