#pragma once

#include <optional>

#include <nlohmann/json.hpp>

#include "platform/sdk/rooms/Value.h"

namespace engine::sdk::rooms::detail {

/// The JSON forms behind EncodeValue and DecodeValue, for codecs of whole messages.
bool ToJson(const Value& value, const ValueLimits& limits, int depth, nlohmann::json& out);
std::optional<Value> FromJson(const nlohmann::json& j, const ValueLimits& limits, int depth);
std::optional<std::int32_t> Int32Of(const nlohmann::json& j);
std::optional<std::int64_t> IntegerOf(const nlohmann::json& j);

}  // namespace engine::sdk::rooms::detail
