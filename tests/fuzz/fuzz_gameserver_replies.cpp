// Every reader of the game server's replies gets the same bytes: none may crash, and what
// a reader accepts must hold together (an accepted token's claims restore a session with
// the same expiry; an error body keeps the status it was given).
#include "platform/sdk/gameserver/Replies.h"
#include "platform/sdk/gameserver/Session.h"
#include "tests/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::QuietProcess();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace engine::sdk::gameserver;
    const std::string_view text = fuzz::Text(data, size);

    ReadSessionReply(text);
    ReadAccountReply(text);
    ReadRpcReply(text);
    fuzz::Check(ReadErrorBody(text, 418).httpStatus == 418, "an error body keeps its status");
    DecodeBase64Url(text);

    Result<JwtClaims> claims = DecodeJwtPayload(text);
    Result<Session> session = Session::Restore(std::string(text), "");
    fuzz::Check(claims.IsOk() == session.IsOk(), "a token decodes exactly when it restores a session");
    if (claims.IsOk())
        fuzz::Check(session.Value().ExpireTime() == claims.Value().expireTime &&
                        session.Value().UserId() == claims.Value().userId,
                    "the session carries the token's claims");
    return 0;
}
