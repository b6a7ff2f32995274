#include "NamedPort.h"

#include "HostResolver.h"
#include "NetworkPort.h"
#include "NetworkPortAddress.h"
#include "QtSerialPortLink.h"

namespace climate::link {

NamedPort::NamedPort(std::unique_ptr<HostResolver> resolver, QObject* parent)
    : QObject(parent), m_resolver(std::move(resolver)) {
    m_serial = std::make_unique<QtSerialPortLink>();
}

NamedPort::~NamedPort() {
    close();
}

void NamedPort::useResolver(std::unique_ptr<HostResolver> resolver) {
    if (!resolver) {
        return;
    }
    if (m_network) {
        m_network->setResolver(*resolver);
    }
    m_resolver = std::move(resolver);
}

bool NamedPort::makeNetworkPort() {
    if (m_network) {
        return true;
    }
    if (!m_resolver) {
        m_resolver = NetworkPort::systemResolver(m_networkError);
        if (!m_resolver) {
            return false;
        }
    }
    m_network = NetworkPort::make(*m_resolver, m_networkError);
    if (!m_network) {
        return false;
    }
    m_network->setOpenFinished([this](OpenError outcome) { reportOpenFinished(outcome); });
    return true;
}

SerialPort& NamedPort::current() const {
    return m_networkPicked ? static_cast<SerialPort&>(*m_network)
                           : static_cast<SerialPort&>(*m_serial);
}

SerialPort::OpenError NamedPort::open(const std::string& name) {
    close();
    m_networkError.clear();
    m_networkPicked = NetworkPortAddress::looksLikeNetworkPort(QString::fromStdString(name));
    if (m_networkPicked && !makeNetworkPort()) {
        // Told as a failed open: the serial port, closed, stands in until the next open.
        m_networkPicked = false;
        return OpenError::Other;
    }
    return current().open(name);
}

bool NamedPort::applyLineSettings(std::int32_t baudRate, std::uint8_t dataBits) {
    return current().applyLineSettings(baudRate, dataBits);
}

void NamedPort::close() {
    m_serial->close();
    if (m_network) {
        m_network->close();
    }
}

bool NamedPort::isOpen() const {
    return current().isOpen();
}

std::uint32_t NamedPort::bytesWaiting() {
    return current().bytesWaiting();
}

void NamedPort::purgeInput() {
    current().purgeInput();
}

std::uint32_t NamedPort::read(std::uint8_t* destination, std::uint32_t count) {
    return current().read(destination, count);
}

void NamedPort::write(const std::uint8_t* data, std::uint32_t count) {
    current().write(data, count);
}

TransportDetails NamedPort::lastReadDetails() const {
    return current().lastReadDetails();
}

bool NamedPort::isLost() const {
    return m_networkPicked ? m_network->isLost() : m_serial->isLost();
}

QString NamedPort::lastErrorText() const {
    if (m_networkPicked) {
        return m_network->lastErrorText();
    }
    return m_networkError.isEmpty() ? m_serial->lastErrorText() : m_networkError;
}

} // namespace climate::link
