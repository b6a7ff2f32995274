// Set All to every unit of a line, on a real display (Xvfb: the xcb platform, or Windows' own
// platform under Wine) against a simulator serving three units: a click on Set All raises the
// question, a click on its "All listed units" writes every unit in turn, each checked in its own
// registers in the simulator, and one box sums up unit by unit. A unit that does not answer is
// named there, and the others are written all the same.
#include "WindowOnDisplay.h"

#include "config/ParameterModel.h"
#include "link/CommEngine.h"
#include "session/ControllerSession.h"
#include "session/LineUnits.h"
#include "support/OpenMessageBoxes.h"
#include "support/RealInput.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace {

constexpr auto LeftOut =
    "Calibration and Address are not part of Set All: set them with their own buttons.";

class SetAllToUnitsOnDisplay : public WindowOnDisplay {
protected:
    SetAllToUnitsOnDisplay() {
        simulatorArguments = {QStringLiteral("--address"), QStringLiteral("1,2,3")};
        realMessageBoxes = true;
    }

    void SetUp() override {
        WindowOnDisplay::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        form->session().units().setUnits({{1, QStringLiteral("Cabinet 1")}, {2, {}}, {3, {}}});
        for (const GroupWrite& group : setAllGroupWrites()) {
            typeGroup(group);
        }
    }
    void TearDown() override {
        for (QMessageBox* box : openMessageBoxes()) {
            box->close();
        }
        WindowOnDisplay::TearDown();
    }

    // The unit's holding registers 0 ... 46, as the simulator holds them.
    std::vector<std::uint16_t> holdingOf(int unit) {
        const QString answer = sim.command(QStringLiteral("unit %1 get hr 0 47").arg(unit));
        const QStringList words = answer.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        EXPECT_EQ(words.size(), 48) << answer.toStdString();
        std::vector<std::uint16_t> registers;
        for (qsizetype k = 1; k < words.size(); ++k) {
            registers.push_back(words[k].toUShort());
        }
        registers.resize(47);
        return registers;
    }

    // `before` with every setting group written over it.
    static std::vector<std::uint16_t> written(std::vector<std::uint16_t> before) {
        for (const GroupWrite& group : setAllGroupWrites()) {
            std::ranges::copy(group.words, before.begin() + group.firstRegister);
        }
        return before;
    }

    // The open box named `name` ("questionBox", "messageBox"), once one shows.
    static QMessageBox* waitForBox(const QString& name, int timeoutMs = 5000) {
        QMessageBox* found = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QMessageBox* box : openMessageBoxes()) {
                    if (box->objectName() == name) {
                        found = box;
                    }
                }
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }

    static QAbstractButton* buttonOf(QMessageBox* box, const QString& text) {
        for (QAbstractButton* button : box->buttons()) {
            if (button->text() == text) {
                return button;
            }
        }
        return nullptr;
    }

    // Set All clicked, and "All listed units" in the question it raises; returns the summary box
    // once the engine is done.
    QMessageBox* setAllToEveryUnit() {
        EXPECT_EQ(RealInput::click(button("Button13")), "") << "clicking Set All";
        QMessageBox* question = waitForBox(QStringLiteral("questionBox"));
        EXPECT_NE(question, nullptr) << "no question";
        if (question == nullptr) {
            return nullptr;
        }
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Set All"));
        EXPECT_FALSE(form->engine().state().CommandBusy) << "nothing posted before the answer";
        EXPECT_EQ(RealInput::click(buttonOf(question, QStringLiteral("All listed units"))), "")
            << "clicking All listed units";
        EXPECT_TRUE(QTest::qWaitFor([&] { return form->engine().state().CommandBusy; }, 2000))
            << "the answer posted nothing";
        QMessageBox* summary = waitForBox(QStringLiteral("messageBox"), 30000);
        EXPECT_NE(summary, nullptr) << "no summary";
        EXPECT_FALSE(form->engine().state().CommandBusy);
        return summary;
    }

    QString progress() { return child<QLabel>("SetAllProgress")->text(); }
};

TEST_F(SetAllToUnitsOnDisplay, SetAllToAllUnitsWritesEveryUnit) {
    // Unit 1's Read All: the baseline of the difference marks, which stays unit 1's throughout.
    ASSERT_TRUE(clickAndWait("Button12"));
    for (const GroupWrite& group : setAllGroupWrites()) {
        typeGroup(group);
    }
    std::vector<std::vector<std::uint16_t>> before;
    for (int unit = 1; unit <= 3; ++unit) {
        before.push_back(holdingOf(unit));
        ASSERT_NE(written(before.back()), before.back()) << "unit " << unit;
    }
    ASSERT_TRUE(sim.commandOk(QStringLiteral("stats reset")));

    QMessageBox* summary = setAllToEveryUnit();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("Set All"));
    EXPECT_EQ(summary->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(summary->text().toStdString(), std::string("Set All: 3 of 3 units written.\n"
                                                         "Unit 1 (Cabinet 1): all 8 groups were "
                                                         "written.\n"
                                                         "Unit 2: all 8 groups were written.\n"
                                                         "Unit 3: all 8 groups were written.\n") +
                                                 LeftOut);
    for (int unit = 1; unit <= 3; ++unit) {
        SCOPED_TRACE(unit);
        EXPECT_EQ(holdingOf(unit), written(before[static_cast<std::size_t>(unit - 1)]));
        const QString stats = sim.command(QStringLiteral("unit %1 stats").arg(unit));
        EXPECT_TRUE(stats.contains(QStringLiteral("fc16=8 "))) << stats.toStdString();
    }
    EXPECT_EQ(progress(), QStringLiteral("Set All: 3 of 3 units written"));
    // The tool still talks to unit 1, whose baseline took its own writes; the summary closes with
    // a click on its OK.
    EXPECT_EQ(form->engine().state().DeviceAddress, 1u);
    EXPECT_EQ(form->engine().commandAddress(), 1u);
    const climate::config::ParameterModel& model = form->parameterModel();
    ASSERT_TRUE(model.lastReadAll().has_value());
    EXPECT_EQ(model.lastReadAllAddress(), 1u);
    EXPECT_EQ(std::vector<std::uint16_t>(model.lastReadAll()->begin(), model.lastReadAll()->end()),
              written(before[0]));
    ASSERT_EQ(RealInput::click(summary->button(QMessageBox::Ok)), "");
    EXPECT_TRUE(QTest::qWaitFor([] { return openMessageBoxes().isEmpty(); }, 2000));
}

TEST_F(SetAllToUnitsOnDisplay, AUnitThatDoesNotAnswerIsNamedAndTheOthersAreWritten) {
    const std::vector<std::uint16_t> silentBefore = holdingOf(2);
    const std::vector<std::uint16_t> thirdBefore = holdingOf(3);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("unit 2 silent on")));

    QMessageBox* summary = setAllToEveryUnit();
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->icon(), QMessageBox::Critical);
    EXPECT_EQ(summary->text().toStdString(),
              std::string("Set All: 2 of 3 units written in full.\n"
                          "Unit 1 (Cabinet 1): all 8 groups were written.\n"
                          "Unit 2: Internal Fan failed: no reply in time; written: none.\n"
                          "Unit 3: all 8 groups were written.\n") +
                  LeftOut);
    ASSERT_TRUE(sim.commandOk(QStringLiteral("unit 2 silent off")));
    EXPECT_EQ(holdingOf(2), silentBefore);
    EXPECT_EQ(holdingOf(3), written(thirdBefore));
    EXPECT_EQ(progress(), QStringLiteral("Set All: 2 of 3 units written in full"));
}

} // namespace
