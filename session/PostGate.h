#pragma once

#include "link/UserMessage.h"

namespace climate::link {
class CommEngine;
class PortGate;
} // namespace climate::link

namespace climate::session {

// The box a page shows when a button needs the port and the port is closed.
namespace PostMessages {
inline constexpr link::MessageText PortNotOpen{"ComPort Not Open!!", "Comm Error"};
} // namespace PostMessages

// The port is open; otherwise shows "ComPort Not Open!!" and returns false.
[[nodiscard]] bool portReady(const link::PortGate* port, link::CommEngine& engine);
// The port is open and no command is busy; otherwise shows why (`busy` for a busy engine) and
// returns false.
[[nodiscard]] bool mayPost(const link::PortGate* port, link::CommEngine& engine,
                           const link::MessageText& busy);

} // namespace climate::session
