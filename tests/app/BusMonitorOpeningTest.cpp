// The bus monitor opens from the button beside the link bar and from F12, as a window of its own;
// the main window keeps its controls and its size rule, and closing the monitor leaves the tool
// as it was.
#include "app/TForm1.h"
#include "monitor/BusMonitorWindow.h"
#include "support/RecordingPresenter.h"
#include "units/UnitsWindow.h"

#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

using namespace climate::app;

namespace {

class BusMonitorOpening : public ::testing::Test {
protected:
    TForm1 form{QStringList{}, std::make_unique<RecordingPresenter>(), [](int) {}};
};

TEST_F(BusMonitorOpening, TheButtonBesideTheLinkBarOpensASeparateWindow) {
    form.show();
    auto* button = form.findChild<QPushButton*>(QStringLiteral("BusMonitorButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->parentWidget(), &form); // above the pages, whatever page is shown
    EXPECT_EQ(button->accessibleName(), QStringLiteral("Bus Monitor"));
    const QRect linkBar = form.findChild<QWidget*>(QStringLiteral("iLedBar1"))->geometry();
    EXPECT_FALSE(button->geometry().intersects(linkBar));
    EXPECT_GE(button->geometry().left(), linkBar.right());
    EXPECT_LE(button->geometry().right(), TForm1::FixedWidth);

    EXPECT_EQ(form.busMonitor(), nullptr); // nothing exists until it is opened
    button->click();
    auto* monitor = form.busMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_TRUE(monitor->isWindow());
    EXPECT_FALSE(monitor->isModal());
    EXPECT_EQ(monitor->windowTitle(), QStringLiteral("Bus Monitor"));
    EXPECT_TRUE(monitor->isWatching());

    monitor->close();
    EXPECT_FALSE(monitor->isWatching());
    EXPECT_TRUE(form.isVisible());
    form.forceWindowSize();
    EXPECT_EQ(form.frameGeometry().size(), QSize(TForm1::FixedWidth, TForm1::FixedHeight));
}

// The window buttons are a row of icon buttons right of the link bar that leaves at least 80 px
// at the strip's right end (up to x 806) free; each is read by its name, tells its name and
// shortcut in its tool tip, and no other control of the window reaches into the row or the room.
TEST_F(BusMonitorOpening, TheWindowButtonsAreACompactRowThatLeavesRoomAtTheRight) {
    const struct {
        const char* objectName;
        const char* name;
        const char* shortcut;
    } buttons[] = {
        {"BusMonitorButton", "Bus Monitor", "F12"},
        {"TrendButton", "Trend", "Ctrl+T"},
        {"UnitsButton", "Units", "Ctrl+L"},
    };
    form.show();
    const QRect linkBar = form.findChild<QWidget*>(QStringLiteral("iLedBar1"))->geometry();
    QRect row;
    std::vector<QWidget*> inRow;
    for (const auto& b : buttons) {
        auto* button = form.findChild<QPushButton*>(QString::fromLatin1(b.objectName));
        ASSERT_NE(button, nullptr) << b.objectName;
        EXPECT_EQ(button->parentWidget(), &form) << b.objectName;
        EXPECT_EQ(button->size(), QSize(24, 22)) << b.objectName;
        EXPECT_TRUE(button->text().isEmpty()) << b.objectName;
        EXPECT_FALSE(button->icon().isNull()) << b.objectName;
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(b.name));
        EXPECT_TRUE(button->toolTip().contains(QString::fromLatin1(b.name)) &&
                    button->toolTip().contains(QString::fromLatin1(b.shortcut)))
            << button->toolTip().toStdString();
        EXPECT_FALSE(row.intersects(button->geometry())) << b.objectName << " overlaps another";
        row |= button->geometry();
        inRow.push_back(button);
    }
    EXPECT_GT(row.left(), linkBar.right());
    EXPECT_LE(row.right(), 806 - 80);
    const QRect room(row.right() + 1, 0, 806 - row.right(), 22);
    for (QWidget* control : form.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (!control->isVisible() || control->isWindow() ||
            std::find(inRow.begin(), inRow.end(), control) != inRow.end()) {
            continue;
        }
        // The page control reaches into the strip with its tab bar only.
        auto* pages = qobject_cast<QTabWidget*>(control);
        const QRect place = pages != nullptr ? QRect(pages->tabBar()->mapTo(&form, QPoint(0, 0)),
                                                     pages->tabBar()->size())
                                             : control->geometry();
        EXPECT_FALSE(place.intersects(row) || place.intersects(room))
            << control->objectName().toStdString();
    }
}

TEST_F(BusMonitorOpening, CtrlLOpensTheUnitsWindowOnceAndRaisesItAgain) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(form.unitsWindow(), nullptr);
    QTest::keyClick(form.windowHandle(), Qt::Key_L, Qt::ControlModifier);
    auto* units = form.unitsWindow();
    ASSERT_NE(units, nullptr);
    EXPECT_TRUE(units->isVisible());
    EXPECT_TRUE(units->isWindow());
    EXPECT_EQ(units->windowTitle(), QStringLiteral("Units"));
    units->close();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    form.findChild<QPushButton*>(QStringLiteral("UnitsButton"))->click();
    EXPECT_EQ(form.unitsWindow(), units);
    EXPECT_TRUE(units->isVisible());
}

// F12 as the platform delivers it, through the window (where shortcuts are matched).
void pressF12(QWidget& window) {
    QTest::keyClick(window.windowHandle(), Qt::Key_F12);
}

TEST_F(BusMonitorOpening, F12OpensItAgainAfterItWasClosed) {
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    pressF12(form);
    auto* monitor = form.busMonitor();
    ASSERT_NE(monitor, nullptr);
    EXPECT_TRUE(monitor->isVisible());
    monitor->close();
    ASSERT_FALSE(monitor->isVisible());
    form.activateWindow(); // back at the main window
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    pressF12(form);
    EXPECT_TRUE(monitor->isVisible());
    EXPECT_EQ(form.busMonitor(), monitor); // the same window, watching again
    EXPECT_TRUE(monitor->isWatching());
}

} // namespace
