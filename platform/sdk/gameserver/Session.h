#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/sdk/gameserver/ApiTypes.h"

namespace engine::sdk::gameserver {

/// An authenticated session: the tokens and what the auth token's payload says. Built from
/// an authenticate or refresh reply, or restored from stored tokens.
class Session {
public:
    /// Decodes `authToken` (and `refreshToken`, unless empty). A token that does not decode
    /// gives an ApiError.
    static Result<Session> Restore(std::string authToken, std::string refreshToken, bool created = false);

    const std::string& AuthToken() const { return m_authToken; }
    const std::string& RefreshToken() const { return m_refreshToken; }
    bool Created() const { return m_created; }
    const std::string& UserId() const { return m_claims.userId; }
    const std::string& Username() const { return m_claims.username; }
    std::int64_t ExpireTime() const { return m_claims.expireTime; }
    std::int64_t IssuedTime() const { return m_claims.issuedTime; }
    /// 0 when there is no refresh token.
    std::int64_t RefreshExpireTime() const { return m_refreshExpireTime; }
    const std::map<std::string, std::string>& Vars() const { return m_claims.vars; }

    /// True at or after the auth token's expiry (`now` in Unix seconds).
    bool IsExpired(std::int64_t now) const { return now >= m_claims.expireTime; }
    /// True at or after the refresh token's expiry, and always without a refresh token.
    bool HasRefreshExpired(std::int64_t now) const { return now >= m_refreshExpireTime; }

private:
    Session() = default;

    std::string m_authToken;
    std::string m_refreshToken;
    bool m_created = false;
    JwtClaims m_claims;
    std::int64_t m_refreshExpireTime = 0;
};

}  // namespace engine::sdk::gameserver
