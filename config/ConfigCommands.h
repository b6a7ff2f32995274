#pragma once

#include "link/Commands.h"
#include "link/UserMessage.h"

namespace climate::config {

// Codes of the Configuration page's commands in PendingCommand: the engine's table of them.
using link::codeOf;
using link::ConfigCommand;

namespace ConfigMessages {
inline constexpr link::MessageText OutOfRange{"Data out of range!!", "Set Unsuccessfully"};
inline constexpr const char* BusyText = "Systerm Busy,Please Wait";
// Read All, the firmware read and both curve draws use the Internal Fan group's busy caption.
inline constexpr link::MessageText Busy{BusyText, "Set Intfan1!"};
} // namespace ConfigMessages

} // namespace climate::config
