#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace engine::sdk::gameserver {

/// A failed call: the HTTP status (0 when no reply arrived or the call was refused before
/// any request), the server's error code and its message.
struct ApiError {
    long httpStatus = 0;
    int code = 0;
    std::string message;

    bool operator==(const ApiError&) const = default;
};

/// The outcome of a call: a value or an ApiError.
template <class T>
class Result {
public:
    Result(T value) : m_value(std::move(value)) {}                 // NOLINT: implicit by design
    Result(ApiError error) : m_value(std::move(error)) {}          // NOLINT: implicit by design

    bool IsOk() const { return m_value.index() == 0; }
    explicit operator bool() const { return IsOk(); }
    /// Only when IsOk().
    const T& Value() const { return std::get<0>(m_value); }
    T& Value() { return std::get<0>(m_value); }
    /// Only when !IsOk().
    const ApiError& Error() const { return std::get<1>(m_value); }

private:
    std::variant<T, ApiError> m_value;
};

/// The value of a call that answers nothing but success.
struct Done {
    bool operator==(const Done&) const = default;
};

/// The reply of the authenticate and refresh calls.
struct SessionReply {
    bool created = false;
    std::string token;
    std::string refreshToken;

    bool operator==(const SessionReply&) const = default;
};

/// The claims of a session token's payload.
struct JwtClaims {
    std::string userId;    ///< "uid"
    std::string username;  ///< "usn"
    std::int64_t expireTime = 0;  ///< "exp", Unix seconds
    std::int64_t issuedTime = 0;  ///< "iat", Unix seconds
    std::string tokenId;          ///< "tid"
    std::map<std::string, std::string> vars;  ///< "vrs"

    bool operator==(const JwtClaims&) const = default;
};

struct User {
    std::string id;
    std::string username;
    std::string displayName;
    std::string avatarUrl;
    std::string langTag;
    std::string location;
    std::string timezone;
    /// The text of a JSON object, as the server sent it.
    std::string metadata;
    std::int64_t edgeCount = 0;
    std::string createTime;
    std::string updateTime;

    bool operator==(const User&) const = default;
};

struct AccountDevice {
    std::string id;
    bool operator==(const AccountDevice&) const = default;
};

struct Account {
    User user;
    /// The text of a JSON object, as the server sent it.
    std::string wallet;
    std::string email;
    std::vector<AccountDevice> devices;
    std::string customId;
    std::string verifyTime;
    std::string disableTime;

    bool operator==(const Account&) const = default;
};

/// Fields to change on the account; unset ones are left as they are.
struct AccountUpdate {
    std::optional<std::string> username;
    std::optional<std::string> displayName;
    std::optional<std::string> avatarUrl;
    std::optional<std::string> langTag;
    std::optional<std::string> location;
    std::optional<std::string> timezone;
};

}  // namespace engine::sdk::gameserver
