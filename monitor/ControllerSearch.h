#pragma once

#include "link/ExclusiveCycle.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

namespace climate::link {
class CommEngine;
} // namespace climate::link

namespace climate::monitor {

// Finds the controller on the bus when its address is not known: one read of input register 0
// (count 1) to each address in turn, waiting at most ProbeWaitMs for each and less when the
// reply comes sooner; then the firmware version of every address that answered. A reply is
// attributed by its address byte, so one that comes late still counts, and an exception reply
// counts as an answer. Nothing is written to the controller.
//
// The search runs as the engine's exclusive cycle: while it runs, the engine's ticks run it
// instead of the page's cycle, and it asks for its own timer interval (LookIntervalMs) to look
// at the input; it never waits. When it ends the page's cycle resumes. cancel() and a port that
// closes under it end it at once.
class ControllerSearch : public QObject, private link::ExclusiveCycle {
    Q_OBJECT

public:
    static constexpr int FirstAddress = 1;
    static constexpr int LastAddress = 255; // the tool's own address setting accepts up to 255
    static constexpr int ProbeWaitMs = 150;
    static constexpr int FirmwareWaitMs = 500;
    static constexpr int LookIntervalMs = 5;

    using Clock = std::chrono::steady_clock;

    struct Hooks {
        // The firmware version text from its 24 bytes; Latin-1 up to the first zero by default.
        std::function<QString(std::span<const std::uint8_t>)> firmwareText;
        // What the waits are measured with; the steady clock by default.
        std::function<Clock::time_point()> now;
    };

    // One unit that answered: its address and its firmware version, or why there is none.
    struct Found {
        int address = 0;
        bool exception = false; // answered the probe with an exception reply
        std::uint8_t exceptionCode = 0;
        bool firmwareDone = false; // the firmware read has ended (answered or not)
        QString firmware;          // empty until read, or when it could not be read
        QString firmwareNote;      // why there is none ("no reply", "exception 2", ...)
    };

    enum class End { Completed, Cancelled, PortClosed };
    Q_ENUM(End)

    explicit ControllerSearch(link::CommEngine& engine, Hooks hooks = {},
                              QObject* parent = nullptr);
    ~ControllerSearch() override;

    // Starts a search over [first, last] from the engine's next tick; false (and nothing happens)
    // when one runs, the port is closed or the engine runs another exclusive cycle.
    bool start(int first = FirstAddress, int last = LastAddress);
    // Ends a running search at once; nothing when none runs.
    void cancel();
    // Ends a running search at once when the port has closed under it.
    void checkPort();

    [[nodiscard]] bool isRunning() const { return m_running; }
    // Addresses probed so far and in all.
    [[nodiscard]] int probed() const { return m_probed; }
    [[nodiscard]] int total() const { return m_last - m_first + 1; }
    [[nodiscard]] std::vector<Found> found() const;

signals:
    void progressed(int probed, int total);
    void foundChanged();
    // The units found, once per search when it ends (however it ends), before finished(): each
    // with its firmware version or the reason it has none.
    void unitsFound(const std::vector<climate::monitor::ControllerSearch::Found>& units);
    void finished(climate::monitor::ControllerSearch::End end);

private:
    enum class Phase { Start, Probe, Firmware };

    void tick(link::ExclusiveBus& bus) override;
    void send(link::ExclusiveBus& bus, int address, bool firmware);
    // Moves on after the address asked last has answered or its wait has run out.
    void moveOn(link::ExclusiveBus& bus);
    void nextFirmwareRead(link::ExclusiveBus& bus);
    // Takes complete frames off the front of the input seen so far; drops bytes that start none.
    void takeFrames();
    void accept(std::span<const std::uint8_t> frame);
    void finish(End end);

    link::CommEngine& m_engine;
    Hooks m_hooks;
    bool m_running = false;
    Phase m_phase = Phase::Start;
    int m_first = FirstAddress;
    int m_last = LastAddress;
    int m_address = 0; // address asked last
    int m_probed = 0;
    bool m_answered = false; // the address asked last has answered
    Clock::time_point m_sentAt;
    std::vector<std::uint8_t> m_input;
    std::map<int, Found> m_found;
};

} // namespace climate::monitor
