// The units of a line: with several listed, the polling circle visits each in turn at its own
// address, each unit's values stay its own, a silent unit costs only its time-outs, and the page,
// the link and the difference marks follow the current unit. With one unit or none, the wire
// carries what it carries without a list.
#include "../realtime/Replies.h"

#include "config/ParameterModel.h"
#include "link/Page.h"
#include "realtime/LivePolling.h"
#include "session/LineUnits.h"
#include "support/EngineRig.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

using namespace climate;
using session::LineUnit;
using session::LineUnits;

namespace {

// The measurements of the unit at `address`: temperature 1 is ten times its address in degrees,
// temperature 2 one degree more, the supply voltage 48 V and a tenth per address.
std::vector<std::uint16_t> measurementsOf(std::uint8_t address) {
    std::vector<std::uint16_t> words(14, 0);
    words[4] = static_cast<std::uint16_t>(address * 100);
    words[5] = static_cast<std::uint16_t>(address * 100 + 10);
    words[6] = static_cast<std::uint16_t>(480 + address);
    words[13] = static_cast<std::uint16_t>(address * 100 + 20);
    return words;
}

// The reply of the unit at the request's address to a poll request. Unit 3 reports its high
// temperature alarm (discrete input 14).
std::vector<std::uint8_t> pollReply(const std::vector<std::uint8_t>& request) {
    const std::uint8_t address = request.at(0);
    switch (request.at(1)) {
    case 1:
        return bitsReply(1, {0x00, 0x00}, address);
    case 2:
        return bitsReply(2, {0x00, static_cast<std::uint8_t>(address == 3 ? 0x40 : 0x00), 0x00},
                         address);
    case 3:
        return registersReply(3, {250, 20, 0}, address);
    default:
        return registersReply(4, measurementsOf(address), address);
    }
}

// The engine over the fake port with the page's polling, a parameter model and, unless a test
// says otherwise, the unit list; the addresses in `answering` reply to every request on the next
// tick.
class Line : public ::testing::Test {
protected:
    explicit Line(bool withUnits = true) {
        if (withUnits) {
            units = std::make_unique<LineUnits>(rig.engine, live, parameters, [this] { return clock; });
        }
    }

    void showRealTimeData() { rig.driver.showPage(link::RealTimeDataPage); }

    void run(int ticks) {
        for (int i = 0; i < ticks; ++i) {
            rig.driver.tick();
            answer();
            if (units) {
                units->followCurrentUnit(); // as the session does after each tick
            }
        }
    }
    // Ticks until `count` requests have gone out in all and the last one has been answered or
    // has timed out (its successor is on its way or the count is reached).
    void runUntilRequests(std::size_t count) {
        ASSERT_TRUE(rig.driver.runUntil(
            [&] {
                answer();
                return rig.port.writes().size() > count;
            },
            20000))
            << "only " << rig.port.writes().size() << " requests";
    }

    void answer() {
        for (; m_answered < rig.port.writes().size(); ++m_answered) {
            const std::vector<std::uint8_t>& request = rig.port.writes()[m_answered].bytes;
            if (answering.contains(request.at(0))) {
                rig.port.arriveAt(rig.port.tick() + 1, pollReply(request));
            }
        }
    }

    // The address byte of every request sent, in order.
    [[nodiscard]] std::vector<int> requestAddresses(std::size_t count) const {
        std::vector<int> addresses;
        for (const auto& write : rig.port.writes()) {
            if (addresses.size() == count) {
                break;
            }
            addresses.push_back(write.bytes.at(0));
        }
        return addresses;
    }

    [[nodiscard]] QString cell(int address, int column) const {
        return units->data(units->index(units->rowOf(address), column)).toString();
    }

