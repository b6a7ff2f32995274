// The controller search as the engine's exclusive cycle, on the fake port and simulated time: late
// replies attributed by address, exception replies count, the firmware reads, the waits, Cancel
// and a closing port end it at once, nothing but its reads goes on the bus while it runs, the
// monitor sees its frames, and afterwards the page's cycle resumes.
#include "monitor/ControllerSearch.h"
#include "link/CommEngine.h"
#include "link/Page.h"
#include "link/Transaction.h"
#include "monitor/BusLog.h"
#include "support/EngineRig.h"
#include "support/FrameHex.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <ostream>

using namespace climate::link;

namespace {

using climate::monitor::BusEntry;
using climate::monitor::BusLog;
using climate::monitor::ControllerSearch;
using Bytes = std::vector<std::uint8_t>;

class QuietPoll : public PollTransaction {
public:
    using PollTransaction::PollTransaction;
    int decodes = 0;

protected:
    void decode(std::span<const std::uint8_t> /*reply*/) override { ++decodes; }
};

class QuietCommand : public CommandTransaction {
public:
    using CommandTransaction::CommandTransaction;
    void onGood(TransactionContext& context, std::span<const std::uint8_t> /*reply*/) override {
        context.endCommand();
        context.purgeInput();
        context.MarkLinkAlive();
    }
};

// The debug-temperature write as a live command.
class QuietLive : public Transaction {
public:
    [[nodiscard]] ModbusFrame request(std::uint8_t deviceAddress) const override {
        return buildWriteSingle(deviceAddress, 6, 30, 250);
    }
    [[nodiscard]] std::uint8_t function() const override { return 6; }
    [[nodiscard]] std::uint32_t replyLength() const override { return 8; }
    [[nodiscard]] int sendIntervalMs() const override { return 300; }
    void onGood(TransactionContext& context, std::span<const std::uint8_t> /*reply*/) override {
        context.restartPolling();
        context.purgeInput();
        context.MarkLinkAlive();
    }
    void onWrongHeader(TransactionContext& context) override { context.restartPolling(); }
    void onTimeout(TransactionContext& context) override { context.restartPolling(); }
};

const Bytes PollCoilsRequest = withCrc(fromHex("01 01 00 00 00 10"));
const Bytes PollAlarmsRequest = withCrc(fromHex("01 02 00 00 00 12"));
const Bytes ReadAllRequest = withCrc(fromHex("01 03 00 00 00 2F"));
const Bytes LiveRequest = withCrc(fromHex("01 06 00 1E 00 FA"));

// A probe's address when `request` is one, else 0.
int probed(const Bytes& request) {
    return request.size() == 8 && request[1] == 4 && request[2] == 0 && request[3] == 0 &&
                   request[4] == 0 && request[5] == 1
               ? request[0]
               : 0;
}

Bytes firmwareReply(std::uint8_t address, const std::string& text) {
    Bytes reply{address, 4, 24};
    reply.insert(reply.end(), text.begin(), text.end());
    reply.resize(27, 0);
    return withCrc(reply);
}

class ControllerSearchTest : public ::testing::Test {
protected:
    using Table = CommEngine::Table;

    ControllerSearchTest() {
        registrations.push_back(rig.engine.registerTransaction(Table::PollStep, 0, coils));
        registrations.push_back(rig.engine.registerTransaction(Table::PollStep, 1, alarms));
        registrations.push_back(rig.engine.registerTransaction(Table::PollStep, 2, compressor));
        registrations.push_back(rig.engine.registerTransaction(Table::PollStep, 3, measurements));
        registrations.push_back(rig.engine.registerTransaction(Table::LiveCommand, 1, live));
        registrations.push_back(rig.engine.registerTransaction(
            Table::ConfigurationCommand, codeOf(ConfigCommand::ReadAll), readAll));
        rig.engine.addObserver(log);
    }
    ~ControllerSearchTest() override { rig.engine.removeObserver(log); }

    // A request as the engine wrote it, with the simulated time it went out at.
    struct Sent {
        std::int64_t ms = 0;
        Bytes bytes;
    };

