#include "UnitBus.h"

#include "RegisterTable.h"
#include "UnitRegisters.h"

#include <stdexcept>
#include <string>

namespace sim {

UnitBus::Unit::Unit(int address, int position) : model(position) {
    if (!model.write(RegisterTable::HoldingRegister, reg::Address,
                     static_cast<std::uint16_t>(address))) {
        throw std::invalid_argument("slave address " + std::to_string(address) + " is not 1..255");
    }
}

UnitBus::UnitBus(const std::vector<int>& addresses) {
    if (addresses.empty()) {
        throw std::invalid_argument("a line needs at least one unit");
    }
    for (const int address : addresses) {
        if (find(address)) {
            throw std::invalid_argument("slave address " + std::to_string(address) +
                                        " given twice");
        }
        auto unit = std::make_unique<Unit>(address, static_cast<int>(m_units.size()));
        unit->model.setAddressTaken([this, self = unit.get()](int taken) {
            const Unit* holder = find(taken);
            return holder && holder != self;
        });
        m_units.push_back(std::move(unit));
    }
}

std::vector<ReplyChunk> UnitBus::serve(std::span<const std::uint8_t> request) {
    std::vector<ReplyChunk> reply;
    for (const auto& unit : m_units) {
        auto answer = unit->server.serve(request);
        if (answer.empty()) {
            continue;
        }
        if (!reply.empty()) {
            throw std::logic_error("two units answered one request");
        }
        reply = std::move(answer);
    }
    return reply;
}

void UnitBus::countSkipped(long bytes) {
    for (const auto& unit : m_units) {
        unit->server.stats().skippedBytes += bytes;
    }
}

UnitBus::Unit* UnitBus::find(int address) const {
    for (const auto& unit : m_units) {
        if (unit->model.address() == address) {
            return unit.get();
        }
    }
    return nullptr;
}

} // namespace sim
