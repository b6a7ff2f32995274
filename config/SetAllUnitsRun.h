#pragma once

#include "SetAllPlan.h"
#include "SetAllRun.h"

#include <cstddef>
#include <functional>
#include <vector>

namespace climate::link {
class CommEngine;
} // namespace climate::link

namespace climate::config {

struct ParameterGroup;

// Set All to several units of one line: the values staged once are written to each unit in turn,
// in the order given, by a SetAllRun whose commands go to that unit's address
// (CommEngine::setCommandAddress). The engine's DeviceAddress stays the current unit throughout,
// so what follows the current unit (the page's live values, the link, the difference marks' Read
// All) never sees another unit become current, and nothing has to be restored afterwards.
//
// A unit that fails (no reply, refused, a wrong reply) is recorded and the next unit starts in the
// same tick, so the engine stays busy from the first unit to the last. Only a group abandoned
// because the page was left stops the round: the units after it are recorded as not reached. Once
// it has ended, commands go to DeviceAddress again.
class SetAllUnitsRun {
public:
    struct Hooks {
        // The group at `step` is posted to `unit`, the one at `unitIndex` of `unitCount`.
        std::function<void(const SetAllUnit& unit, std::size_t unitIndex, std::size_t unitCount,
                           std::size_t step)>
            writing;
        // The unit took the group.
        std::function<void(const SetAllUnit&, const ParameterGroup&)> accepted;
        // The round has ended: how it went on each unit, in the order given.
        std::function<void(const std::vector<UnitOutcome>&)> finished;
    };

    SetAllUnitsRun(link::CommEngine& engine, SetAllRun::GroupWrite groupWrite, Hooks hooks);
    ~SetAllUnitsRun();
    SetAllUnitsRun(const SetAllUnitsRun&) = delete;
    SetAllUnitsRun& operator=(const SetAllUnitsRun&) = delete;

    // Starts with the first of `units` (not empty); the caller has checked the port and that
    // nothing is busy, and has staged the values.
    void start(std::vector<SetAllUnit> units);
    [[nodiscard]] bool running() const { return !m_units.empty(); }

private:
    void startUnit();
    void unitFinished(std::size_t written, link::TransactionOutcome outcome,
                      std::optional<GroupFailure> failure);
    void finish();

    link::CommEngine& m_engine;
    Hooks m_hooks;
    SetAllRun m_run;
    // While the round runs: its units, and the outcomes of those done so far.
    std::vector<SetAllUnit> m_units;
    std::vector<UnitOutcome> m_outcomes;
};

} // namespace climate::config
