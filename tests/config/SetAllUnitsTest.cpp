// Set All with several units on the line, over a fake port: it first asks whether to write this
// unit or every listed unit; every listed unit then gets the same groups in the list's order, a
// unit that fails is named and the others are still written, and the page, the link and the
// difference marks stay with the current unit throughout.
#include "PageRig.h"

#include "config/SetAllPlan.h"
#include "link/CommEngine.h"
#include "link/Page.h"
#include "realtime/LivePolling.h"
#include "session/LineUnits.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

using namespace climate;
using namespace climate::config;
using climate::link::UserMessage;
using climate::session::LineUnits;

namespace {

const char* fixtureFrame(ConfigCommand command) {
    for (const GroupFixture& fixture : groupFixtures()) {
        if (fixture.command == command) {
            return fixture.frame;
        }
    }
    return "";
}

// The frame a group's Set sends from the fixture's texts to the unit at `address`.
std::string frameTo(std::uint8_t address, const ParameterGroup& group) {
    std::vector<std::uint8_t> frame = fromHex(fixtureFrame(group.command));
    frame.resize(frame.size() - 2);
    frame[0] = address;
    return toHex(withCrc(frame));
}

// Every group of Set All to each of `addresses`, in turn.
std::vector<std::string> framesTo(std::initializer_list<std::uint8_t> addresses) {
    std::vector<std::string> frames;
    for (const std::uint8_t address : addresses) {
        for (const ParameterGroup* group : setAllGroups()) {
            frames.push_back(frameTo(address, *group));
        }
    }
    return frames;
}

std::array<std::uint16_t, 47> registersOf(std::uint16_t fill) {
    std::array<std::uint16_t, 47> registers{};
    registers.fill(fill);
    return registers;
}

// The page with the unit list of a line of three units, 1, 2 and 3, listed in that order and each
// answering at its own address unless a test silences it or has it refuse a group.
struct UnitLine {
    UnitLine() {
        page.page->setLineUnits(&units);
        units.setUnits({{1, QStringLiteral("Cabinet 1")}, {2, {}}, {3, {}}});
    }

    void clickAndAnswer(const std::string& choice) {
        page.page->Button13Click();
        ASSERT_EQ(questions().size(), 1u);
        questions().answer(0, choice);
    }

    // Ticks as the session does (the engine, then the unit list keeping up with the current unit)
    // until no command is busy, answering each request as its unit would; notes the progress
    // label at every request and whether the engine was ever idle meanwhile.
    bool runToTheEnd(int maxTicks = 3000) {
        for (int i = 0; i < maxTicks; ++i) {
            page.rig.driver.tick();
            answer();
            units.followCurrentUnit();
            if (!page.state().CommandBusy) {
                return true;
            }
        }
        return false;
    }

    void answer() {
        auto& writes = page.rig.port.writes();
        for (; m_answered < writes.size(); ++m_answered) {
            const std::vector<std::uint8_t>& request = writes[m_answered].bytes;
            sent.push_back(toHex(request));
            progress.push_back(page.view.SetAllProgress->text());
            const std::uint8_t address = request.at(0);
            const std::uint8_t firstRegister = request.at(3);
            if (!answering.contains(address)) {
                continue;
            }
            const auto refusal = refusing.find({address, firstRegister});
            std::vector<std::uint8_t> reply =
                refusal != refusing.end()
                    ? withCrc({address, static_cast<std::uint8_t>(request.at(1) | 0x80),
                               refusal->second})
                    : withCrc({request.begin(), request.begin() + 6});
            page.rig.port.arriveAt(page.rig.port.tick() + 1, reply);
        }
    }

    [[nodiscard]] AskedQuestions& questions() { return page.rig.window.questions(); }
    [[nodiscard]] const std::vector<FakeEngineWindow::ShownMessage>& boxes() const {
        return page.messages();
    }
    [[nodiscard]] const ParameterModel& model() { return page.page->model(); }

