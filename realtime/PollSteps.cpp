#include "PollSteps.h"

namespace climate::realtime {

PollStep::PollStep(const PollRead& read, LiveDataModel* const& target)
    : PollTransaction(read.shape(), read.moveOnAtBadCrc), m_read(read), m_target(target) {}

void PollStep::decode(std::span<const std::uint8_t> reply) {
    m_read.decode(reply, m_target->record());
}

void PollStep::afterDecode() {
    m_target->groupDecoded(m_read.group);
}

} // namespace climate::realtime