    // Ticks the engine until the search ends (or `maxTicks` pass); `onWrite` sees each new request
    // and may feed the port.
    void runSearch(const std::function<void(const Bytes&)>& onWrite = {}, int maxTicks = 20000) {
        for (int i = 0; i < maxTicks && search.isRunning(); ++i) {
            rig.driver.tick();
            while (seen < rig.port.writes().size()) {
                sent.push_back({rig.driver.elapsedMs(), rig.port.writes()[seen].bytes});
                if (onWrite) {
                    onWrite(rig.port.writes()[seen].bytes);
                }
                ++seen;
            }
        }
        ASSERT_FALSE(search.isRunning());
    }
    // Ticks until the engine writes one more request; returns it.
    Bytes nextRequest(int maxTicks = 200) {
        const std::size_t before = rig.port.writes().size();
        const auto ticks =
            rig.driver.runUntil([&] { return rig.port.writes().size() > before; }, maxTicks);
        EXPECT_TRUE(ticks.has_value());
        seen = rig.port.writes().size();
        return ticks ? rig.port.writes()[before].bytes : Bytes{};
    }
    // The log's lines of one direction named after the search.
    [[nodiscard]] std::size_t searchEntries(BusEntry::Direction direction) const {
        return std::count_if(log.entries().begin(), log.entries().end(), [&](const BusEntry& e) {
            return e.direction == direction && e.meaning.startsWith(QStringLiteral("Find"));
        });
    }

    EngineRig rig;
    QuietPoll coils{Requests::PollCoils};
    QuietPoll alarms{Requests::PollAlarmInputs, true};
    QuietPoll compressor{Requests::PollCompressorSettings};
    QuietPoll measurements{Requests::PollMeasurements};
    QuietLive live;
    QuietCommand readAll{Requests::ReadAll, 100};
    BusLog log;
    ControllerSearch search{rig.engine, {.firmwareText = {}, .now = [this] {
                                             return ControllerSearch::Clock::time_point(
                                                 std::chrono::milliseconds(rig.driver.elapsedMs()));
                                         }}};
    std::vector<Sent> sent;
    std::size_t seen = 0;
    std::vector<CommEngine::Registration> registrations; // go first
};

TEST_F(ControllerSearchTest, FindsLateAndExceptionAnswersWithFirmwareAndWritesOnlyReads) {
    QSignalSpy finished(&search, &ControllerSearch::finished);
    std::vector<ControllerSearch::Found> delivered;
    QObject::connect(&search, &ControllerSearch::unitsFound,
                     [&](const std::vector<ControllerSearch::Found>& units) { delivered = units; });
    ASSERT_TRUE(search.start(1, 6));
    EXPECT_TRUE(rig.engine.exclusiveRunning());

    runSearch([this](const Bytes& request) {
        switch (probed(request)) {
        case 4: { // address 3 answers only while 4 is asked, split over two ticks, behind noise
            rig.port.feed(fromHex("FF 00"));
            const Bytes reply = replyFrom("03 04 02 00 07");
            rig.port.feed(std::span(reply).first(3));
            rig.port.arriveAt(rig.port.tick() + 2, std::span(reply).subspan(3));
            break;
        }
        case 5:
            rig.port.feed(replyFrom("05 84 02"));
            break;
        default:
            break;
        }
        if (request == withCrc(fromHex("03 04 00 0F 00 0C"))) {
            rig.port.feed(firmwareReply(3, "V2.17"));
        }
    });

    const auto found = search.found();
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0].address, 3);
    EXPECT_FALSE(found[0].exception);
    EXPECT_EQ(found[0].firmware, QStringLiteral("V2.17"));
    EXPECT_EQ(found[1].address, 5);
    EXPECT_TRUE(found[1].exception);
    EXPECT_EQ(found[1].exceptionCode, 2);
    EXPECT_TRUE(found[1].firmwareDone);
    EXPECT_TRUE(found[1].firmware.isEmpty());
    EXPECT_EQ(found[1].firmwareNote, QStringLiteral("no reply"));
    // The list goes out once, as found.
    ASSERT_EQ(delivered.size(), 2u);
    EXPECT_EQ(delivered[0].firmware, QStringLiteral("V2.17"));
    EXPECT_EQ(delivered[1].firmwareNote, QStringLiteral("no reply"));

    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<ControllerSearch::End>(), ControllerSearch::End::Completed);
    EXPECT_EQ(search.probed(), 6);
    EXPECT_FALSE(rig.engine.exclusiveRunning());

    // One probe per address in order, then the firmware reads of 3 and 5; every request a read.
    ASSERT_EQ(sent.size(), 8u);
    for (int address = 1; address <= 6; ++address) {
        EXPECT_EQ(probed(sent[address - 1].bytes), address);
    }
    EXPECT_EQ(toHex(sent[6].bytes), toHex(withCrc(fromHex("03 04 00 0F 00 0C"))));
    EXPECT_EQ(toHex(sent[7].bytes), toHex(withCrc(fromHex("05 04 00 0F 00 0C"))));
    // The waits: a silent address takes ProbeWaitMs (looked at every LookIntervalMs), one that
    // answers at once moves the search on at the next look, an unanswered firmware read takes
    // FirmwareWaitMs.
    const auto gap = [&](std::size_t from) { return sent[from + 1].ms - sent[from].ms; };
    for (const std::size_t silent : {0u, 1u, 2u, 3u, 5u}) {
        EXPECT_GE(gap(silent), ControllerSearch::ProbeWaitMs) << silent;
        EXPECT_LE(gap(silent), ControllerSearch::ProbeWaitMs + ControllerSearch::LookIntervalMs)
            << silent;
    }
    EXPECT_LE(gap(4), 2 * ControllerSearch::LookIntervalMs); // 5 answered with an exception
    EXPECT_LE(gap(6), 2 * ControllerSearch::LookIntervalMs); // 3's firmware came at once
    EXPECT_GE(rig.driver.elapsedMs() - sent[7].ms, ControllerSearch::FirmwareWaitMs);
    EXPECT_EQ(rig.window.engineInterval(), CommEngine::ReceiveIntervalMs);

    // The monitor saw the search's frames as the engine's traffic.
    EXPECT_EQ(searchEntries(BusEntry::Direction::Sent), 8u);
    EXPECT_EQ(log.counters().requests, 8u);
    EXPECT_EQ(log.counters().exceptionReplies, 1u);
    EXPECT_GE(std::count_if(
                  log.entries().begin(), log.entries().end(),
                  [](const BusEntry& e) { return e.direction == BusEntry::Direction::Received; }),
              4);
    // The input is purged when the page's cycle gets the bus back.
    EXPECT_EQ(rig.port.operations().back().kind, FakeSerialPort::Operation::Kind::Purge);
}

