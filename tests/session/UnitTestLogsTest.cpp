// The test log of a line: with several units polled in turn each unit's log holds only its own
// rows, paced on its own, whichever unit is current; with one unit or none the page's pacer
// writes the one log as before and no unit gets a log of its own.
#include "LineOfUnits.h"

#include "realtime/TestLogPacer.h"
#include "realtime/TestLogSink.h"
#include "session/UnitTestLogs.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

using namespace climate;
using realtime::TestLogRow;
using session::LineUnit;
using session::UnitTestLogs;

namespace {

class RecordedLog : public realtime::TestLogSink {
public:
    void WriteLogRecord(const TestLogRow& row) override { rows.push_back(row); }
    std::vector<TestLogRow> rows;
};

// The line with its logs, and the page's pacer as the RealTimeData page has it.
class LineLogs : public Line {
protected:
    LineLogs() { live.model().subscribe(pagePacer); }
    ~LineLogs() override { live.model().unsubscribe(pagePacer); }

    // The window's Timer1 ticks, which count for the page's pacing and every unit's.
    void timer1(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            pagePacer.countTimer1Tick();
            logs.countTimer1Tick();
        }
    }
    // One engine tick after another, with a Timer1 tick after every `timer1Every`.
    void runWithTimer1(int ticks, int timer1Every) {
        for (int i = 1; i <= ticks; ++i) {
            run(1);
            if (i % timer1Every == 0) {
                timer1(1);
            }
        }
    }
    // A round of the line: each unit's measurements arrive once more.
    void runRound() { runUntilRequests(rig.port.writes().size() + 12); }

    // The temperatures 1 of the rows in the log of the unit at `address`.
    std::vector<double> logged(int address) const {
        std::vector<double> temperatures;
        if (const auto found = made.find(address); found != made.end()) {
            for (const TestLogRow& row : found->second->rows) {
                temperatures.push_back(row.value("Temperature1"));
            }
        }
        return temperatures;
    }

    RecordedLog single;
    std::map<int, RecordedLog*> made; // the unit logs, by address
    UnitTestLogs logs{*units, single, [this](int address) {
                          auto log = std::make_unique<RecordedLog>();
                          made[address] = log.get();
                          return log;
                      }};
    realtime::TestLogPacer pagePacer{&logs.pageLog()};
};

TEST_F(LineLogs, EachUnitsLogHoldsOnlyItsOwnRowsWhicheverUnitIsCurrent) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    showRealTimeData();
    // The current unit changes after 1, 2, 3 ... ticks: at every step of a circle, the circles of
    // the page's model included, before its reply and after it.
    for (int ticks = 1; ticks <= 40; ++ticks) {
        runWithTimer1(ticks, 2);
        rig.engine.switchDeviceAddress(static_cast<std::uint32_t>(1 + ticks % 3));
    }
    runWithTimer1(200, 2);

    EXPECT_TRUE(single.rows.empty()) << "the one log stays closed while several units are polled";
    for (const int address : {1, 2, 3}) {
        SCOPED_TRACE(address);
        const std::vector<double> rows = logged(address);
        EXPECT_GE(rows.size(), 3u);
        for (const double temperature : rows) {
            EXPECT_DOUBLE_EQ(temperature, 10.0 * address);
        }
        ASSERT_NE(logs.logOf(address), nullptr);
        EXPECT_EQ(logs.logOf(address), made.at(address));
    }
    EXPECT_EQ(made.size(), 3u);
}

// A row is due for a unit when more than 20 Timer1 ticks have passed since that unit's last
// one: another unit's row neither writes nor resets it.
TEST_F(LineLogs, EachUnitIsPacedOnItsOwn) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    showRealTimeData();
    runRound();
    for (const int address : {1, 2, 3}) {
        ASSERT_NE(logs.pacerOf(address), nullptr) << address;
        EXPECT_TRUE(logged(address).empty()) << "no tick counted yet";
    }

    logs.pacerOf(1)->setLogTickCount(21);
    logs.pacerOf(2)->setLogTickCount(15);
    logs.pacerOf(3)->setLogTickCount(20); // not more than 20
    runRound();
    EXPECT_EQ(logged(1), std::vector<double>{10.0});
    EXPECT_TRUE(logged(2).empty());
    EXPECT_TRUE(logged(3).empty());
    EXPECT_EQ(logs.pacerOf(1)->logTickCount(), 0u);
    EXPECT_EQ(logs.pacerOf(2)->logTickCount(), 15u);

    timer1(6); // unit 1 at 6, unit 2 at 21, unit 3 at 26
    runRound();
    EXPECT_EQ(logged(1), std::vector<double>{10.0});
    EXPECT_EQ(logged(2), std::vector<double>{20.0});
    EXPECT_EQ(logged(3), std::vector<double>{30.0});
    EXPECT_TRUE(single.rows.empty());
}

// No list, or a list of one: the page's pacer writes the one log, for whatever unit is current,
// exactly as without unit logs.
TEST_F(LineLogs, OneUnitOrNoneWritesTheOneLog) {
    for (const std::vector<LineUnit>& list :
         {std::vector<LineUnit>{}, std::vector<LineUnit>{{1, QStringLiteral("Cabinet 1")}}}) {
        SCOPED_TRACE(list.size());
        rig.engine.switchDeviceAddress(1);
        units->setUnits(list);
        single.rows.clear();
        showRealTimeData();
        runWithTimer1(400, 3);
        ASSERT_GE(single.rows.size(), 2u);
        for (const TestLogRow& row : single.rows) {
            EXPECT_DOUBLE_EQ(row.value("Temperature1"), 10.0);
        }
        const std::size_t before = single.rows.size();
        pagePacer.setLogTickCount(21);
        runRound();
        EXPECT_EQ(single.rows.size(), before + 1) << "the page's pacing as ever";
        EXPECT_TRUE(made.empty());
        EXPECT_EQ(logs.logOf(1), nullptr);
    }
}

} // namespace
