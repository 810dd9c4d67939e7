#pragma once

#include <string>
#include <vector>

#include "platform/runtime/Record.h"

/// A region with a catalogue of its own: its id (the list-name suffix) and its countries.
struct RegionDataModel {
    std::string ID;
    std::vector<std::string> ListCountry;
};
ENGINE_RECORD(RegionDataModel, ID, ListCountry)