TEST_F(ControllerSearchTest, AllAddressesTakeWellUnderAMinute) {
    ASSERT_TRUE(search.start());
    runSearch();
    EXPECT_EQ(search.probed(), 255);
    EXPECT_EQ(sent.size(), 255u);
    EXPECT_TRUE(search.found().empty());
    EXPECT_GE(rig.driver.elapsedMs(), 255 * ControllerSearch::ProbeWaitMs);
    EXPECT_LE(rig.driver.elapsedMs(),
              255 * (ControllerSearch::ProbeWaitMs + ControllerSearch::LookIntervalMs) + 50);
}

TEST_F(ControllerSearchTest, CancelEndsAtOnceAndTheFoundKeepWhyTheyHaveNoFirmware) {
    QSignalSpy finished(&search, &ControllerSearch::finished);
    std::vector<ControllerSearch::Found> delivered;
    QObject::connect(&search, &ControllerSearch::unitsFound,
                     [&](const std::vector<ControllerSearch::Found>& units) { delivered = units; });
    ASSERT_TRUE(search.start(1, 10));
    EXPECT_EQ(probed(nextRequest()), 1);
    rig.port.feed(replyFrom("01 04 02 00 07"));
    EXPECT_EQ(probed(nextRequest()), 2);

    search.cancel();
    EXPECT_FALSE(search.isRunning());
    EXPECT_FALSE(rig.engine.exclusiveRunning());
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished[0][0].value<ControllerSearch::End>(), ControllerSearch::End::Cancelled);
    ASSERT_EQ(delivered.size(), 1u);
    EXPECT_EQ(delivered[0].address, 1);
    EXPECT_TRUE(delivered[0].firmwareDone);
    EXPECT_EQ(delivered[0].firmwareNote, QStringLiteral("search cancelled"));
    EXPECT_EQ(search.probed(), 1);

    // Nothing more goes out on the idle Configuration page.
    const std::size_t written = rig.port.writes().size();
    rig.driver.run(100);
    EXPECT_EQ(rig.port.writes().size(), written);
    search.cancel(); // nothing runs: nothing happens
    EXPECT_EQ(finished.size(), 1);
}

// Its signals come from inside the engine's tick; a listener that cancels there ends it at once.
TEST_F(ControllerSearchTest, AListenerMayCancelItFromInsideTheTick) {
    QObject::connect(&search, &ControllerSearch::progressed, [this](int probedSoFar, int) {
        if (probedSoFar == 2) {
            search.cancel();
        }
    });
    ASSERT_TRUE(search.start(1, 10));
    runSearch();
    EXPECT_EQ(sent.size(), 2u);
    EXPECT_FALSE(rig.engine.exclusiveRunning());
    rig.driver.run(50);
    EXPECT_EQ(rig.port.writes().size(), 2u);
}

TEST_F(ControllerSearchTest, AClosingPortEndsItAtOnce) {
    // Told by the window (its engine timer stops with the port), or seen on the next tick.
    for (const bool told : {true, false}) {
        SCOPED_TRACE(told ? "told" : "seen on a tick");
        rig.port.setOpen(true);
        QSignalSpy finished(&search, &ControllerSearch::finished);
        ASSERT_TRUE(search.start());
        nextRequest();
        search.checkPort();
        EXPECT_TRUE(search.isRunning()); // the port is still open
        rig.port.setOpen(false);
        if (told) {
            search.checkPort();
        } else {
            rig.driver.tick();
        }
        EXPECT_FALSE(search.isRunning());
        EXPECT_FALSE(rig.engine.exclusiveRunning());
        ASSERT_EQ(finished.size(), 1);
        EXPECT_EQ(finished[0][0].value<ControllerSearch::End>(), ControllerSearch::End::PortClosed);
    }
}

