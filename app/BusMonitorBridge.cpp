#include "BusMonitorBridge.h"

#include "config/ConfigurationPage.h"
#include "config/FirmwareVersion.h"
#include "link/CommEngine.h"
#include "link/LinkState.h"
#include "link/NamedPort.h"
#include "link/QtSerialPortLink.h"
#include "monitor/BusMonitorWindow.h"
#include "session/ControllerSession.h"

#include <QPushButton>

namespace climate::app {

using namespace climate::config;
using namespace climate::link;

void TForm1::MonitorBridge::observeEngine(EngineObserver* observer) {
    if (m_observer != nullptr) {
        m_form.engine().removeObserver(*m_observer);
    }
    m_observer = observer;
    if (m_observer != nullptr) {
        m_form.engine().addObserver(*m_observer);
    }
}

const TrafficHistory& TForm1::MonitorBridge::history() const {
    return *m_form.m_traffic;
}

CommEngine& TForm1::MonitorBridge::engine() {
    return m_form.engine();
}

bool TForm1::MonitorBridge::portOpen() const {
    return m_form.linkState().portOpen();
}

bool TForm1::MonitorBridge::commandBusy() const {
    return m_form.engine().state().CommandBusy;
}

void TForm1::MonitorBridge::useAddress(int address) {
    m_form.useAddress(address);
}

QString TForm1::MonitorBridge::firmwareText(std::span<const std::uint8_t> bytes) const {
    return decodeFirmwareVersion(bytes);
}

void TForm1::openBusMonitor() {
    if (m_busMonitor == nullptr) {
        m_busMonitor = std::make_unique<monitor::BusMonitorWindow>(*m_monitorBridge, this);
        // Closing the port stops the engine's timers: the search ends at once.
        connect(Button1, &QPushButton::clicked, m_busMonitor.get(),
                [this] { m_busMonitor->search().checkPort(); });
        // Every unit the search finds joins the unit list, with its firmware once that is read.
        connect(&m_busMonitor->search(), &monitor::ControllerSearch::foundChanged, this, [this] {
            for (const auto& entry : m_busMonitor->search().found()) {
                if (entry.firmwareDone) {
                    m_session->units().found(entry.address, entry.firmware);
                }
            }
        });
    }
    m_busMonitor->show();
    m_busMonitor->raise();
    m_busMonitor->activateWindow();
}

} // namespace climate::app