    PageRig page;
    realtime::LivePolling live{page.rig.engine};
    LineUnits units{page.rig.engine, live, page.page->model()};
    std::set<std::uint8_t> answering{1, 2, 3};
    // (address, first register) -> the exception code that unit answers that group's write with.
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> refusing;
    std::vector<std::string> sent;
    std::vector<QString> progress;

private:
    std::size_t m_answered = 0;
};

class SetAllToUnits : public ::testing::Test, protected UnitLine {};

TEST_F(SetAllToUnits, WritesEveryListedUnitInTheListsOrderAndStaysWithTheCurrentUnit) {
    units.setUnits({{3, QStringLiteral("Cabinet 3")}, {1, {}}, {2, {}}});
    page.rig.engine.switchDeviceAddress(2);
    units.followCurrentUnit();
    // What each unit held at its last Read All: unit 3's kept by the list, the current unit's the
    // page's and the difference marks' baseline.
    page.page->model().adoptReadAll(registersOf(33), 3);
    page.page->model().adoptReadAll(registersOf(22), 2);
    std::vector<std::pair<std::uint16_t, std::size_t>> listened;
    page.page->setWriteListener([&](std::uint16_t first, std::span<const std::uint16_t> words) {
        listened.emplace_back(first, words.size());
    });

    page.page->Button13Click();
    ASSERT_EQ(questions().size(), 1u);
    EXPECT_EQ(questions()[0].caption, "Set All");
    EXPECT_EQ(questions()[0].text, "Set All: write the settings to this unit (address 2) only, or "
                                   "to all 3 listed units in turn (addresses 3, 1, 2)?");
    EXPECT_EQ(questions()[0].choices,
              (std::vector<std::string>{"This unit", "All listed units", "Cancel"}));
    page.rig.driver.run(20);
    EXPECT_TRUE(page.rig.port.writes().empty()) << "nothing goes out while the question is open";

    questions().answer(0, "All listed units");
    bool idleBetween = false;
    for (int i = 0; i < 3000 && page.state().CommandBusy; ++i) {
        page.rig.driver.tick();
        answer();
        units.followCurrentUnit();
        idleBetween = idleBetween || (!page.state().CommandBusy && boxes().empty());
    }
    ASSERT_FALSE(page.state().CommandBusy);
    EXPECT_FALSE(idleBetween) << "the engine stays busy from the first unit to the last";
    EXPECT_EQ(sent, framesTo({3, 1, 2}));
    ASSERT_EQ(progress.size(), 24u);
    EXPECT_EQ(progress[0], "Unit 3 (Cabinet 3), 1 of 3: Writing 1 of 8: Internal Fan");
    EXPECT_EQ(progress[10], "Unit 1, 2 of 3: Writing 3 of 8: Heater");
    EXPECT_EQ(progress[23], "Unit 2, 3 of 3: Writing 8 of 8: Heat Exchanger");
    EXPECT_EQ(page.view.SetAllProgress->text(), "Set All: 3 of 3 units written");

    ASSERT_EQ(boxes().size(), 1u) << "no box per group nor per unit";
    EXPECT_EQ(boxes()[0].message.caption, "Set All");
    EXPECT_EQ(boxes()[0].message.icon, UserMessage::Icon::None);
    EXPECT_EQ(boxes()[0].message.text,
              unitsSummary({{{3, QStringLiteral("Cabinet 3")}, 8, std::nullopt},
                            {{1, {}}, 8, std::nullopt},
                            {{2, {}}, 8, std::nullopt}})
                  .toStdString());

    // The current unit never changed: commands go to it again, and its baseline took only its
    // own writes.
    EXPECT_EQ(page.state().DeviceAddress, 2u);
    EXPECT_EQ(page.rig.engine.commandAddress(), 2u);
    EXPECT_EQ(units.currentAddress(), 2);
    ASSERT_TRUE(model().lastReadAll().has_value());
    EXPECT_EQ(model().lastReadAllAddress(), 2u);
    EXPECT_EQ((*model().lastReadAll())[28], 253) << "Temp. Alarm's high limit as written";
    EXPECT_EQ((*model().lastReadAll())[27], 22) << "Address is not part of Set All";
    EXPECT_EQ(listened.size(), 8u) << "the listener hears the current unit's writes only";
    page.page->Button11Click();
    page.rig.driver.run(3);
    EXPECT_EQ(toHex(page.rig.port.writes().back().bytes),
              frameTo(2, parameterGroup(ConfigCommand::SetTempAlarm)));

    // Unit 3 becomes current: the marks compare with what it holds since Set All.
    ASSERT_TRUE(runToTheEnd());
    page.rig.engine.switchDeviceAddress(3);
    units.followCurrentUnit();
    ASSERT_TRUE(model().lastReadAll().has_value());
    EXPECT_EQ(model().lastReadAllAddress(), 3u);
    EXPECT_EQ((*model().lastReadAll())[28], 253);
    EXPECT_EQ((*model().lastReadAll())[27], 33);
}

// A unit that fails is named with how, and the units after it are written all the same: unit 1
// does not answer at all, unit 2 refuses the heater.
TEST_F(SetAllToUnits, AUnitThatFailsIsNamedAndTheOthersAreWritten) {
    answering = {2, 3};
    refusing[{2, 22}] = 2;
    page.page->model().adoptReadAll(registersOf(11), 1);

    clickAndAnswer("All listed units");
    ASSERT_TRUE(runToTheEnd());

    std::vector<std::string> expected{frameTo(1, *setAllGroups()[0])};
    for (const std::string& frame : framesTo({2})) {
        if (expected.size() < 4) {
            expected.push_back(frame); // up to the heater, the third group
        }
    }
    for (const std::string& frame : framesTo({3})) {
        expected.push_back(frame);
    }
    EXPECT_EQ(sent, expected);

    using Kind = GroupFailure::Kind;
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.text,
              unitsSummary({{{1, QStringLiteral("Cabinet 1")}, 0, GroupFailure{Kind::NoReply}},
                            {{2, {}}, 2, GroupFailure{Kind::Refused, 2}},
                            {{3, {}}, 8, std::nullopt}})
                  .toStdString());
    EXPECT_EQ(boxes()[0].message.icon, UserMessage::Icon::Error);
    EXPECT_EQ(page.view.SetAllProgress->text(), "Set All: 1 of 3 units written in full");
    EXPECT_EQ(page.rig.engine.commandAddress(), 1u);
    EXPECT_EQ(units.currentAddress(), 1);
    ASSERT_TRUE(model().lastReadAll().has_value()) << "the current unit's baseline stays";
    EXPECT_EQ(model().lastReadAllAddress(), 1u);
    EXPECT_EQ(*model().lastReadAll(), registersOf(11)) << "unit 1 took nothing";
}

