#pragma once

#include "realtime/LiveDataModel.h"

namespace climate::session {

// What a per-unit view (a unit's trend, its test log) learns of the values of the units on a line,
// each event with the address of the unit it belongs to. LineUnits tells it: for values, the
// address the circle that decoded them polled; for the link, the current unit (the link follows
// it). Only unitGroupDecoded must be handled.
class UnitValuesListener {
public:
    virtual ~UnitValuesListener() = default;
    // `group` of the unit at `address` has been decoded into `live` from a reply that arrived at
    // `arrived`. `live` is the record of the model the circle decoded into: only `group`'s fields
    // are that unit's for sure.
    virtual void unitGroupDecoded(int address, realtime::LiveGroup group,
                                  const realtime::LiveData& live,
                                  realtime::LiveClock::time_point arrived) = 0;
    // The current unit, at `address`, counts as lost (see LiveDataListener::linkLost).
    virtual void unitLinkLost(int address, const realtime::LiveData& live,
                              realtime::LiveClock::time_point at, bool first) {
        (void)address, (void)live, (void)at, (void)first;
    }
    // Polling has stopped for every unit (another page is shown, or the port is closed).
    virtual void pollingStopped(realtime::LiveClock::time_point at) { (void)at; }
};

} // namespace climate::session
