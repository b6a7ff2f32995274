#pragma once

namespace climate::link {

// Whether the serial port is open (LinkState asks the port itself). The pages ask this one
// question before they post anything.
class PortGate {
public:
    [[nodiscard]] virtual bool portOpen() const = 0;

protected:
    ~PortGate() = default;
};

} // namespace climate::link
