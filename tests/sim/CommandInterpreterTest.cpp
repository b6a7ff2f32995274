#include "CommandInterpreter.h"
#include "FaultPlan.h"
#include "FrameHex.h"
#include "LinkControl.h"
#include "RequestStats.h"
#include "UnitBus.h"
#include "UnitModel.h"
#include "UnitRegisters.h"

#include <gtest/gtest.h>

namespace sim {
namespace {

using namespace std::chrono_literals;
using test::frame;

class RecordingLink : public LinkControl {
public:
    void pull() override { ++pulls; }
    bool plug(std::string& result) override {
        result = plugResult;
        return plugSucceeds;
    }
    void sendNoise(std::size_t count) override { noise += count; }
    void quit() override { quitRequested = true; }

    int pulls = 0;
    std::size_t noise = 0;
    bool quitRequested = false;
    bool plugSucceeds = true;
    std::string plugResult = "/dev/pts/42";
};

class CommandInterpreterTest : public testing::Test {
protected:
    std::string run(std::string_view line) { return console.execute(line); }

    UnitModel model;
    FaultPlan faults;
    RequestStats stats;
    RecordingLink link;
    CommandInterpreter console{model, faults, stats, link};
};

TEST_F(CommandInterpreterTest, GetReadsValuesUnsignedOrAsBits) {
    EXPECT_EQ(run("get hr 0 3"), "ok 200 2500 1000");
    EXPECT_EQ(run("get hr 29"), "ok 65486"); // -5.0 degrees as an unsigned word
    EXPECT_EQ(run("get hr 46 1"), "ok 50");
    EXPECT_EQ(run("get coil 0 6"), "ok 1 1 1 1 0 0");
    EXPECT_EQ(run("get di 16 2"), "ok 0 0");
    EXPECT_EQ(run("get ir 15 2"), "ok 17475 16707"); // "DCAC"
    EXPECT_EQ(run("  get   ir 6  "), "ok 480");
}

TEST_F(CommandInterpreterTest, SetStoresAndPinsAgainstTheModel) {
    EXPECT_EQ(run("set ir 4 -100"), "ok");
    EXPECT_EQ(run("set di 14 1"), "ok");
    EXPECT_EQ(run("set ir 6 0x1F4"), "ok");
    EXPECT_EQ(run("step 5"), "ok");
    EXPECT_EQ(run("get ir 4"), "ok 65436");
    EXPECT_EQ(run("get di 14"), "ok 1");
    EXPECT_EQ(run("get ir 6"), "ok 500");
    EXPECT_EQ(run("unpin di 14"), "ok");
    EXPECT_EQ(run("step"), "ok");
    EXPECT_EQ(run("get di 14"), "ok 0");
    EXPECT_EQ(run("get ir 4"), "ok 65436");
    EXPECT_EQ(run("unpin"), "ok");
    EXPECT_EQ(run("step"), "ok");
    EXPECT_NE(run("get ir 4"), "ok 65436");
}

TEST_F(CommandInterpreterTest, SetHasTheControllersSideEffects) {
    EXPECT_EQ(run("set hr 30 250"), "ok");
    EXPECT_EQ(run("get ir 4"), "ok 250");
    EXPECT_EQ(run("set coil 12 1"), "ok");
    EXPECT_EQ(run("get ir 11"), "ok 1");
    EXPECT_EQ(run("set hr 27 9"), "ok");
    EXPECT_EQ(model.address(), 9);
    EXPECT_EQ(run("address 12"), "ok");
    EXPECT_EQ(run("get hr 27"), "ok 12");
}

TEST_F(CommandInterpreterTest, ModelOnOffAndStep) {
    EXPECT_EQ(run("model off"), "ok");
    EXPECT_FALSE(model.isRunning());
    EXPECT_EQ(run("model on"), "ok");
    EXPECT_TRUE(model.isRunning());
    // The controller reacts on the next second only, which step brings while frozen.
    EXPECT_EQ(run("model off"), "ok");
    EXPECT_EQ(run("set ir 4 400"), "ok");
    EXPECT_EQ(run("get coil 4"), "ok 0");
    EXPECT_EQ(run("step"), "ok");
    EXPECT_EQ(run("get coil 4"), "ok 1");
    EXPECT_EQ(run("get ir 0"), "ok 2700");
}

TEST_F(CommandInterpreterTest, FaultCommandsArmThePlan) {
    EXPECT_EQ(run("silent on"), "ok");
    EXPECT_TRUE(faults.isSilent());
    EXPECT_EQ(run("silent off"), "ok");
    EXPECT_FALSE(faults.isSilent());

    EXPECT_EQ(run("badcrc count=2"), "ok");
    EXPECT_EQ(run("wrongaddress 9"), "ok");
    EXPECT_EQ(run("exception 6 count=always"), "ok");
    EXPECT_EQ(run("split 2 15"), "ok");
    EXPECT_EQ(run("delay 30"), "ok");
    EXPECT_EQ(run("debugreply -3"), "ok");
    EXPECT_EQ(run("faults"), "ok silent=off delay=30 debugreply=65533 wrongaddress=9x1 "
                             "badcrc=x2 exception=6xalways split=2/15x1");

    const auto chunks = faults.shape(frame("01 03 02 00 FA"), 1);
    ASSERT_EQ(chunks.size(), 4U);
    EXPECT_EQ(chunks[0].delay, 30ms);
    EXPECT_EQ(chunks[1].delay, 15ms);
    EXPECT_EQ(chunks[0].bytes[0], 9);

    EXPECT_EQ(run("wrongfunction"), "ok");
    EXPECT_EQ(run("clear"), "ok");
    EXPECT_EQ(run("faults"), "ok silent=off delay=0 debugreply=off");
}

TEST_F(CommandInterpreterTest, LineCommandsGoToTheLink) {
    EXPECT_EQ(run("noise 2000"), "ok");
    EXPECT_EQ(link.noise, 2000U);
    EXPECT_EQ(run("pull"), "ok");
    EXPECT_EQ(link.pulls, 1);
    EXPECT_EQ(run("plug"), "ok /dev/pts/42");
    link.plugSucceeds = false;
    link.plugResult = "no more terminals";
    EXPECT_EQ(run("plug"), "error no more terminals");
    EXPECT_EQ(run("quit"), "ok");
    EXPECT_TRUE(link.quitRequested);
}

TEST_F(CommandInterpreterTest, StatsReportAndReset) {
    stats.countRequest(3);
    stats.countRequest(16);
    ++stats.replies;
    EXPECT_EQ(run("stats"), "ok requests=2 fc1=0 fc2=0 fc3=1 fc4=0 fc5=0 fc6=0 fc16=1 other=0 "
                            "ignored=0 silenced=0 exceptions=0 replies=1 skipped=0");
    EXPECT_EQ(run("stats reset"), "ok");
    EXPECT_EQ(stats.requests, 0);
}

TEST_F(CommandInterpreterTest, BlankLinesGetNoAnswer) {
    EXPECT_EQ(run(""), "");
    EXPECT_EQ(run("   \t"), "");
}

TEST_F(CommandInterpreterTest, BadCommandsAreRefusedWithoutEffect) {
    const char* bad[] = {"frobnicate",
                         "get",
                         "get xx 0",
                         "get hr 47",
                         "get hr 40 8",
                         "get hr 0 0",
                         "get hr -1",
                         "get hr 1x",
                         "set coil 0 2",
                         "set hr 1 65536",
                         "set ir 4 -32769",
                         "set hr 27 0",
                         "set hr 27 256",
                         "set hr 47 1",
                         "set hr 1",
                         "unpin hr",
                         "model maybe",
                         "step 0",
                         "address 0",
                         "address 256",
                         "silent",
                         "delay -1",
                         "delay 60001",
                         "exception 0",
                         "exception 12",
                         "exception",
                         "badcrc 3",
                         "badcrc count=0",
                         "badcrc count=x",
                         "split 0 10",
                         "split 3",
                         "wrongaddress 256",
                         "debugreply 70000",
                         "noise 0",
                         "noise",
                         "stats now",
                         "pull now",
                         "clear all",
                         "plug now"};
    for (const char* line : bad) {
        EXPECT_TRUE(run(line).starts_with("error ")) << line << " -> " << run(line);
    }
    EXPECT_EQ(model.address(), 1);
    EXPECT_EQ(run("get hr 1"), "ok 2500");
    EXPECT_EQ(run("faults"), "ok silent=off delay=0 debugreply=off");
    EXPECT_EQ(link.pulls, 0);
    EXPECT_EQ(link.noise, 0U);
}

TEST_F(CommandInterpreterTest, HelpAndReferenceNameEveryCommand) {
    const std::string help = run("help");
    ASSERT_TRUE(help.starts_with("ok "));
    const std::string_view reference = CommandInterpreter::reference();
    for (const char* command :
         {"get",    "set",        "unpin",        "model",         "step",   "address",
          "silent", "delay",      "wrongaddress", "wrongfunction", "badcrc", "exception",
          "split",  "debugreply", "noise",        "clear",         "faults", "pull",
          "plug",   "stats",      "help",         "quit"}) {
        EXPECT_NE(help.find(command), std::string::npos) << command;
        EXPECT_NE(reference.find(std::string("\n  ") + command), std::string::npos) << command;
        // Every listed command is understood (none answers "unknown command").
        EXPECT_EQ(run(command).find("unknown command"), std::string::npos) << command;
    }
}

// The console of a line with units 1, 2 and 3.
class UnitConsoleTest : public testing::Test {
protected:
    std::string run(std::string_view line) { return console.execute(line); }
    // The answer of each unit, 1 to 3, to a reporting command.
    std::vector<std::string> each(const std::string& line) {
        std::vector<std::string> answers;
        for (const char* unit : {"unit 1 ", "unit 2 ", "unit 3 "}) {
            answers.push_back(run(unit + line));
        }
        return answers;
    }

