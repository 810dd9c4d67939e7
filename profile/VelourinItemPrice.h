#pragma once

#include <cstdint>

#include "platform/runtime/Record.h"

namespace Velourin {

/// How a theme or an album is unlocked.
enum class PriceType : int32_t { Free = 0, Ads = 1, VIP = 2 };

/// The price of a theme or an album: its kind and value (for an album, the number of
/// rewarded ads that unlock its songs).
struct ItemPrice {
    PriceType Type = PriceType::Free;
    int Value = 0;

    bool operator==(const ItemPrice&) const = default;
};
ENGINE_RECORD(ItemPrice, Type, Value)

}  // namespace Velourin
