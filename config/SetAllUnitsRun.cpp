#include "SetAllUnitsRun.h"

#include "ParameterGroups.h"

#include "link/CommEngine.h"
#include "link/Invariant.h"

#include <utility>

namespace climate::config {

using namespace climate::link;

SetAllUnitsRun::SetAllUnitsRun(CommEngine& engine, SetAllRun::GroupWrite groupWrite, Hooks hooks)
    : m_engine(engine), m_hooks(std::move(hooks)),
      m_run(engine, std::move(groupWrite),
            SetAllRun::Hooks{.writing =
                                 [this](std::size_t step) {
                                     if (m_hooks.writing) {
                                         const std::size_t unit = m_outcomes.size();
                                         m_hooks.writing(m_units.at(unit), unit, m_units.size(),
                                                         step);
                                     }
                                 },
                             .accepted =
                                 [this](const ParameterGroup& group) {
                                     if (m_hooks.accepted) {
                                         m_hooks.accepted(m_units.at(m_outcomes.size()), group);
                                     }
                                 },
                             .finished =
                                 [this](std::size_t written, TransactionOutcome outcome,
                                        std::optional<GroupFailure> failure) {
                                     unitFinished(written, outcome, failure);
                                 }}) {}

SetAllUnitsRun::~SetAllUnitsRun() {
    if (running()) {
        m_engine.setCommandAddress(std::nullopt);
    }
}

void SetAllUnitsRun::start(std::vector<SetAllUnit> units) {
    checkInvariant(!units.empty() && !running(), "Set All to no units, or to two rounds at once");
    m_units = std::move(units);
    m_outcomes.clear();
    startUnit();
}

void SetAllUnitsRun::startUnit() {
    const SetAllUnit& unit = m_units.at(m_outcomes.size());
    m_engine.setCommandAddress(static_cast<std::uint32_t>(unit.address));
    m_run.start();
}

// SetAllRun's finished hook is the last thing it does: the next unit's run starts from here, in
// the tick the previous unit's last group ended.
void SetAllUnitsRun::unitFinished(std::size_t written, TransactionOutcome outcome,
                                  std::optional<GroupFailure> failure) {
    m_outcomes.push_back({m_units.at(m_outcomes.size()), written, failure, true});
    if (outcome == TransactionOutcome::Abandoned) {
        // The page was left: the units after this one are not written.
        while (m_outcomes.size() < m_units.size()) {
            m_outcomes.push_back({m_units[m_outcomes.size()], 0, std::nullopt, false});
        }
    }
    if (m_outcomes.size() < m_units.size()) {
        startUnit();
        return;
    }
    finish();
}

void SetAllUnitsRun::finish() {
    m_engine.setCommandAddress(std::nullopt);
    m_units.clear();
    const std::vector<UnitOutcome> outcomes = std::exchange(m_outcomes, {});
    if (m_hooks.finished) {
        m_hooks.finished(outcomes);
    }
}

} // namespace climate::config
