#pragma once

#include <string>

#include "platform/runtime/Record.h"

namespace NakamaClient {

/// How the game reaches its game server; part of the deployment settings. With no address the
/// client is never set up and every server call ends at its guard.
struct ConnectionConfigurations {
    /// Base address, as "http://127.0.0.1:7350" (a trailing "/" is allowed).
    std::string serverUri;
    /// The server key the device sign-in and session refresh present (HTTP Basic).
    std::string serverKey = "defaultkey";
    /// True: nothing is set up at start; the first caller of SetupSDK sets the client up.
    bool IsManualSetup = false;
    /// Wait before the one device re-authentication that a rejected session (401) leads to.
    double ReauthBackoffSeconds = 2.0;
};
ENGINE_RECORD(ConnectionConfigurations, serverUri, serverKey, IsManualSetup, ReauthBackoffSeconds)

}  // namespace NakamaClient
