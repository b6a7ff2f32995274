// The Units window over the unit list: the current unit's row is selected whenever the current
// unit changes, a unit is added only with a free address from 1 to 255, the selected one is
// removed, and a chosen row asks for its address. (Real input on a real display:
// tests/e2e/units_xcb_test.cpp.)
#include "units/UnitsWindow.h"
#include "config/ParameterModel.h"
#include "realtime/LivePolling.h"
#include "session/LineUnits.h"
#include "support/EngineRig.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

using namespace climate;
using session::LineUnit;
using session::LineUnits;
using units::UnitsWindow;

namespace {

class UnitsWindowTest : public ::testing::Test {
protected:
    UnitsWindowTest() {
        units.setUnits({{1, QStringLiteral("Cabinet 1")}, {2, {}}, {3, QStringLiteral("Roof")}});
    }

    // "Comm Address" Set to `address`, as the session sees it on its next tick.
    void makeCurrent(int address) {
        rig.engine.switchDeviceAddress(static_cast<std::uint32_t>(address));
        units.followCurrentUnit();
    }

    [[nodiscard]] std::vector<int> selectedRows() const {
        std::vector<int> rows;
        for (const QModelIndex& row : window.table()->selectionModel()->selectedRows()) {
            rows.push_back(row.row());
        }
        return rows;
    }

    template <typename T> T* child(const char* name) {
        T* found = window.findChild<T*>(QString::fromLatin1(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    EngineRig rig;
    realtime::LivePolling live{rig.engine};
    config::ParameterModel parameters;
    LineUnits units{rig.engine, live, parameters};
    std::vector<int> chosen;
    UnitsWindow window{units, [this](int address) { chosen.push_back(address); }};
};

TEST_F(UnitsWindowTest, TheCurrentUnitsRowIsSelectedWheneverItChanges) {
    EXPECT_EQ(selectedRows(), std::vector<int>{0}) << "unit 1 is current from the start";
    makeCurrent(3);
    EXPECT_EQ(selectedRows(), std::vector<int>{2});
    EXPECT_EQ(window.statusText(), QStringLiteral("Unit 3 is the current unit."));

    // Another row selected by hand stays until the current unit changes again.
    window.table()->selectRow(1);
    units.followCurrentUnit();
    EXPECT_EQ(selectedRows(), std::vector<int>{1});

    makeCurrent(9); // not listed
    EXPECT_TRUE(selectedRows().empty());
    units.add(9);
    EXPECT_EQ(selectedRows(), std::vector<int>{3}) << "listed now";
    units.setUnits({{9, {}}, {1, {}}});
    EXPECT_EQ(selectedRows(), std::vector<int>{0}) << "a list loaded for another port";
}

TEST_F(UnitsWindowTest, AUnitIsAddedOnlyWithAFreeAddress) {
    const struct {
        const char* address;
        const char* status;
    } refused[] = {
        {"", "Type an address from 1 to 255."},
        {"0", "Type an address from 1 to 255."},
        {"2", "Unit 2 is listed already."},
    };
    auto* address = child<QLineEdit>("UnitAddress");
    auto* name = child<QLineEdit>("UnitName");
    auto* add = child<QPushButton>("UnitAdd");
    for (const auto& c : refused) {
        address->setText(QString::fromLatin1(c.address));
        add->click();
        EXPECT_EQ(window.statusText(), QString::fromLatin1(c.status)) << c.address;
        EXPECT_EQ(units.rowCount(), 3) << c.address;
    }
    address->setText(QStringLiteral("256"));
    EXPECT_FALSE(address->hasAcceptableInput()) << "the field takes no address above 255";

    address->setText(QStringLiteral("255"));
    name->setText(QStringLiteral("  Row B, left "));
    QTest::keyClick(name, Qt::Key_Return);
    EXPECT_EQ(units.units().back(), (LineUnit{255, QStringLiteral("Row B, left")}));
    EXPECT_EQ(window.statusText(), QStringLiteral("Unit 255 added."));
    EXPECT_TRUE(address->text().isEmpty());
    EXPECT_TRUE(name->text().isEmpty());
}

TEST_F(UnitsWindowTest, TheSelectedUnitIsRemovedOrMadeCurrent) {
    auto* remove = child<QPushButton>("UnitRemove");
    auto* makeCurrent = child<QPushButton>("UnitMakeCurrent");
    window.table()->selectRow(1);
    makeCurrent->click();
    EXPECT_EQ(chosen, std::vector<int>{2});

    remove->click();
    EXPECT_EQ(units.units(), (std::vector<LineUnit>{{1, QStringLiteral("Cabinet 1")},
                                                    {3, QStringLiteral("Roof")}}));
    EXPECT_EQ(window.statusText(), QStringLiteral("Unit 2 removed from the list."));
    window.table()->clearSelection();
    EXPECT_FALSE(remove->isEnabled());
    EXPECT_FALSE(makeCurrent->isEnabled());
    EXPECT_EQ(chosen, std::vector<int>{2}) << "nothing chosen by a removal";
}

TEST_F(UnitsWindowTest, EveryColumnFitsWithoutAScrollBar) {
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QHeaderView* header = window.table()->horizontalHeader();
    EXPECT_FALSE(window.table()->horizontalScrollBar()->isVisible());
    for (int column = 0; column < LineUnits::ColumnCount; ++column) {
        EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column))
            << units.headerData(column, Qt::Horizontal).toString().toStdString();
    }
}

} // namespace
