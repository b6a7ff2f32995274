#pragma once

#include "LiveDataModel.h"
#include "PollCircle.h"
#include "link/Transaction.h"

#include <cstdint>
#include <span>

namespace climate::realtime {

// A poll step made of its row of the circle: it decodes an accepted reply into the record of the
// model `target` points to (the unit the circle polls) and, once the circle has moved on,
// publishes the group there.
class PollStep : public link::PollTransaction {
public:
    PollStep(const PollRead& read, LiveDataModel* const& target);

protected:
    void decode(std::span<const std::uint8_t> reply) override;
    void afterDecode() override;

private:
    const PollRead& m_read;
    LiveDataModel* const& m_target;
};

} // namespace climate::realtime
