// The Units window against a simulator that serves three units on one line, on a real display
// (Xvfb: the xcb platform, or Windows' own platform under Wine), driven by mouse clicks and keys
// through the window system: the units are listed by hand, each shows its own values, a
// double-click or Return on a row makes that unit the current one as "Comm Address" and its Set
// would, a name is edited in place, and a silenced unit is marked while the others go on.
#include "WindowOnDisplay.h"

#include "support/RealInput.h"
#include "support/RecordingPresenter.h"

#include "link/CommEngine.h"
#include "monitor/BusMonitorWindow.h"
#include "session/ControllerSession.h"
#include "session/LineUnits.h"
#include "units/UnitsWindow.h"
#include "widgets/Thermometer.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

using climate::session::LineUnit;
using climate::session::LineUnits;

namespace {

// Saves the widget's picture into the build's folder of pictures to look at, and into the
// README's folder when one is asked for and `forReadme`.
void keepPicture(QWidget* widget, const QString& name, bool forReadme, const QRect& part = {}) {
    QTest::qWait(100); // the last values painted
    const QPixmap picture = widget->grab(part.isNull() ? QRect(QPoint(0, 0), QSize(-1, -1)) : part);
    QDir().mkpath(QStringLiteral(SHOTS_DIR));
    EXPECT_TRUE(
        picture.save(QDir(QStringLiteral(SHOTS_DIR)).filePath(name + QStringLiteral(".png"))));
    const QByteArray folder = qgetenv("CLIMATE_DOCS_SHOTS");
    if (forReadme && !folder.isEmpty()) {
        QDir().mkpath(QString::fromLocal8Bit(folder));
        EXPECT_TRUE(picture.save(
            QDir(QString::fromLocal8Bit(folder)).filePath(name + QStringLiteral(".png"))));
    }
}

class UnitsOnSimulator : public WindowOnDisplay {
protected:
    UnitsOnSimulator() {
        simulatorArguments = {QStringLiteral("--address"), QStringLiteral("1,2,3")};
    }

    // The list is kept in the settings: a private place, empty for each test, named as the tool
    // names its own (on Windows a settings object without an organisation keeps nothing).
    static void SetUpTestSuite() {
        QStandardPaths::setTestModeEnabled(true);
        QCoreApplication::setOrganizationName(QStringLiteral("climate-tool-tests"));
        QCoreApplication::setApplicationName(QStringLiteral("climate-tool"));
    }
    void SetUp() override {
        QSettings().clear();
        WindowOnDisplay::SetUp();
    }

    [[nodiscard]] LineUnits& units() { return form->session().units(); }

    // What the table shows in the row of the unit at `address`.
    [[nodiscard]] QString cell(int address, int column) {
        return units().index(units().rowOf(address), column).data().toString();
    }
    bool waitForCell(int address, int column, const QString& text, int timeoutMs = 20000) {
        return QTest::qWaitFor([&] { return cell(address, column) == text; }, timeoutMs);
    }

    // The middle of a cell of the unit at `address`, in the table's viewport.
    [[nodiscard]] QPoint cellCentre(QTableView* table, int address, int column) {
        return table->visualRect(units().index(units().rowOf(address), column)).center();
    }

    [[nodiscard]] std::vector<int> selectedRows(QTableView* table) const {
        std::vector<int> rows;
        for (const QModelIndex& row : table->selectionModel()->selectedRows()) {
            rows.push_back(row.row());
        }
        return rows;
    }

    // The unit the window's "Comm Address" and engine use, and the page's Temperature 1.
    [[nodiscard]] QString commAddress() const { return edit("Edit17")->text(); }
    [[nodiscard]] double pageTemperature1() const {
        return form->findChild<climate::widgets::Thermometer*>(QStringLiteral("iThermometer1"))
            ->position();
    }
    bool waitForCurrent(int address, double temperature1) {
        return QTest::qWaitFor(
            [&] {
                return commAddress() == QString::number(address) &&
                       form->engine().state().DeviceAddress == std::uint32_t(address) &&
                       pageTemperature1() == temperature1;
            },
            20000);
    }