// Leaving the page half-way stops the round: the group in flight is abandoned, the units after it
// are not written.
TEST_F(SetAllToUnits, LeavingThePageStopsTheRoundThere) {
    clickAndAnswer("All listed units");
    ASSERT_TRUE(page.rig.driver.runUntil(
        [&] {
            answer();
            return sent.size() == 11;
        },
        3000));
    page.rig.driver.showPage(link::RealTimeDataPage);
    page.rig.driver.run(30);
    page.rig.driver.showPage(link::ConfigurationPage);
    ASSERT_TRUE(runToTheEnd());

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message.text,
              unitsSummary({{{1, QStringLiteral("Cabinet 1")}, 8, std::nullopt},
                            {{2, {}}, 2, GroupFailure{GroupFailure::Kind::Abandoned}},
                            {{3, {}}, 0, std::nullopt, false}})
                  .toStdString());
    EXPECT_EQ(page.rig.engine.commandAddress(), 1u);
    const auto writes = std::ranges::count_if(
        sent, [](const std::string& frame) { return frame.substr(3, 2) == "10"; });
    EXPECT_EQ(writes, 11) << "nothing more is written";
}

// What the answer chooses, and that the checks run again when it comes: the question does not
// block, so the engine may have become busy or the port closed meanwhile.
TEST_F(SetAllToUnits, TheAnswerDecidesAndIsCheckedAgain) {
    struct Case {
        const char* what;
        std::function<void(UnitLine&)> meanwhile;
        std::function<void(AskedQuestions&)> answer;
        std::vector<std::string> frames;
        std::vector<std::string> boxes;
    };
    const std::string thisUnitSummary = setAllSummary(8, std::nullopt).toStdString() + " / Set All";
    const std::vector<Case> cases{
        {"Cancel", {}, [](AskedQuestions& q) { q.answer(0, "Cancel"); }, {}, {}},
        {"Escape", {}, [](AskedQuestions& q) { q.dismiss(0); }, {}, {}},
        {"this unit, as without a list",
         {},
         [](AskedQuestions& q) { q.answer(0, "This unit"); },
         framesTo({1}),
         {thisUnitSummary}},
        {"a Read All clicked while the question was open",
         [](UnitLine& test) { test.page.page->Button12Click(); },
         [](AskedQuestions& q) { q.answer(0, "All listed units"); },
         {toHex(withCrc({1, 3, 0, 0, 0, 47}))},
         {"Systerm Busy,Please Wait / Set Intfan1!"}},
        {"the port closed while the question was open",
         [](UnitLine& test) { test.page.closePort(); },
         [](AskedQuestions& q) { q.answer(0, "This unit"); },
         {},
         {"ComPort Not Open!! / Comm Error"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UnitLine test;
        test.page.page->Button13Click();
        ASSERT_EQ(test.questions().size(), 1u);
        if (c.meanwhile) {
            c.meanwhile(test);
        }
        c.answer(test.questions());
        ASSERT_TRUE(test.runToTheEnd());
        EXPECT_EQ(test.sent, c.frames);
        if (c.frames.empty()) {
            EXPECT_EQ(test.page.page->parameters(), ControllerParameters{})
                << "nothing staged when nothing is sent";
        }
        std::vector<std::string> shown;
        for (const auto& box : test.boxes()) {
            shown.push_back(box.message.text + " / " + box.message.caption);
        }
        EXPECT_EQ(shown, c.boxes);
        EXPECT_EQ(test.page.rig.engine.commandAddress(), 1u);
    }
}

// With one unit listed, or none, Set All asks nothing and writes the current unit.
TEST_F(SetAllToUnits, OneUnitListedAsksNothing) {
    for (const std::vector<session::LineUnit>& list :
         {std::vector<session::LineUnit>{{2, {}}}, std::vector<session::LineUnit>{}}) {
        UnitLine test;
        test.units.setUnits(list);
        test.page.page->Button13Click();
        EXPECT_EQ(test.questions().size(), 0u);
        ASSERT_TRUE(test.runToTheEnd());
        EXPECT_EQ(test.sent, framesTo({1}));
    }
}

} // namespace
