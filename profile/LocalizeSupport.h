#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Record.h"
#include "profile/RegionDataModel.h"

/// Countries and regions that have a catalogue of their own (parsed from the remote
/// configuration's LocalizeSupport text).
struct LocalizeSupport {
    /// Country codes with a list of their own.
    std::vector<std::string> ListCountry;
    std::vector<RegionDataModel> ListRegion;
};
ENGINE_RECORD(LocalizeSupport, ListCountry, ListRegion)