    void addUnit(climate::units::UnitsWindow* window, int address, const QString& name) {
        auto* addressField = window->findChild<QLineEdit*>(QStringLiteral("UnitAddress"));
        auto* nameField = window->findChild<QLineEdit*>(QStringLiteral("UnitName"));
        ASSERT_EQ(RealInput::typeInto(addressField, QString::number(address)), "");
        ASSERT_EQ(RealInput::typeInto(nameField, name), "");
        ASSERT_EQ(RealInput::click(window->findChild<QPushButton*>(QStringLiteral("UnitAdd"))), "");
    }
};

TEST_F(UnitsOnSimulator, EachUnitShowsItsOwnValuesAndARowChosenBecomesTheCurrentUnit) {
    // Temperature 1 of each unit pinned apart: 30.1, 41.2 and 52.3 °C.
    for (const auto& [address, tenths] : {std::pair{1, 301}, {2, 412}, {3, 523}}) {
        ASSERT_TRUE(sim.commandOk(QStringLiteral("unit %1 set ir 4 %2").arg(address).arg(tenths)))
            << sim.diagnostics().toStdString();
    }
    auto* pages = child<QTabWidget>("Data");
    ASSERT_NE(pages, nullptr);
    ASSERT_EQ(RealInput::clickTab(pages, QStringLiteral("RealTimeData")), "");

    ASSERT_EQ(RealInput::click(button("UnitsButton")), "");
    climate::units::UnitsWindow* window = form->unitsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QTableView* table = window->table();
    EXPECT_EQ(table->model(), &units());

    addUnit(window, 1, QStringLiteral("Cabinet 1"));
    addUnit(window, 2, QStringLiteral("Cabinet 2"));
    addUnit(window, 3, QStringLiteral("Roof"));
    ASSERT_EQ(units().units(), (std::vector<LineUnit>{{1, QStringLiteral("Cabinet 1")},
                                                      {2, QStringLiteral("Cabinet 2")},
                                                      {3, QStringLiteral("Roof")}}));
    EXPECT_EQ(selectedRows(table), std::vector<int>{0}) << "unit 1 is the current one";
    EXPECT_EQ(
        table->horizontalHeader()->model()->headerData(LineUnits::Temperature1, Qt::Horizontal),
        QStringLiteral("Temperature 1 (°C)"));

    // Each unit's own values, each polled in turn.
    EXPECT_TRUE(waitForCell(1, LineUnits::Temperature1, QStringLiteral("30.1")));
    EXPECT_TRUE(waitForCell(2, LineUnits::Temperature1, QStringLiteral("41.2")));
    EXPECT_TRUE(waitForCell(3, LineUnits::Temperature1, QStringLiteral("52.3")));
    for (const int address : {1, 2, 3}) {
        EXPECT_EQ(cell(address, LineUnits::Link), QStringLiteral("answering")) << address;
    }
    EXPECT_TRUE(waitForCurrent(1, 30.1)) << "the page shows unit 1";

    // A double-click on unit 2's row: "Comm Address" reads 2, and the page shows unit 2.
    ASSERT_EQ(
        RealInput::doubleClick(table->viewport(), cellCentre(table, 2, LineUnits::Temperature1)),
        "");
    EXPECT_TRUE(waitForCurrent(2, 41.2))
        << "Comm Address " << commAddress().toStdString() << ", the page " << pageTemperature1();
    EXPECT_EQ(selectedRows(table), std::vector<int>{1});
    EXPECT_EQ(cell(2, LineUnits::Name), QStringLiteral("Cabinet 2"))
        << "no editor on a double-click";

    // Return on unit 3's row, selected with a click.
    ASSERT_EQ(RealInput::click(table->viewport(), cellCentre(table, 3, LineUnits::Address)), "");
    EXPECT_EQ(commAddress(), QStringLiteral("2")) << "a click only selects";
    ASSERT_EQ(RealInput::press(Qt::Key_Return), "");
    EXPECT_TRUE(waitForCurrent(3, 52.3)) << "Comm Address " << commAddress().toStdString();
    EXPECT_EQ(selectedRows(table), std::vector<int>{2});
    // A double-click on the selected row's name chooses it again and opens no editor.
    ASSERT_EQ(RealInput::doubleClick(table->viewport(), cellCentre(table, 3, LineUnits::Name)), "");
    QTest::qWait(QApplication::doubleClickInterval() + 200);
    EXPECT_TRUE(table->viewport()->findChildren<QLineEdit*>().isEmpty()) << "an editor opened";
    EXPECT_EQ(commAddress(), QStringLiteral("3"));

    // "Comm Address" and Set by hand: the window selects unit 1's row.
    ASSERT_EQ(RealInput::clickTab(pages, QStringLiteral("Configuration")), "");
    ASSERT_EQ(RealInput::typeInto(edit("Edit17"), QStringLiteral("1")), "");
    ASSERT_EQ(RealInput::click(button("Button8")), "");
    EXPECT_TRUE(QTest::qWaitFor([&] { return selectedRows(table) == std::vector<int>{0}; }, 5000));
    ASSERT_EQ(RealInput::clickTab(pages, QStringLiteral("RealTimeData")), "");

    // The name edited in place: a click on the selected row's name, typed over, Return.
    ASSERT_EQ(RealInput::click(table->viewport(), cellCentre(table, 1, LineUnits::Name)), "");
    QLineEdit* editor = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
            return editor != nullptr && table->viewport()->isAncestorOf(editor);
        },
        5000))
        << "no editor on the selected name";
    ASSERT_EQ(RealInput::typeInto(editor, QStringLiteral("Cabinet 1, left")), "");
    ASSERT_EQ(RealInput::press(Qt::Key_Return), "");
    EXPECT_TRUE(waitForCell(1, LineUnits::Name, QStringLiteral("Cabinet 1, left"), 5000));
    EXPECT_EQ(commAddress(), QStringLiteral("1"));

    // Unit 2 falls silent: its row says since when; units 1 and 3 go on with new values.
    ASSERT_TRUE(sim.commandOk(QStringLiteral("unit 2 silent on")));
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return cell(2, LineUnits::Link).startsWith(QStringLiteral("silent since ")); },
        30000))
        << cell(2, LineUnits::Link).toStdString();
    ASSERT_TRUE(sim.commandOk(QStringLiteral("unit 1 set ir 4 305")));
    ASSERT_TRUE(sim.commandOk(QStringLiteral("unit 3 set ir 4 527")));
    EXPECT_TRUE(waitForCell(1, LineUnits::Temperature1, QStringLiteral("30.5")));
    EXPECT_TRUE(waitForCell(3, LineUnits::Temperature1, QStringLiteral("52.7")));
    EXPECT_EQ(cell(1, LineUnits::Link), QStringLiteral("answering"));
    EXPECT_EQ(cell(3, LineUnits::Link), QStringLiteral("answering"));
    EXPECT_TRUE(cell(2, LineUnits::Link).startsWith(QStringLiteral("silent since ")));
    EXPECT_EQ(cell(2, LineUnits::Temperature1), QStringLiteral("41.2")) << "its last values stay";
    EXPECT_TRUE(QTest::qWaitFor([&] { return pageTemperature1() == 30.5; }, 10000))
        << "the page follows the current unit, 1";

    // The list is kept for the port, with the name as edited.
    RecordingPresenter presenter;
    climate::session::ControllerSession another(presenter);
    another.units().load(QSettings(), sim.portName());
    EXPECT_EQ(another.units().units(),
              (std::vector<LineUnit>{{1, QStringLiteral("Cabinet 1, left")},
                                     {2, QStringLiteral("Cabinet 2")},
                                     {3, QStringLiteral("Roof")}}));

    keepPicture(window, QStringLiteral("units"), true);
    // The strip above the pages: the link bar and the row of window buttons.
    keepPicture(form.get(), QStringLiteral("window-buttons"), false, QRect(320, 0, 490, 26));
}

