#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/sdk/gameserver/ApiTypes.h"

namespace engine::sdk::gameserver {

// Readers of the server's reply bodies: pure functions from text to a record or an
// ApiError (httpStatus 0, code 0, a message naming what was wrong). A member that is missing
// reads as empty, zero or false, as the server leaves out empty values; a member of the
// wrong type refuses the whole reply with a warning in the log. 64-bit integers are read from
// numbers or from decimal strings.

Result<SessionReply> ReadSessionReply(std::string_view text);
Result<Account> ReadAccountReply(std::string_view text);
/// The "payload" text of an RPC reply.
Result<std::string> ReadRpcReply(std::string_view text);
/// The error of a non-2xx reply with `httpStatus`. A body that is not an error object still
/// gives an ApiError with that status (code 0, a message saying so).
ApiError ReadErrorBody(std::string_view text, long httpStatus);
/// The payload claims of "header.payload.signature" (base64url, no padding). The signature
/// is not checked.
Result<JwtClaims> DecodeJwtPayload(std::string_view token);

/// Base64url without padding; nullopt on a character outside the alphabet or a length that
/// no encoding produces. Trailing "=" padding is accepted.
std::optional<std::string> DecodeBase64Url(std::string_view text);
/// Standard base64 with padding (for HTTP Basic credentials).
std::string EncodeBase64(std::string_view bytes);

}  // namespace engine::sdk::gameserver
