// The ride's side of the city maker's RideLink: the rider and outfit
// components the city places and dresses. The program and the city tests
// install it once per engine. Main thread only.
#pragma once

namespace ride {

// Installs the ride's RideLink in the engine's service table.
void InstallRideLinks();

}  // namespace ride
