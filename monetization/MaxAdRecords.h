#pragma once

#include "monetization/CVAdsSettings.h"
#include "platform/sdk/ads/Mediation.h"

/// Records made from the mediation SDK's ad information (mediation Applovin, currency USD).
CVAdInfo MaxInfoFrom(const engine::sdk::mediation::AdInfo& info);
CVAdImpressionData MaxImpressionFrom(const engine::sdk::mediation::AdInfo& info);
/// The member name of a mediation error code.
std::string MaxErrorName(const engine::sdk::mediation::ErrorInfo& error);