    EngineRig rig;
    realtime::LivePolling live{rig.engine};
    config::ParameterModel parameters;
    QDateTime clock = QDateTime(QDate(2026, 12, 12), QTime(10, 42, 17));
    std::unique_ptr<LineUnits> units;
    std::set<int> answering{1, 2, 3};

private:
    std::size_t m_answered = 0;
};

const std::vector<int> FourTimes(int address) { return {address, address, address, address}; }

std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_F(Line, EachListedUnitIsPolledInTurnAndKeepsItsOwnValues) {
    units->setUnits({{1, QStringLiteral("Cabinet 1")}, {2, {}}, {3, QStringLiteral("Cabinet 3")}});
    showRealTimeData();
    runUntilRequests(24);
    const std::vector<int> round = joined({FourTimes(1), FourTimes(2), FourTimes(3)});
    EXPECT_EQ(requestAddresses(24), joined({round, round}));

    // The page's model holds the current unit's values; each other unit has its own.
    EXPECT_DOUBLE_EQ(live.model().record().Temperature1, 10.0);
    ASSERT_NE(units->liveOf(2), nullptr);
    ASSERT_NE(units->liveOf(3), nullptr);
    EXPECT_DOUBLE_EQ(units->liveOf(2)->Temperature1, 20.0);
    EXPECT_DOUBLE_EQ(units->liveOf(3)->Temperature2, 31.0);
    EXPECT_DOUBLE_EQ(units->liveOf(3)->Temperature3, 32.0);
    EXPECT_EQ(units->liveOf(4), nullptr);

    EXPECT_EQ(cell(1, LineUnits::Name), "Cabinet 1");
    EXPECT_EQ(cell(2, LineUnits::Temperature1), "20.0");
    EXPECT_EQ(cell(3, LineUnits::SupplyVoltage), "48.3");
    EXPECT_EQ(cell(3, LineUnits::Alarms), "High temperature alarm");
    EXPECT_EQ(cell(2, LineUnits::Alarms), "");
    for (int address : {1, 2, 3}) {
        EXPECT_EQ(cell(address, LineUnits::Link), "answering") << address;
    }
    EXPECT_EQ(units->headerData(LineUnits::Temperature1, Qt::Horizontal).toString(),
              QStringLiteral("Temperature 1 (°C)"));
}

// A unit's row shows a value once the group that holds it has come, never a zero before.
TEST_F(Line, AValueShowsOnceItsGroupHasArrived) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    showRealTimeData();
    runUntilRequests(5); // unit 1's circle, and unit 2's status coils
    EXPECT_EQ(cell(2, LineUnits::Link), "answering");
    EXPECT_EQ(cell(2, LineUnits::Temperature1), "") << "its measurements are yet to come";
    EXPECT_EQ(cell(2, LineUnits::Alarms), "");
    runUntilRequests(8);
    EXPECT_EQ(cell(2, LineUnits::Temperature1), "20.0");
    EXPECT_EQ(cell(3, LineUnits::Temperature1), "");
}

TEST_F(Line, ASilentUnitCostsItsTimeOutsAndTheOthersGoOn) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    answering = {1, 3};
    showRealTimeData();
    runUntilRequests(7);
    EXPECT_EQ(cell(2, LineUnits::Link), "") << "not judged before its circle has ended";
    runUntilRequests(24);
    const std::vector<int> round = joined({FourTimes(1), FourTimes(2), FourTimes(3)});
    EXPECT_EQ(requestAddresses(24), joined({round, round}));
    EXPECT_EQ(units->answering(2), false);
    EXPECT_EQ(cell(2, LineUnits::Link), "silent since 10:42:17");
    EXPECT_EQ(cell(2, LineUnits::Temperature1), "") << "no values ever came";
    EXPECT_EQ(cell(3, LineUnits::Link), "answering");
    EXPECT_DOUBLE_EQ(units->liveOf(3)->Temperature1, 30.0);

    // It answers again: its row says so at the end of its next circle.
    answering = {1, 2, 3};
    clock = clock.addSecs(60);
    runUntilRequests(36);
    EXPECT_EQ(cell(2, LineUnits::Link), "answering");
    EXPECT_EQ(units->silentSince(2), std::nullopt);
}

TEST_F(Line, OnlyTheCurrentUnitsRepliesKeepTheLinkAlive) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    answering = {2, 3}; // the current unit, 1, is silent
    showRealTimeData();
    runUntilRequests(24);
    EXPECT_EQ(rig.engine.state().LinkAliveTicks, 0);
    EXPECT_DOUBLE_EQ(rig.link.barPosition(), link::LinkState::StartPosition);

    answering = {1, 2, 3};
    runUntilRequests(28);
    EXPECT_EQ(rig.engine.state().LinkAliveTicks, link::CommEngine::LinkAliveReload);
    EXPECT_GT(rig.link.barPosition(), link::LinkState::StartPosition);
}

// Without a list or with one unit the circle never leaves the current address: the wire carries
// byte for byte what an engine without a unit list sends.
class LineWithoutUnits : public Line {
protected:
    LineWithoutUnits() : Line(false) {}
};

TEST_F(LineWithoutUnits, OneUnitOrNonePollsLikeNoList) {
    showRealTimeData();
    runUntilRequests(12);
    std::vector<std::vector<std::uint8_t>> plain;
    for (const auto& write : rig.port.writes()) {
        plain.push_back(write.bytes);
    }
    plain.resize(12);

    for (const std::vector<LineUnit>& list :
         {std::vector<LineUnit>{}, std::vector<LineUnit>{{5, QStringLiteral("elsewhere")}}}) {
        EngineRig other;
        realtime::LivePolling otherLive{other.engine};
        config::ParameterModel otherParameters;
        LineUnits otherUnits(other.engine, otherLive, otherParameters);
        otherUnits.setUnits(list);
        other.driver.showPage(link::RealTimeDataPage);
        std::size_t answered = 0;
        ASSERT_TRUE(other.driver.runUntil(
            [&] {
                for (; answered < other.port.writes().size(); ++answered) {
                    other.port.arriveAt(other.port.tick() + 1,
                                        pollReply(other.port.writes()[answered].bytes));
                }
                return other.port.writes().size() > 12;
            },
            20000));
        std::vector<std::vector<std::uint8_t>> listed;
        for (const auto& write : other.port.writes()) {
            listed.push_back(write.bytes);
        }
        listed.resize(12);
        EXPECT_EQ(listed, plain) << list.size() << " listed";
    }
}

