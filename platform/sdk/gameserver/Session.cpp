/*
 * Builds a Session from raw tokens by decoding their payloads locally, so the user id and expiry
 * times come from the tokens themselves.
 */
#include "platform/sdk/gameserver/Session.h"

#include <utility>

#include "platform/sdk/gameserver/Replies.h"

namespace engine::sdk::gameserver {

Result<Session> Session::Restore(std::string authToken, std::string refreshToken, bool created) {
    Result<JwtClaims> claims = DecodeJwtPayload(authToken);
    if (!claims)
        return ApiError{0, 0, "auth token: " + claims.Error().message};
    Session session;
    // Without a refresh token its expiry stays 0, so HasRefreshExpired holds at any present time.
    if (!refreshToken.empty()) {
        Result<JwtClaims> refresh = DecodeJwtPayload(refreshToken);
        if (!refresh)
            return ApiError{0, 0, "refresh token: " + refresh.Error().message};
        session.m_refreshExpireTime = refresh.Value().expireTime;
    }
    session.m_claims = std::move(claims.Value());
    session.m_authToken = std::move(authToken);
    session.m_refreshToken = std::move(refreshToken);
    session.m_created = created;
    return session;
}

}  // namespace engine::sdk::gameserver