    UnitBus units{{1, 2, 3}};
    RecordingLink link;
    CommandInterpreter console{units, link};
};

TEST_F(UnitConsoleTest, ReadsShowTheAimedUnitOrTheFirst) {
    EXPECT_EQ(each("get ir 4 2"),
              (std::vector<std::string>{"ok 270 320", "ok 280 330", "ok 290 340"}));
    EXPECT_EQ(each("get hr 27"), (std::vector<std::string>{"ok 1", "ok 2", "ok 3"}));
    EXPECT_EQ(run("get ir 4"), "ok 270");
    EXPECT_EQ(run("get hr 27"), "ok 1");

    EXPECT_FALSE(units.serve(frame("02 03 00 00 00 01")).empty());
    EXPECT_EQ(run("unit 2 stats"), "ok requests=1 fc1=0 fc2=0 fc3=1 fc4=0 fc5=0 fc6=0 fc16=0 "
                                   "other=0 ignored=0 silenced=0 exceptions=0 replies=1 skipped=0");
    EXPECT_TRUE(run("stats").starts_with("ok requests=0 ")) << run("stats");
    EXPECT_EQ(run("unit 3 exception 4"), "ok");
    EXPECT_EQ(run("faults"), "ok silent=off delay=0 debugreply=off");
    EXPECT_EQ(run("unit 3 faults"), "ok silent=off delay=0 debugreply=off exception=4x1");
}

struct UnitCommand {
    const char* name;
    const char* command; // acting on the unit, or on every unit without a prefix
    const char* query;   // what each unit reports afterwards
    const char* before;  // its answer before
    const char* after;   // its answer once the command reached it
};

class UnitConsoleCommands : public UnitConsoleTest,
                            public testing::WithParamInterface<UnitCommand> {};

TEST_P(UnitConsoleCommands, ReachOnlyTheAimedUnitOrElseEveryUnit) {
    const UnitCommand& c = GetParam();
    ASSERT_EQ(run("model off"), "ok");
    ASSERT_EQ(each(c.query), std::vector<std::string>(3, c.before));
    EXPECT_EQ(run(std::string("unit 2 ") + c.command), "ok");
    EXPECT_EQ(each(c.query), (std::vector<std::string>{c.before, c.after, c.before}));
    EXPECT_EQ(run(c.command), "ok");
    EXPECT_EQ(each(c.query), std::vector<std::string>(3, c.after));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnitConsoleCommands,
    testing::Values(
        UnitCommand{"SetHolding", "set hr 31 7", "get hr 31", "ok 0", "ok 7"},
        UnitCommand{"SetCoil", "set coil 12 1", "get ir 11", "ok 0", "ok 1"},
        UnitCommand{"SetInput", "set ir 6 0x1F4", "get ir 6 1", "ok 480", "ok 500"},
        UnitCommand{"Silent", "silent on", "faults", "ok silent=off delay=0 debugreply=off",
                    "ok silent=on delay=0 debugreply=off"},
        UnitCommand{"Delay", "delay 40", "faults", "ok silent=off delay=0 debugreply=off",
                    "ok silent=off delay=40 debugreply=off"},
        UnitCommand{"DebugReply", "debugreply 1100", "faults",
                    "ok silent=off delay=0 debugreply=off",
                    "ok silent=off delay=0 debugreply=1100"},
        UnitCommand{"OneShot", "badcrc count=2", "faults", "ok silent=off delay=0 debugreply=off",
                    "ok silent=off delay=0 debugreply=off badcrc=x2"}),
    [](const testing::TestParamInfo<UnitCommand>& testCase) { return testCase.param.name; });

TEST_F(UnitConsoleTest, ModelStepClearUnpinAndStatsResetReachOneUnitOrAll) {
    // Five minutes on, the outside air is at the top of its swing, three degrees warmer.
    EXPECT_EQ(run("unit 2 step 300"), "ok");
    EXPECT_EQ(each("get ir 5"), (std::vector<std::string>{"ok 320", "ok 360", "ok 340"}));
    EXPECT_EQ(run("step 300"), "ok");
    EXPECT_EQ(each("get ir 5"), (std::vector<std::string>{"ok 350", "ok 330", "ok 370"}));

    EXPECT_EQ(run("unit 3 model off"), "ok");
    EXPECT_TRUE(units.find(1)->model.isRunning());
    EXPECT_FALSE(units.find(3)->model.isRunning());

    EXPECT_EQ(run("silent on"), "ok");
    EXPECT_EQ(run("unit 1 clear"), "ok");
    EXPECT_FALSE(units.find(1)->faults.isSilent());
    EXPECT_TRUE(units.find(2)->faults.isSilent());
    EXPECT_EQ(run("clear"), "ok");
    EXPECT_FALSE(units.find(2)->faults.isSilent());

    EXPECT_EQ(run("set ir 4 100"), "ok");
    EXPECT_EQ(run("unit 2 unpin"), "ok");
    EXPECT_FALSE(units.find(2)->model.isPinned(RegisterTable::InputRegister, reg::Temperature1));
    EXPECT_TRUE(units.find(3)->model.isPinned(RegisterTable::InputRegister, reg::Temperature1));

    EXPECT_FALSE(units.serve(frame("01 03 00 00 00 01")).empty());
    EXPECT_FALSE(units.serve(frame("02 03 00 00 00 01")).empty());
    EXPECT_EQ(run("unit 2 stats reset"), "ok");
    EXPECT_EQ(units.find(2)->server.stats().requests, 0);
    EXPECT_EQ(units.find(1)->server.stats().requests, 1);
    EXPECT_EQ(run("stats reset"), "ok");
    EXPECT_EQ(units.find(1)->server.stats().requests, 0);
}

TEST_F(UnitConsoleTest, AddressMovesOneUnitOntoAFreeAddressOnly) {
    EXPECT_EQ(run("unit 2 address 3"), "error slave address 3 is taken by another unit");
    EXPECT_EQ(run("unit 2 set hr 27 1"), "error slave address 1 is taken by another unit");
    EXPECT_TRUE(run("address 9").starts_with("error several units")) << run("address 9");
    EXPECT_TRUE(run("set hr 27 9").starts_with("error several units")) << run("set hr 27 9");
    EXPECT_EQ(each("get hr 27"), (std::vector<std::string>{"ok 1", "ok 2", "ok 3"}));

    EXPECT_EQ(run("unit 2 address 2"), "ok");
    EXPECT_EQ(run("unit 2 address 9"), "ok");
    EXPECT_EQ(run("unit 9 get ir 4"), "ok 280");
    EXPECT_EQ(run("unit 2 get ir 4"), "error no unit at address 2 (units at 1 9 3)");
    EXPECT_EQ(run("unit 1 set hr 27 2"), "ok");
    EXPECT_EQ(run("unit 2 get ir 4"), "ok 270");
}

TEST_F(UnitConsoleTest, BadPrefixesAreRefusedWithoutEffect) {
    for (const char* line :
         {"unit", "unit 2", "unit x get hr 0", "unit 4 get hr 0", "unit 0 silent on",
          "unit 2 unit 3 silent on", "unit 2 noise 5", "unit 2 pull", "unit 2 plug", "unit 2 quit",
          "unit 2 help", "unit 2 frobnicate", "unit 2 silent maybe"}) {
        EXPECT_TRUE(run(line).starts_with("error ")) << line << " -> " << run(line);
    }
    EXPECT_EQ(run("unit 4 get hr 0"), "error no unit at address 4 (units at 1 2 3)");
    EXPECT_EQ(link.noise, 0U);
    EXPECT_EQ(link.pulls, 0);
    EXPECT_FALSE(link.quitRequested);
    EXPECT_EQ(each("faults"), std::vector<std::string>(3, "ok silent=off delay=0 debugreply=off"));
}

TEST_F(UnitConsoleTest, HelpAndReferenceNameTheUnitPrefix) {
    EXPECT_NE(run("help").find(" unit "), std::string::npos);
    EXPECT_NE(CommandInterpreter::reference().find("\n  unit N COMMAND"), std::string::npos);
}

} // namespace
} // namespace sim