TEST_F(Line, AnotherCurrentUnitIsPolledFirstAndBringsItsOwnBaseline) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    showRealTimeData();
    runUntilRequests(12);
    config::ParameterModel::Registers unitOne{};
    unitOne[5] = 111;
    parameters.readAllReceived(unitOne, 1);
    EXPECT_EQ(cell(1, LineUnits::LastReadAll), "10:42:17");
    parameters.setText(0, QStringLiteral("77")); // typed, not sent
    std::vector<int> announced; // what the Units window hears to select the current row
    QObject::connect(units.get(), &LineUnits::currentChanged,
                     [&announced](int address) { announced.push_back(address); });

    // "Comm Address" 3, then Set: the page shows unit 3 at once, and its circle comes next.
    rig.engine.switchDeviceAddress(3);
    const std::size_t before = rig.port.writes().size();
    run(1);
    EXPECT_EQ(announced, std::vector<int>{3});
    EXPECT_DOUBLE_EQ(live.model().record().Temperature1, 30.0);
    EXPECT_FALSE(parameters.lastReadAll().has_value()) << "unit 3 has no Read All yet";
    EXPECT_EQ(parameters.text(0), QStringLiteral("77")) << "the fields keep what was typed";
    // The circle under way ends; the next one polls unit 3, then the list goes on from there.
    runUntilRequests(before + 12);
    const auto& writes = rig.port.writes();
    std::size_t next = before;
    while (next < writes.size() && writes[next].bytes.at(1) != 1) {
        ++next; // the first step of the next circle reads the status coils
    }
    ASSERT_LE(next + 8, writes.size());
    const std::vector<int> sent = requestAddresses(next + 8);
    EXPECT_EQ(std::vector<int>(sent.begin() + static_cast<std::ptrdiff_t>(next), sent.end()),
              joined({FourTimes(3), FourTimes(1)}));
    EXPECT_DOUBLE_EQ(units->liveOf(1)->Temperature1, 10.0);

    // Back to unit 1: its own Read All is the marks' baseline again.
    rig.engine.switchDeviceAddress(1);
    run(1);
    EXPECT_EQ(announced, (std::vector<int>{3, 1})) << "once for each change";
    ASSERT_TRUE(parameters.lastReadAll().has_value());
    EXPECT_EQ((*parameters.lastReadAll())[5], 111);
    EXPECT_EQ(parameters.lastReadAllAddress(), 1u);
    EXPECT_EQ(parameters.text(0), QStringLiteral("77"));
}

TEST_F(Line, TheListIsEditedByHandAndByASearch) {
    EXPECT_TRUE(units->add(7, QStringLiteral("Cabinet 7")));
    EXPECT_FALSE(units->add(7)) << "listed twice";
    EXPECT_FALSE(units->add(0)) << "the broadcast address is no unit";
    EXPECT_FALSE(units->add(256));
    units->found(9, QStringLiteral("V2.10"));
    units->found(7, QStringLiteral("V2.11"));
    EXPECT_EQ(units->units(), (std::vector<LineUnit>{{7, QStringLiteral("Cabinet 7")}, {9, {}}}));
    EXPECT_EQ(cell(7, LineUnits::Firmware), "V2.11");
    EXPECT_EQ(cell(9, LineUnits::Firmware), "V2.10");

    EXPECT_TRUE(units->setData(units->index(1, LineUnits::Name), QStringLiteral(" Roof ")));
    EXPECT_EQ(cell(9, LineUnits::Name), "Roof");
    EXPECT_FALSE(units->setData(units->index(1, LineUnits::Address), 4));
    EXPECT_TRUE(units->remove(7));
    EXPECT_FALSE(units->remove(7));
    EXPECT_EQ(units->units(), (std::vector<LineUnit>{{9, QStringLiteral("Roof")}}));
}

TEST_F(Line, EachPortBringsBackItsOwnList) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("settings.ini"));
    const QString serial = QStringLiteral("/dev/ttyUSB0");
    const QString server = QStringLiteral("rtu+tcp://10.0.0.5:4001");
    {
        QSettings settings(file, QSettings::IniFormat);
        units->setUnits({{1, QStringLiteral("Cabinet 1")}, {2, QStringLiteral("Row B, left")}});
        units->save(settings, serial);
        units->setUnits({{12, {}}});
        units->save(settings, server);
    }
    QSettings settings(file, QSettings::IniFormat);
    units->load(settings, serial);
    EXPECT_EQ(units->units(), (std::vector<LineUnit>{{1, QStringLiteral("Cabinet 1")},
                                                     {2, QStringLiteral("Row B, left")}}));
    units->load(settings, server);
    EXPECT_EQ(units->units(), (std::vector<LineUnit>{{12, {}}}));
    units->load(settings, QStringLiteral("/dev/ttyUSB1"));
    EXPECT_TRUE(units->units().empty());
}

} // namespace
