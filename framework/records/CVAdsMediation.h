#pragma once

#include <cstdint>

#include "platform/runtime/EnumNames.h"

/// Which SDK served an ad. The member names reach analytics and attribution as text.
enum class CVAdsMediation : int32_t { Applovin = 0, Admob = 1, IronSource = 2 };
ENGINE_ENUM_NAMES(CVAdsMediation, Applovin, Admob, IronSource)
