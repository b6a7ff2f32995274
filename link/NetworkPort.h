#pragma once

#include "SerialPort.h"

#include <QString>

#include <memory>

namespace climate::link {

class HostResolver;

// A network port (rtu+tcp:// or tcp://) as NamedPort holds it. Its code, and with it Qt Network
// and the system's network libraries, lives in a module of its own that is loaded the first time
// a network port is made, so a tool that only ever opens serial ports never maps them.
class NetworkPort : public SerialPort {
public:
    // True from the loss of the connection until close().
    [[nodiscard]] virtual bool isLost() const = 0;
    // Why the last open failed or the connection was lost.
    [[nodiscard]] virtual QString lastErrorText() const = 0;
    // Another resolver for the next open (not owned); the port is closed first.
    virtual void setResolver(HostResolver& resolver) = 0;

    // A network port that looks host names up with `resolver` (not owned), from the module; null
    // when the module cannot be loaded, and then `why` says why.
    [[nodiscard]] static std::unique_ptr<NetworkPort> make(HostResolver& resolver, QString& why);
    // The system's name service, from the module; null when it cannot be loaded.
    [[nodiscard]] static std::unique_ptr<HostResolver> systemResolver(QString& why);
};

} // namespace climate::link
