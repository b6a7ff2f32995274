#pragma once

// Units on one line behind the fake port, each answering the poll steps at its own address with
// values of its own: the fixture of the tests of what is kept per unit.
#include "../realtime/Replies.h"

#include "config/ParameterModel.h"
#include "link/Page.h"
#include "realtime/LivePolling.h"
#include "session/LineUnits.h"
#include "support/EngineRig.h"

#include <QDateTime>
#include <QString>

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <set>
#include <vector>

// The measurements of the unit at `address`: temperature 1 is ten times its address in degrees,
// temperature 2 one degree more, the supply voltage 48 V and a tenth per address.
inline std::vector<std::uint16_t> measurementsOf(std::uint8_t address) {
    std::vector<std::uint16_t> words(14, 0);
    words[4] = static_cast<std::uint16_t>(address * 100);
    words[5] = static_cast<std::uint16_t>(address * 100 + 10);
    words[6] = static_cast<std::uint16_t>(480 + address);
    words[13] = static_cast<std::uint16_t>(address * 100 + 20);
    return words;
}

// The reply of the unit at the request's address to a poll request. Unit 3 reports its high
// temperature alarm (discrete input 14).
inline std::vector<std::uint8_t> pollReply(const std::vector<std::uint8_t>& request) {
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
            units = std::make_unique<climate::session::LineUnits>(rig.engine, live, parameters,
                                                                  [this] { return clock; });
        }
    }

    void showRealTimeData() { rig.driver.showPage(climate::link::RealTimeDataPage); }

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
    climate::realtime::LivePolling live{rig.engine};
    climate::config::ParameterModel parameters;
    QDateTime clock = QDateTime(QDate(2026, 12, 12), QTime(10, 42, 17));
    std::unique_ptr<climate::session::LineUnits> units;
    std::set<int> answering{1, 2, 3};

private:
    std::size_t m_answered = 0;
};

inline std::vector<int> FourTimes(int address) {
    return {address, address, address, address};
}

inline std::vector<int> joined(std::initializer_list<std::vector<int>> parts) {
    std::vector<int> all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}
