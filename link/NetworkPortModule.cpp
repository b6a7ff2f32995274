// The entry points of the network port module (see NetworkPort.h).
#include "HostResolver.h"
#include "TcpPortLink.h"

#include <QtGlobal>

extern "C" {

Q_DECL_EXPORT climate::link::NetworkPort*
climate_make_network_port(climate::link::HostResolver* resolver) {
    return new climate::link::TcpPortLink(*resolver);
}

Q_DECL_EXPORT climate::link::HostResolver* climate_make_system_resolver() {
    return new climate::link::SystemHostResolver();
}

} // extern "C"