// Find controller in the Bus Monitor lists each unit that answers, with its firmware.
TEST_F(UnitsOnSimulator, EveryUnitTheSearchFindsIsListed) {
    units().add(2, QStringLiteral("Cabinet 2"));
    ASSERT_EQ(RealInput::press(Qt::Key_F12), "");
    climate::monitor::BusMonitorWindow* monitor = form->busMonitor();
    ASSERT_NE(monitor, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(monitor));
    ASSERT_TRUE(monitor->findController(1, 5));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !monitor->search().isRunning(); }, 20000));
    EXPECT_EQ(units().units(),
              (std::vector<LineUnit>{{2, QStringLiteral("Cabinet 2")}, {1, {}}, {3, {}}}))
        << "the units found join the list after those already listed, names kept";
    for (const int address : {1, 2, 3}) {
        EXPECT_FALSE(cell(address, LineUnits::Firmware).isEmpty()) << address;
    }
}

// The port opened with the mouse brings back the list kept for it; Ctrl+L shows it.
class UnitsKeptForThePort : public UnitsOnSimulator {
protected:
    UnitsKeptForThePort() { openPortInSetUp = false; }
};

TEST_F(UnitsKeptForThePort, OpeningThePortBringsBackItsList) {
    {
        RecordingPresenter presenter;
        climate::session::ControllerSession earlier(presenter);
        earlier.units().setUnits({{3, QStringLiteral("Roof")}, {1, QStringLiteral("Cabinet 1")}});
        QSettings settings;
        earlier.units().save(settings, sim.portName());
        earlier.units().setUnits({{5, {}}});
        earlier.units().save(settings, QStringLiteral("/dev/ttyUSB7"));
    }
    auto* ports = combo("rdCOM");
    ASSERT_NE(ports, nullptr);
    ASSERT_EQ(RealInput::choose(ports, ports->findText(sim.portName())), "");
    ASSERT_EQ(RealInput::click(button("Button1")), "");
    // Under Wine the click takes a moment to arrive.
    ASSERT_TRUE(QTest::qWaitFor(
        [this] { return button("Button1")->text() == QStringLiteral("Close"); }, 5000));
    EXPECT_EQ(units().units(), (std::vector<LineUnit>{{3, QStringLiteral("Roof")},
                                                      {1, QStringLiteral("Cabinet 1")}}));

    ASSERT_EQ(RealInput::press(Qt::Key_L, Qt::ControlModifier), "");
    climate::units::UnitsWindow* window = form->unitsWindow();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    EXPECT_EQ(selectedRows(window->table()), std::vector<int>{1}) << "unit 1, the current one";
    // The RealTimeData page polls them in turn.
    ASSERT_EQ(RealInput::clickTab(child<QTabWidget>("Data"), QStringLiteral("RealTimeData")), "");
    EXPECT_TRUE(waitForCell(3, LineUnits::Link, QStringLiteral("answering")));
    EXPECT_TRUE(waitForCell(3, LineUnits::Name, QStringLiteral("Roof")));
}

} // namespace