TEST_F(ControllerSearchTest, DoesNotStartOnAClosedPortTwiceOrBesideAnotherExclusiveCycle) {
    rig.port.setOpen(false);
    EXPECT_FALSE(search.start());
    EXPECT_FALSE(rig.engine.exclusiveRunning());
    rig.port.setOpen(true);
    ASSERT_TRUE(search.start());
    EXPECT_FALSE(search.start());
    ControllerSearch other(rig.engine);
    EXPECT_FALSE(other.start());
    EXPECT_FALSE(other.isRunning());
    search.cancel();
    EXPECT_TRUE(other.start());
    other.cancel();
}

TEST_F(ControllerSearchTest, TheLinkCounterWaitsWhileTheSearchRuns) {
    rig.engine.keepLinkAliveFor(3);
    ASSERT_TRUE(search.start(1, 2));
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(rig.engine.countDownLinkAlive());
    }
    EXPECT_EQ(rig.engine.state().LinkAliveTicks, 3);
    search.cancel();
    EXPECT_TRUE(rig.engine.countDownLinkAlive());
    EXPECT_EQ(rig.engine.state().LinkAliveTicks, 2);
}

// What waits while the search runs, and the first request after it.
struct WaitingCase {
    const char* name;
    int page;
    std::function<void(CommEngine&)> postDuringSearch;
    const Bytes* firstAfter;
};

void PrintTo(const WaitingCase& c, std::ostream* out) {
    *out << c.name;
}

class PageCycleAfterSearch : public ControllerSearchTest,
                             public ::testing::WithParamInterface<WaitingCase> {};

TEST_P(PageCycleAfterSearch, NothingElseGoesOutMeanwhileAndThePageCycleResumes) {
    const WaitingCase& c = GetParam();
    rig.driver.showPage(c.page);
    if (c.page == RealTimeDataPage) {
        // Poll 0 answered, poll 1 in flight when the search starts: it is abandoned.
        EXPECT_EQ(toHex(nextRequest()), toHex(PollCoilsRequest));
        rig.port.feed(replyFrom("01 01 02 13 00"));
        EXPECT_EQ(toHex(nextRequest()), toHex(PollAlarmsRequest));
        rig.port.feed(fromHex("01 02")); // the start of its reply
    }
    ASSERT_TRUE(search.start(1, 3));
    if (c.page == RealTimeDataPage) {
        ASSERT_FALSE(log.entries().empty());
        const BusEntry& last = log.entries().back();
        EXPECT_EQ(last.direction, BusEntry::Direction::Purged);
        const BusEntry& abandoned = log.entries()[log.entries().size() - 2];
        EXPECT_EQ(abandoned.outcome, QStringLiteral("abandoned"))
            << abandoned.meaning.toStdString();
    }
    const std::size_t before = rig.port.writes().size();
    runSearch([&](const Bytes& request) {
        if (probed(request) == 1 && c.postDuringSearch) {
            c.postDuringSearch(rig.engine);
        }
    });
    // Only the search's three probes went out meanwhile.
    ASSERT_EQ(rig.port.writes().size(), before + 3);
    for (std::size_t i = before; i < rig.port.writes().size(); ++i) {
        EXPECT_EQ(probed(rig.port.writes()[i].bytes), static_cast<int>(i - before + 1));
    }

    // The page's cycle goes on with a fresh request of its own.
    EXPECT_EQ(toHex(nextRequest()), toHex(*c.firstAfter));
    if (c.firstAfter == &PollCoilsRequest) {
        const int decodes = coils.decodes;
        rig.port.feed(replyFrom("01 01 02 13 00"));
        EXPECT_EQ(toHex(nextRequest()), toHex(PollAlarmsRequest));
        EXPECT_EQ(coils.decodes, decodes + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PageCycleAfterSearch,
    ::testing::Values(
        WaitingCase{"PollingRestartsAtStep0", RealTimeDataPage, {}, &PollCoilsRequest},
        WaitingCase{"ALiveCommandPostedMeanwhileGoesFirst", RealTimeDataPage,
                    [](CommEngine& engine) { engine.postLiveCommand(1); }, &LiveRequest},
        WaitingCase{"ACommandPostedMeanwhileGoesAfter", ConfigurationPage,
                    [](CommEngine& engine) { engine.postCommand(codeOf(ConfigCommand::ReadAll)); },
                    &ReadAllRequest}),
    [](const ::testing::TestParamInfo<WaitingCase>& param) { return param.param.name; });

} // namespace
