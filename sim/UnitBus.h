#pragma once

#include "FaultPlan.h"
#include "UnitModel.h"
#include "UnitServer.h"

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace sim {

// The units that share one line, each with its own registers, faults and counts. Every unit
// hears every frame, as slaves on a bus do, and only the one at the frame's address answers.
// A unit never moves onto an address another one has, so at most one answers.
class UnitBus {
public:
    struct Unit {
        Unit(int address, int position);

        UnitModel model;
        FaultPlan faults;
        UnitServer server{model, faults};
    };

    // One unit per address, in that order; addresses 1..255, none twice. The unit at position P
    // (0 for the first) runs P degrees warmer than the first, which is the lone unit of old.
    explicit UnitBus(const std::vector<int>& addresses);
    UnitBus(const UnitBus&) = delete;
    UnitBus& operator=(const UnitBus&) = delete;

    // What goes back on the line for one request frame (CRC checked); empty when no unit answers.
    [[nodiscard]] std::vector<ReplyChunk> serve(std::span<const std::uint8_t> request);

    // Line bytes that started no valid frame, as every unit heard them.
    void countSkipped(long bytes);

    [[nodiscard]] std::span<const std::unique_ptr<Unit>> units() const { return m_units; }
    // The unit answering at `address`, or none.
    [[nodiscard]] Unit* find(int address) const;

private:
    std::vector<std::unique_ptr<Unit>> m_units;
};

} // namespace sim
