// The unit list kept in the settings for each port: opening a port brings back its own list, every
// change is kept for the port the list belongs to, and units listed before any port opened stay
// for the first port that has none of its own.
#include "units/UnitListStore.h"
#include "config/ParameterModel.h"
#include "realtime/LivePolling.h"
#include "session/LineUnits.h"
#include "support/EngineRig.h"

#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace climate;
using session::LineUnit;
using session::LineUnits;
using units::UnitListStore;

namespace {

const QString Serial = QStringLiteral("/dev/ttyUSB0");
const QString Server = QStringLiteral("rtu+tcp://10.0.0.5:4001");

class KeptList : public ::testing::Test {
protected:
    // The settings of a test home: named as the tool names its own (on Windows a settings object
    // without an organisation reads and writes nothing).
    static void SetUpTestSuite() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("climate-tool-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("climate-tool"));
    }
    void SetUp() override { QSettings().clear(); }
    void TearDown() override { QSettings().clear(); }

    // What a window started afresh would find for `port`.
    static std::vector<LineUnit> savedFor(const QString& port) {
        EngineRig rig;
        realtime::LivePolling live{rig.engine};
        config::ParameterModel parameters;
        LineUnits fresh(rig.engine, live, parameters);
        fresh.load(QSettings(), port);
        return fresh.units();
    }

    EngineRig rig;
    realtime::LivePolling live{rig.engine};
    config::ParameterModel parameters;
    LineUnits units{rig.engine, live, parameters};
    UnitListStore store{units};
};

TEST_F(KeptList, EachPortBringsBackTheListEditedForIt) {
    store.portOpened(Serial);
    EXPECT_TRUE(units.units().empty());
    units.add(1, QStringLiteral("Cabinet 1"));
    units.add(2);
    units.setData(units.index(1, LineUnits::Name), QStringLiteral("Roof"));
    const std::vector<LineUnit> serialList{{1, QStringLiteral("Cabinet 1")},
                                           {2, QStringLiteral("Roof")}};
    EXPECT_EQ(savedFor(Serial), serialList) << "kept on every change";

    store.portOpened(Server);
    EXPECT_TRUE(units.units().empty()) << "another line's units are not carried over";
    units.add(7);
    EXPECT_EQ(savedFor(Serial), serialList);
    EXPECT_EQ(savedFor(Server), (std::vector<LineUnit>{{7, {}}}));

    store.portOpened(Serial);
    EXPECT_EQ(units.units(), serialList);
    EXPECT_EQ(store.port(), Serial);
    // Edited after the port closed (nothing tells the store): still this line's list.
    units.remove(1);
    EXPECT_EQ(savedFor(Serial), (std::vector<LineUnit>{{2, QStringLiteral("Roof")}}));
    EXPECT_EQ(savedFor(Server), (std::vector<LineUnit>{{7, {}}}));
}

TEST_F(KeptList, UnitsListedBeforeAnyPortStayForTheFirstPortWithoutAList) {
    units.add(3, QStringLiteral("Typed"));
    EXPECT_TRUE(savedFor(Serial).empty()) << "no port to keep them for yet";
    store.portOpened(Serial);
    EXPECT_EQ(units.units(), (std::vector<LineUnit>{{3, QStringLiteral("Typed")}}));
    EXPECT_EQ(savedFor(Serial), (std::vector<LineUnit>{{3, QStringLiteral("Typed")}}));
    store.portOpened(Server);
    EXPECT_TRUE(units.units().empty()) << "they belong to the first port now";
}

TEST_F(KeptList, APortsOwnListWinsOverUnitsListedBeforeAnyPort) {
    {
        QSettings settings;
        units.setUnits({{5, QStringLiteral("Saved")}});
        units.save(settings, Server);
    }
    units.setUnits({{3, QStringLiteral("Typed")}});
    store.portOpened(Server);
    EXPECT_EQ(units.units(), (std::vector<LineUnit>{{5, QStringLiteral("Saved")}}));
    EXPECT_EQ(savedFor(Server), (std::vector<LineUnit>{{5, QStringLiteral("Saved")}}));
}

} // namespace
