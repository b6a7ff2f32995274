#pragma once

#include "UnitValuesListener.h"

#include "realtime/TestLogPacer.h"
#include "realtime/TestLogSink.h"

#include <functional>
#include <memory>
#include <vector>

namespace climate::session {

class LineUnits;

// The test log of a line. While one unit is polled (no list, or a list of one) the page's pacer
// writes the one log through pageLog(), as it always has. While several units are polled in turn
// the page's pacer writes nothing: each unit has a log of its own, made by `makeLog` when its
// first values arrive, and a pacing of its own (a TestLogPacer counting the Timer1 ticks since
// that unit's last row), fed only with that unit's values.
class UnitTestLogs final : public UnitValuesListener {
public:
    using LogMaker = std::function<std::unique_ptr<realtime::TestLogSink>(int address)>;

    // Listens to the values of `units` until it goes; `single` is the log of one polled unit.
    UnitTestLogs(LineUnits& units, realtime::TestLogSink& single, LogMaker makeLog);
    ~UnitTestLogs() override;
    UnitTestLogs(const UnitTestLogs&) = delete;
    UnitTestLogs& operator=(const UnitTestLogs&) = delete;

    // Where the page's pacer hands its rows.
    [[nodiscard]] realtime::TestLogSink& pageLog();
    // One Timer1 tick for the pacing of every unit.
    void countTimer1Tick();

    // The log and the pacing of the unit at `address`; nullptr before its first values arrived
    // while several units were polled.
    [[nodiscard]] realtime::TestLogSink* logOf(int address) const;
    [[nodiscard]] realtime::TestLogPacer* pacerOf(int address) const;

    void unitGroupDecoded(int address, realtime::LiveGroup group, const realtime::LiveData& live,
                          realtime::LiveClock::time_point arrived) override;

private:
    class PageLog;
    struct Unit;

    [[nodiscard]] Unit* unit(int address) const;

    LineUnits& m_units;
    LogMaker m_makeLog;
    std::unique_ptr<PageLog> m_pageLog;
    std::vector<std::unique_ptr<Unit>> m_logs;
};

} // namespace climate::session
