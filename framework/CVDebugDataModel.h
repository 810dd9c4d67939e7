#pragma once

#include <string>

#include "platform/runtime/Record.h"

/// Developer switches, kept in the save file "debug_data" in debug builds.
struct CVDebugDataModel {
    /// With debug mode on: no ads, rewarded requests succeed at once.
    bool IsSkipAds = false;
    /// The play loop presses every tile that reaches the bottom instead of ending the run.
    bool IsAutoPlay = false;
    bool FakeIAPPurchase = false;
    /// Catalogue country override in debug mode when not empty.
    std::string CurrentCountry;
    bool DisableUI = false;
};
ENGINE_RECORD(CVDebugDataModel, IsSkipAds, IsAutoPlay, FakeIAPPurchase, CurrentCountry, DisableUI)
