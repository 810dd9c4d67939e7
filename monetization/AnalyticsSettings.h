#pragma once

#include <string>

#include "platform/runtime/Record.h"

/// What a deployment configures of analytics, remote configuration and attribution (the
/// "Analytics" member of the settings file). The defaults run offline with no remote values
/// and no attribution.
struct AnalyticsSettings {
    /// Where the remote configuration is fetched from: empty for none, an "http://" or
    /// "https://" address answered by a JSON object of scalar values, or the path of a file
    /// holding such an object (relative paths from the working folder).
    std::string RemoteValues;
    /// Longest wait for an HTTP reply of remote values, in seconds.
    float RemoteFetchTimeoutSeconds = 10.0f;
    /// The attribution SDK's developer key: a secret, never logged or written out. Empty: the
    /// attribution SDK does not start.
    std::string AttributionDevKey;
    std::string AttributionAppID;
    bool AttributionDebug = false;

    bool operator==(const AnalyticsSettings&) const = default;
};
ENGINE_RECORD(AnalyticsSettings, RemoteValues, RemoteFetchTimeoutSeconds, AttributionDevKey, AttributionAppID,
              AttributionDebug)
