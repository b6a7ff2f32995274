#include "ControllerSearch.h"

#include "link/CommEngine.h"
#include "link/LinkState.h"
#include "link/ModbusCrc.h"
#include "link/ModbusFrame.h"

#include <algorithm>

namespace climate::monitor {

using namespace climate::link;

namespace {

constexpr RequestShape Probe{4, 0, 1, 7};
constexpr std::uint8_t ExceptionFlag = 0x80;
constexpr std::size_t ExceptionLength = 5;
constexpr std::size_t FirmwareBytes = 24;

QString latin1UpToZero(std::span<const std::uint8_t> bytes) {
    const auto end = std::find(bytes.begin(), bytes.end(), std::uint8_t{0});
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(end - bytes.begin()));
}

} // namespace

ControllerSearch::ControllerSearch(CommEngine& engine, Hooks hooks, QObject* parent)
    : QObject(parent), m_engine(engine), m_hooks(std::move(hooks)) {
    if (!m_hooks.firmwareText) {
        m_hooks.firmwareText = latin1UpToZero;
    }
    if (!m_hooks.now) {
        m_hooks.now = [] { return Clock::now(); };
    }
}

ControllerSearch::~ControllerSearch() {
    // Give the bus back to the page's cycle, without telling listeners that may be gone already.
    blockSignals(true);
    cancel();
}

bool ControllerSearch::start(int first, int last) {
    first = std::clamp(first, FirstAddress, LastAddress);
    last = std::clamp(last, first, LastAddress);
    if (m_running || !m_engine.linkState().portOpen() || !m_engine.beginExclusive(*this)) {
        return false;
    }
    m_running = true;
    m_first = first;
    m_last = last;
    m_probed = 0;
    m_found.clear();
    m_input.clear();
    m_phase = Phase::Start;
    m_address = first;
    emit foundChanged();
    emit progressed(0, total());
    return true;
}

void ControllerSearch::cancel() {
    if (m_running) {
        finish(End::Cancelled);
    }
}

void ControllerSearch::checkPort() {
    if (m_running && !m_engine.linkState().portOpen()) {
        finish(End::PortClosed);
    }
}

std::vector<ControllerSearch::Found> ControllerSearch::found() const {
    std::vector<Found> list;
    for (const auto& [address, found] : m_found) {
        list.push_back(found);
    }
    return list;
}

void ControllerSearch::send(ExclusiveBus& bus, int address, bool firmware) {
    m_address = address;
    bus.send(buildReadRequest(static_cast<std::uint8_t>(address),
                              firmware ? Requests::ReadFirmwareVersion : Probe));
    m_answered = false;
    m_sentAt = m_hooks.now();
}

void ControllerSearch::tick(ExclusiveBus& bus) {
    if (!bus.portOpen()) {
        finish(End::PortClosed);
        return;
    }
    bus.setTimerIntervalMs(LookIntervalMs);
    if (m_phase == Phase::Start) {
        m_phase = Phase::Probe;
        send(bus, m_first, false);
        return;
    }
    for (std::span<const std::uint8_t> chunk = bus.receive(); !chunk.empty();
         chunk = bus.receive()) {
        m_input.insert(m_input.end(), chunk.begin(), chunk.end());
    }
    takeFrames();
    if (!m_running) {
        return; // a listener of foundChanged() cancelled it
    }

    const auto waited = m_hooks.now() - m_sentAt;
    const std::chrono::milliseconds wait(m_phase == Phase::Probe ? ProbeWaitMs : FirmwareWaitMs);
    if (m_answered || waited >= wait) {
        moveOn(bus);
    }
}

void ControllerSearch::moveOn(ExclusiveBus& bus) {
    if (m_phase == Phase::Probe) {
        ++m_probed;
        emit progressed(m_probed, total());
        if (!m_running) {
            return; // a listener cancelled it
        }
        if (m_address < m_last) {
            send(bus, m_address + 1, false);
            return;
        }
        m_phase = Phase::Firmware;
    } else if (auto it = m_found.find(m_address); it != m_found.end()) {
        if (!it->second.firmwareDone) {
            it->second.firmwareDone = true;
            it->second.firmwareNote = QStringLiteral("no reply");
            emit foundChanged();
        }
        if (!m_running) {
            return;
        }
    }
    nextFirmwareRead(bus);
}

void ControllerSearch::nextFirmwareRead(ExclusiveBus& bus) {
    const auto next = std::find_if(m_found.begin(), m_found.end(),
                                   [](const auto& entry) { return !entry.second.firmwareDone; });
    if (next == m_found.end()) {
        finish(End::Completed);
        return;
    }
    send(bus, next->first, true);
}

void ControllerSearch::takeFrames() {
    std::size_t at = 0;
    while (m_input.size() - at >= 2) {
        const std::span<const std::uint8_t> rest(m_input.data() + at, m_input.size() - at);
        std::size_t length = 0;
        if (rest[1] == (Probe.function | ExceptionFlag)) {
            length = ExceptionLength;
        } else if (rest[1] == Probe.function) {
            if (rest.size() < 3) {
                break;
            }
            // Only the two replies asked for: 1 register or the 12 of the firmware version.
            if (rest[2] == 2 || rest[2] == FirmwareBytes) {
                length = 5u + rest[2];
            }
        }
        if (length == 0) {
            ++at; // starts no frame the search asked for
            continue;
        }
        if (rest.size() < length) {
            break;
        }
        if (crcHolds(rest.first(length))) {
            accept(rest.first(length));
            at += length;
        } else {
            ++at;
        }
    }
    m_input.erase(m_input.begin(), m_input.begin() + static_cast<std::ptrdiff_t>(at));
}

void ControllerSearch::accept(std::span<const std::uint8_t> frame) {
    const int address = frame[0];
    if (address < m_first || address > m_last) {
        return;
    }
    const bool exception = (frame[1] & ExceptionFlag) != 0;
    auto [it, added] = m_found.try_emplace(address);
    Found& found = it->second;
    if (added) {
        found.address = address;
        found.exception = exception;
        found.exceptionCode = exception ? frame[2] : 0;
    }
    if (m_phase == Phase::Firmware && address == m_address && !found.firmwareDone) {
        found.firmwareDone = true;
        if (exception) {
            found.firmwareNote = QStringLiteral("exception %1").arg(frame[2]);
        } else if (frame[2] == FirmwareBytes) {
            found.firmware = m_hooks.firmwareText(frame.subspan(3, FirmwareBytes));
        }
    }
    // A late probe reply during the firmware reads does not answer the firmware read.
    const bool answersFirmwareRead = exception || frame[2] == FirmwareBytes;
    if (address == m_address && (m_phase == Phase::Probe || answersFirmwareRead)) {
        m_answered = true;
    }
    emit foundChanged();
}

void ControllerSearch::finish(End end) {
    m_running = false;
    m_input.clear();
    m_engine.endExclusive(*this);
    // Every unit has its firmware version or the reason it has none.
    const QString why =
        end == End::Cancelled ? QStringLiteral("search cancelled") : QStringLiteral("port closed");
    bool noted = false;
    for (auto& [address, found] : m_found) {
        if (!found.firmwareDone) {
            found.firmwareDone = true;
            found.firmwareNote = why;
            noted = true;
        }
    }
    if (noted) {
        emit foundChanged();
    }
    emit unitsFound(found());
    emit finished(end);
}

} // namespace climate::monitor
