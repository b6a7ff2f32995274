#include "UnitTestLogs.h"

#include "LineUnits.h"

#include "link/Invariant.h"

#include <algorithm>

namespace climate::session {

using namespace climate::realtime;

// The single log, closed while several units are polled.
class UnitTestLogs::PageLog final : public TestLogSink {
public:
    PageLog(const LineUnits& units, TestLogSink& single) : m_units(units), m_single(single) {}

    void WriteLogRecord(const TestLogRow& row) override {
        if (!m_units.pollsSeveral()) {
            m_single.WriteLogRecord(row);
        }
    }

private:
    const LineUnits& m_units;
    TestLogSink& m_single;
};

struct UnitTestLogs::Unit {
    Unit(int unitAddress, std::unique_ptr<TestLogSink> unitLog)
        : address(unitAddress), log(std::move(unitLog)), pacer(log.get()) {}

    int address;
    std::unique_ptr<TestLogSink> log;
    TestLogPacer pacer;
};

UnitTestLogs::UnitTestLogs(LineUnits& units, TestLogSink& single, LogMaker makeLog)
    : m_units(units), m_makeLog(std::move(makeLog)),
      m_pageLog(std::make_unique<PageLog>(units, single)) {
    link::checkInvariant(static_cast<bool>(m_makeLog), "the test logs of a line need a log maker");
    m_units.subscribeValues(*this);
}

UnitTestLogs::~UnitTestLogs() {
    m_units.unsubscribeValues(*this);
}

TestLogSink& UnitTestLogs::pageLog() {
    return *m_pageLog;
}

void UnitTestLogs::countTimer1Tick() {
    for (const auto& log : m_logs) {
        log->pacer.countTimer1Tick();
    }
}

UnitTestLogs::Unit* UnitTestLogs::unit(int address) const {
    const auto found = std::find_if(m_logs.begin(), m_logs.end(),
                                    [address](const auto& log) { return log->address == address; });
    return found == m_logs.end() ? nullptr : found->get();
}

TestLogSink* UnitTestLogs::logOf(int address) const {
    const Unit* found = unit(address);
    return found != nullptr ? found->log.get() : nullptr;
}

TestLogPacer* UnitTestLogs::pacerOf(int address) const {
    Unit* found = unit(address);
    return found != nullptr ? &found->pacer : nullptr;
}

void UnitTestLogs::unitGroupDecoded(int address, LiveGroup group, const LiveData& live,
                                    LiveClock::time_point arrived) {
    if (!m_units.pollsSeveral()) {
        return; // the page's pacer writes the one log
    }
    Unit* log = unit(address);
    if (log == nullptr) {
        m_logs.push_back(std::make_unique<Unit>(address, m_makeLog(address)));
        log = m_logs.back().get();
    }
    log->pacer.groupDecoded(group, live, arrived);
}

} // namespace climate::session
