#pragma once

#include "link/TrafficHistory.h"
#include "monitor/MonitorHost.h"
#include "support/EngineRig.h"

#include <vector>

// The tool around the monitor, for tests: an engine on a fake port (rig), a busy flag, and
// records of what the monitor asked for.
struct FakeMonitorHost : climate::monitor::MonitorHost {
    void observeEngine(climate::link::EngineObserver* attached) override { observer = attached; }
    [[nodiscard]] const climate::link::TrafficHistory& history() const override { return traffic; }
    climate::link::CommEngine& engine() override { return rig.engine; }
    [[nodiscard]] bool portOpen() const override { return rig.port.isOpen(); }
    [[nodiscard]] bool commandBusy() const override { return busy; }
    void useAddress(int address) override { usedAddresses.push_back(address); }
    [[nodiscard]] QString firmwareText(std::span<const std::uint8_t> bytes) const override {
        return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size()))
            .section(QChar(0), 0, 0);
    }

    EngineRig rig;
    climate::link::EngineObserver* observer = nullptr;
    climate::link::TrafficHistory traffic;
    bool busy = false;
    std::vector<int> usedAddresses;
};
