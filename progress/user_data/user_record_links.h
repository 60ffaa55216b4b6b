// The user record offered to the layers below progress/ through the engine's
// service table (the advert facade loads and saves it). The program and the
// tests of those pieces install it once per engine. Main thread only.
#pragma once

namespace progress {

// Installs the record's link for the advert facade (services::AdvertRecord).
void InstallUserRecordLinks();

}  // namespace progress
