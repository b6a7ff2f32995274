#pragma once

#include "CommandInterpreter.h"
#include "FaultPlan.h"
#include "Line.h"
#include "LinkControl.h"
#include "MbapFraming.h"
#include "RequestFramer.h"
#include "TcpLink.h"
#include "UniqueFd.h"
#include "UnitBus.h"

#include <chrono>
#include <deque>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace sim {

// The simulator process: serves its units on a pseudo-terminal or a TCP port, takes console
// commands from standard input and moves the units' models once a second, all from one poll()
// loop that sleeps until the next thing is due.
class Simulator final : public LinkControl {
public:
    // How requests and replies travel over TCP: RTU frames as they are (a serial device server)
    // or under MBAP headers (a Modbus TCP gateway). A pseudo-terminal always carries RTU.
    enum class Framing { Rtu, Mbap };

    struct Options {
        std::filesystem::path link;           // the pseudo-terminal's link, or
        std::optional<TcpLink::Endpoint> tcp; // the address to listen on
        Framing framing = Framing::Rtu;
        std::vector<int> addresses{1}; // one unit each, the first as a lone unit behaves
        int baud = 9600;
    };

    explicit Simulator(Options options);

    // Serves until SIGINT, SIGTERM, SIGHUP or "quit"; returns the process exit code.
    int run();

    void pull() override;
    bool plug(std::string& result) override;
    void sendNoise(std::size_t count) override;
    void quit() override { m_quit = true; }

private:
    using Clock = std::chrono::steady_clock;

    struct PendingBytes {
        Clock::time_point due;
        std::vector<std::uint8_t> bytes;
    };

    [[nodiscard]] int pollTimeout(Clock::time_point now) const;
    void readConsole();
    void readLine(Clock::time_point now);
    void serveFrames(Clock::time_point now);
    void writeDue(Clock::time_point now);
    void tickModels(Clock::time_point now);
    [[nodiscard]] bool anyModelRunning() const;
    // Forgets what was on its way to the client and what it had half sent.
    void restartStream();

    Options m_options;
    UnitBus m_units{m_options.addresses};
    CommandInterpreter m_console{m_units, *this};
    std::unique_ptr<Line> m_link;
    RequestFramer m_framer;
    MbapRequestFramer m_mbapFramer;
    std::deque<PendingBytes> m_output;
    bool m_waitingWritable = false;
    UniqueFd m_signals;
    bool m_consoleOpen = true;
    std::string m_consoleBuffer;
    bool m_quit = false;
    bool m_modelWasRunning = false;
    Clock::time_point m_nextTick{};
    std::minstd_rand m_noise{std::random_device{}()};
};

} // namespace sim
