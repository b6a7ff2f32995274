#pragma once

#include "ControllerParameters.h"
#include "ParameterGroups.h"

#include "link/UserMessage.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace climate::config {

class FieldSource;

// What Set All writes and what it tells: the plain parts, without the engine.

// The groups Set All writes, one after the other in register order: every parameter group but
// Calibration and Address, which belong to one unit and one bus and keep their own buttons.
[[nodiscard]] const std::vector<const ParameterGroup*>& setAllGroups();

// A field that stops Set All before anything is sent.
struct SetAllRefusal {
    const ParameterGroup* group = nullptr;
    const HoldingRegister* field = nullptr;
    QString reason; // the conversion error's text, or "data out of range"
};

// Converts every group of setAllGroups() by the rules, order and range checks of its own Set.
// Only when every group passes are the values stored in `parameters`; otherwise the first refusal
// is returned and `parameters` is left as it was.
[[nodiscard]] std::optional<SetAllRefusal> stageSetAll(const FieldSource& fields,
                                                       ControllerParameters& parameters);

[[nodiscard]] QString refusalText(const SetAllRefusal& refusal);

// How the group that stopped Set All ended.
struct GroupFailure {
    enum class Kind : std::uint8_t {
        NoReply,    // no acceptable reply in time
        Refused,    // the controller answered with an exception reply
        WrongReply, // a reply from another address or for another function
        Abandoned,  // the page was left while the group was being written
    };
    Kind kind = Kind::NoReply;
    std::uint8_t exceptionCode = 0; // the controller's exception code, when Refused
};

// "Writing 3 of 8: Heater"; `index` counts from 0.
[[nodiscard]] QString progressText(std::size_t index);

// What the "All" group shows once Set All has ended: "Set All: 8 of 8 written", or
// "Set All stopped at 4 of 8: Temp. Alarm" when the group at `written` failed.
[[nodiscard]] QString finishedText(std::size_t written, bool stopped);

// The one box at the end of Set All: the groups written, the one that failed and how, that it
// stopped there, and that Calibration and Address were left out.
[[nodiscard]] QString setAllSummary(std::size_t written, std::optional<GroupFailure> failure);

// A group's title as a person reads it ("Temp.  Alarm" -> "Temp. Alarm").
[[nodiscard]] QString groupName(const ParameterGroup& group);

// Set All to several units of one line: the same settings written to each listed unit in turn.

// A unit Set All writes to: its slave address and the name a person gave it (may be empty).
struct SetAllUnit {
    int address = 1;
    QString name;
    bool operator==(const SetAllUnit&) const = default;
};

// How Set All ended on one unit: `written` groups taken, then `failure` (none: all of them).
// A unit not `reached` was not written at all: Set All stopped at a unit before it.
struct UnitOutcome {
    SetAllUnit unit;
    std::size_t written = 0;
    std::optional<GroupFailure> failure;
    bool reached = true;
    [[nodiscard]] bool complete() const { return reached && !failure; }
};

// The answers to the question Set All asks when several units are listed, in the buttons' order.
enum class SetAllTarget : std::uint8_t { ThisUnit, AllListedUnits, Cancel };

// "Set All: write the settings to this unit (address 1) only, or to all 3 listed units in turn
// (addresses 1, 2, 3)?", with the buttons "This unit", "All listed units" and "Cancel".
[[nodiscard]] link::UserQuestion setAllQuestion(int currentAddress,
                                                const std::vector<SetAllUnit>& units);

// "Unit 2" or, with a name, "Unit 2 (Cabinet 3)".
[[nodiscard]] QString unitName(const SetAllUnit& unit);

// "Unit 2, 2 of 3: Writing 3 of 8: Heater"; `unitIndex` and `step` count from 0.
[[nodiscard]] QString unitProgressText(const SetAllUnit& unit, std::size_t unitIndex,
                                       std::size_t unitCount, std::size_t step);

// What the "All" group shows once Set All to several units has ended: "Set All: 3 of 3 units
// written", or "Set All: 2 of 3 units written in full" when one stopped.
[[nodiscard]] QString unitsFinishedText(const std::vector<UnitOutcome>& outcomes);

// The one box at the end of Set All to several units: the finished text, a line per unit in the
// order written (all
// groups written; or the group that failed, how, and the groups written before it; or not
// written, Set All having stopped before it), and that Calibration and Address were left out.
[[nodiscard]] QString unitsSummary(const std::vector<UnitOutcome>& outcomes);

} // namespace climate::config
