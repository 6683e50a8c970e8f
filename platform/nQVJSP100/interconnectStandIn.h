#pragma once
// What tests see of the interconnect manager stand-in. Calls record
// themselves ("nQVJSP100::reserveEndpoints", "nQVJSP100::releaseEndpoints",
// "nQVJSP100::tIntentFactory::destroy") while recording is on, the first two
// with the endpoint index they concern.

#include <cstdint>
#include <vector>

namespace nStandIn {

// The next reserveEndpoints (for endpoint index, or any when index is -1)
// reports code and returns null.
void failEndpointReservation(int index, int32_t code);
// The next getInterconnectManager reports code and returns null.
void failInterconnectManager(int32_t code);
// Endpoint indexes reserved now, in the order they were reserved.
std::vector<unsigned> reservedEndpoints();
void resetInterconnect();

} // namespace nStandIn
