#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sim {

class FaultPlan;
class LinkControl;
class UnitBus;
class UnitModel;
struct RequestStats;

// The simulator's control language, one command per line. Every command is answered by one line
// starting with "ok" or "error <reason>"; a blank line gets no answer. With several units on the
// line, "unit N " before a command aims it at the unit at address N; without it a command acts on
// every unit, and the ones that only report (get, faults, stats) show the first unit.
class CommandInterpreter {
public:
    // A console for a lone unit.
    CommandInterpreter(UnitModel& model, FaultPlan& faults, RequestStats& stats, LinkControl& link);
    // A console for every unit on the line.
    CommandInterpreter(UnitBus& units, LinkControl& link);

    [[nodiscard]] std::string execute(std::string_view line);

    // The command reference, as --help prints it.
    [[nodiscard]] static std::string_view reference();

private:
    using Words = std::vector<std::string_view>;

    // One unit as the console reaches it.
    struct Unit {
        UnitModel* model;
        FaultPlan* faults;
        RequestStats* stats;
    };
    // The units a command acts on; never empty.
    using Units = std::vector<Unit>;

    [[nodiscard]] std::string execute(const Words& words, const Units& units);
    [[nodiscard]] std::string lineCommand(const Words& words);
    [[nodiscard]] static std::string get(const Words& words, const Unit& unit);
    [[nodiscard]] static std::string set(const Words& words, const Units& units);
    [[nodiscard]] static std::string unpin(const Words& words, const Units& units);
    [[nodiscard]] static std::string model(const Words& words, const Units& units);
    [[nodiscard]] static std::string step(const Words& words, const Units& units);
    [[nodiscard]] static std::string address(const Words& words, const Units& units);
    [[nodiscard]] static std::string silent(const Words& words, const Units& units);
    [[nodiscard]] static std::string delay(const Words& words, const Units& units);
    [[nodiscard]] static std::string oneShot(const Words& words, const Units& units);
    [[nodiscard]] static std::string debugReply(const Words& words, const Units& units);
    [[nodiscard]] static std::string stats(const Words& words, const Units& units);
    [[nodiscard]] std::string noise(const Words& words);
    [[nodiscard]] std::string plug();

    Units m_units;
    LinkControl& m_link;
};

} // namespace sim
