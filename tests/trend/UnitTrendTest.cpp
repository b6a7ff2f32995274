// The trend of a line's units: each unit's history holds only the values that unit sent, whichever
// unit is current when they arrive (and it changes within a circle as well as between two); the
// link lost breaks the current unit's line, polling stopped every line. The Trend window follows
// the current unit, or shows the one chosen in its unit box.
#include "../session/LineOfUnits.h"

#include "trend/TrendChart.h"
#include "trend/TrendHistory.h"
#include "trend/TrendWindow.h"
#include "trend/UnitTrendHistories.h"

#include <QComboBox>

#include <gtest/gtest.h>

#include <algorithm>

using namespace climate;
using namespace climate::trend;

namespace {

constexpr auto Temperature1 = static_cast<std::size_t>(Channel::Temperature1);
constexpr auto SupplyVoltage = static_cast<std::size_t>(Channel::SupplyVoltage);

class LineTrend : public Line {
protected:
    LineTrend() { units->subscribeValues(histories); }
    ~LineTrend() override { units->unsubscribeValues(histories); }

    // The samples (rows with values) of the unit at `address`.
    std::vector<TrendRow> samples(int address) const {
        std::vector<TrendRow> found;
        if (const TrendHistory* history = histories.find(address)) {
            std::copy_if(history->rows().begin(), history->rows().end(), std::back_inserter(found),
                         [](const TrendRow& row) { return !row.isGap(); });
        }
        return found;
    }
    std::size_t gaps(int address) const {
        const auto rows = histories.find(address)->rows();
        return static_cast<std::size_t>(std::count_if(
            rows.begin(), rows.end(), [](const TrendRow& row) { return row.isGap(); }));
    }

    UnitTrendHistories histories;
};

TEST_F(LineTrend, EachHistoryHoldsOnlyItsOwnUnitsValuesWhicheverUnitIsCurrent) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    showRealTimeData();
    // The current unit changes after 1, 2, 3 ... ticks: at every step of a circle, the circles of
    // the page's model included, before its reply and after it.
    for (int ticks = 1; ticks <= 40; ++ticks) {
        run(ticks);
        rig.engine.switchDeviceAddress(static_cast<std::uint32_t>(1 + ticks % 3));
    }
    run(60);

    EXPECT_EQ(histories.addresses(), (std::vector<int>{1, 2, 3}));
    for (const int address : {1, 2, 3}) {
        SCOPED_TRACE(address);
        const std::vector<TrendRow> rows = samples(address);
        EXPECT_GE(rows.size(), 5u);
        for (const TrendRow& row : rows) {
            EXPECT_EQ(row.values[Temperature1], float(10.0 * address)) << row.ms;
            EXPECT_EQ(row.values[SupplyVoltage], float(48.0 + address / 10.0)) << row.ms;
        }
        // Only unit 3 reports its high temperature alarm.
        EXPECT_EQ(histories.find(address)->alarmRises().size(), address == 3 ? 1u : 0u);
    }
}

TEST_F(LineTrend, TheLinkLostBreaksTheCurrentUnitsLineAndAStopEveryLine) {
    units->setUnits({{1, {}}, {2, {}}, {3, {}}});
    showRealTimeData();
    runUntilRequests(24);
    rig.engine.switchDeviceAddress(2);
    run(1);
    live.model().linkLostTick(); // as Timer1 does while the current unit is silent
    live.model().linkLostTick();
    EXPECT_EQ(gaps(1), 0u);
    EXPECT_EQ(gaps(2), 1u);
    EXPECT_EQ(gaps(3), 0u);

    runUntilRequests(rig.port.writes().size() + 12);
    live.model().pollingStopped(); // another page is shown
    for (const int address : {1, 2, 3}) {
        EXPECT_EQ(histories.find(address)->rows().back().isGap(), true) << address;
    }
}

// The window over the line: the unit box lists the current unit to follow, then the units by
// address and name; what it shows is the chosen unit's own history.
class LineTrendWindow : public LineTrend {
protected:
    LineTrendWindow() {
        units->setUnits({{1, QStringLiteral("Cabinet 1")}, {2, {}}, {3, QStringLiteral("Roof")}});
        showRealTimeData();
        runUntilRequests(24);
        window = std::make_unique<TrendWindow>(histories, *units);
        unitBox = window->findChild<QComboBox*>(QStringLiteral("TrendUnit"));
    }
    QStringList entries() const {
        QStringList texts;
        for (int i = 0; i < unitBox->count(); ++i) {
            texts << unitBox->itemText(i);
        }
        return texts;
    }
    double shownTemperature() const {
        const auto rows = window->shownHistory().rows();
        return rows.empty() ? -1 : rows.back().values[Temperature1];
    }

    std::unique_ptr<TrendWindow> window;
    QComboBox* unitBox = nullptr;
};

TEST_F(LineTrendWindow, FollowsTheCurrentUnitOrShowsTheOneChosen) {
    ASSERT_NE(unitBox, nullptr);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Current unit (1 – Cabinet 1)"),
                                      QStringLiteral("1 – Cabinet 1"), QStringLiteral("2"),
                                      QStringLiteral("3 – Roof")}));
    EXPECT_EQ(unitBox->currentIndex(), 0);
    EXPECT_EQ(window->shownUnit(), 1);
    EXPECT_EQ(&window->shownHistory(), histories.find(1));
    EXPECT_EQ(window->chart()->history(), histories.find(1));

    // A new current unit is followed at once.
    rig.engine.switchDeviceAddress(3);
    run(1);
    EXPECT_EQ(window->shownUnit(), 3);
    EXPECT_EQ(shownTemperature(), 30.0);
    EXPECT_EQ(unitBox->itemText(0), QStringLiteral("Current unit (3 – Roof)"));

    // A chosen unit stays shown whatever unit is current.
    window->chooseUnit(2);
    EXPECT_EQ(unitBox->currentText(), QStringLiteral("2"));
    EXPECT_EQ(shownTemperature(), 20.0);
    rig.engine.switchDeviceAddress(1);
    run(1);
    runUntilRequests(rig.port.writes().size() + 12);
    EXPECT_EQ(window->shownUnit(), 2);
    EXPECT_EQ(shownTemperature(), 20.0);
    EXPECT_EQ(window->chart()->history(), histories.find(2));

    // Renamed and removed from the list: still offered while it has a history.
    units->setData(units->index(units->rowOf(2), session::LineUnits::Name), QStringLiteral("Door"));
    EXPECT_EQ(unitBox->currentText(), QStringLiteral("2 – Door"));
    units->remove(2);
    EXPECT_EQ(entries(), (QStringList{QStringLiteral("Current unit (1 – Cabinet 1)"),
                                      QStringLiteral("1 – Cabinet 1"), QStringLiteral("3 – Roof"),
                                      QStringLiteral("2")}));
    EXPECT_EQ(unitBox->currentText(), QStringLiteral("2"));

    window->chooseUnit(std::nullopt);
    EXPECT_EQ(window->shownUnit(), 1);
    EXPECT_EQ(shownTemperature(), 10.0);
}

} // namespace
