// An exclusive cycle on the engine: it runs instead of every page's cycle with its own interval,
// its traffic reaches the observers, it may end itself inside its tick, and the page's cycle then
// starts over with a fresh request.
#include "EngineFixture.h"
#include "link/ExclusiveCycle.h"

#include <functional>
#include <stdexcept>
#include <string>

using namespace climate::link;

namespace {

// A cycle that runs a scripted step on each tick.
class ScriptedCycle : public ExclusiveCycle {
public:
    void tick(ExclusiveBus& bus) override {
        ++ticks;
        if (step) {
            step(bus);
        }
    }

    int ticks = 0;
    std::function<void(ExclusiveBus&)> step;
};

// The observed events as short lines.
class EventLines : public EngineObserver {
public:
    void requestSent(const TransactionId& id, std::span<const std::uint8_t> frame) override {
        lines.push_back(name(id) + " TX " + toHex(frame));
    }
    void bytesReceived(const TransactionId& id, std::span<const std::uint8_t> chunk,
                       const TransportDetails& /*transport*/) override {
        lines.push_back(name(id) + " RX " + toHex(chunk));
    }
    void bytesPurged(std::uint32_t count, PurgeReason /*reason*/) override {
        lines.push_back("purged " + std::to_string(count));
    }
    void transactionEnded(const TransactionId& id, Outcome outcome) override {
        lines.push_back(name(id) + " ended " + std::to_string(static_cast<int>(outcome)));
    }

    std::vector<std::string> lines;

private:
    static std::string name(const TransactionId& id) {
        return id.kind == TransactionId::Kind::ExclusiveCycle
                   ? "cycle"
                   : "page" + std::to_string(id.page) + "/" + std::to_string(id.code);
    }
};

class ExclusiveTest : public EngineTest {
protected:
    ExclusiveTest() { rig.engine.addObserver(events); }
    ~ExclusiveTest() override { rig.engine.removeObserver(events); }

    EventLines events;
    ScriptedCycle cycle;
};

TEST_F(ExclusiveTest, RunsInsteadOfEveryPageWithItsOwnIntervalAndObservedTraffic) {
    startPolling(); // poll 0 in flight
    rig.port.feed(fromHex("01 01"));
    ASSERT_TRUE(rig.engine.beginExclusive(cycle));
    EXPECT_FALSE(rig.engine.beginExclusive(cycle));
    // The poll in flight is abandoned and what came of its reply is purged.
    ASSERT_GE(events.lines.size(), 2u);
    EXPECT_EQ(events.lines[events.lines.size() - 2], "page1/0 ended 4");
    EXPECT_EQ(events.lines.back(), "purged 2");
    events.lines.clear();

    cycle.step = [&](ExclusiveBus& bus) {
        EXPECT_TRUE(bus.portOpen());
        if (cycle.ticks == 1) {
            bus.send(buildReadRequest(7, RequestShape{4, 0, 1, 7}));
            bus.setTimerIntervalMs(5);
        } else {
            EXPECT_EQ(toHex(bus.receive()), cycle.ticks == 2 ? "07 04" : "");
            EXPECT_TRUE(bus.receive().empty());
        }
    };
    const std::size_t writes = rig.port.writes().size();
    for (const int page : {RealTimeDataPage, ConfigurationPage, DeclarationPage}) {
        rig.window.setVisiblePage(page);
        rig.driver.tick();
        if (cycle.ticks == 1) {
            rig.port.feed(fromHex("07 04"));
        }
        EXPECT_EQ(rig.window.engineInterval(), 5);
    }
    EXPECT_EQ(cycle.ticks, 3);
    // Only the cycle wrote; no page was entered (it would have purged).
    ASSERT_EQ(rig.port.writes().size(), writes + 1);
    EXPECT_EQ(toHex(rig.port.writes().back().bytes), toHex(withCrc(fromHex("07 04 00 00 00 01"))));
    EXPECT_EQ(state().PageMode, RealTimeDataPage);
    EXPECT_EQ((std::vector<std::string>{"cycle TX " + toHex(withCrc(fromHex("07 04 00 00 00 01"))),
                                        "cycle RX 07 04"}),
              events.lines);
}

TEST_F(ExclusiveTest, EndingInsideItsTickHandsTheNextTickToThePageWithAFreshRequest) {
    startPolling();
    rig.driver.tick(); // poll 0 waiting for its reply
    ASSERT_TRUE(rig.engine.beginExclusive(cycle));
    cycle.step = [&](ExclusiveBus& bus) {
        bus.setTimerIntervalMs(5);
        if (cycle.ticks == 2) {
            rig.port.feed(fromHex("AA"));
            rig.engine.endExclusive(cycle);
        }
    };
    rig.driver.run(2);
    EXPECT_FALSE(rig.engine.exclusiveRunning());
    EXPECT_EQ(rig.window.engineInterval(), CommEngine::ReceiveIntervalMs);
    EXPECT_EQ(rig.port.operationsAt(now()), std::vector<Kind>{Kind::Purge});
    EXPECT_THROW(rig.engine.endExclusive(cycle), std::logic_error);

    // The circle starts again at step 0 with its request, and goes on from there.
    rig.driver.tick();
    EXPECT_EQ(cycle.ticks, 2);
    EXPECT_EQ(toHex(rig.port.writes().back().bytes), "01 01 00 00 00 10 3D C6");
    rig.port.feed(replyFrom("01 01 02 13 00"));
    rig.driver.tick();
    EXPECT_EQ(polls[0]->decodes, 1);
    EXPECT_EQ(state().PollStep, 1);
}

TEST_F(ExclusiveTest, APostedCommandWaitsAndGoesOutAfterwards) {
    ASSERT_TRUE(rig.engine.beginExclusive(cycle));
    rig.engine.postCommand(9);
    rig.driver.run(20);
    EXPECT_TRUE(rig.port.writes().empty());
    EXPECT_TRUE(state().CommandBusy);
    rig.engine.endExclusive(cycle);
    rig.driver.tick();
    ASSERT_EQ(rig.port.writes().size(), 1u);
    EXPECT_EQ(toHex(rig.port.writes()[0].bytes), toHex(withCrc(fromHex("01 03 00 00 00 2F"))));
}

} // namespace
