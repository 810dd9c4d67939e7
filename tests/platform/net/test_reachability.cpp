/*
 * Checks that a reachability answer comes from a forced test value first, then from an installed
 * provider, and from the real interface check when neither is set.
 */
#include <gtest/gtest.h>

#include "platform/net/Reachability.h"

namespace {

using engine::net::NetworkReachability;
using engine::net::Reachability;

TEST(Reachability, ForcedValueThenProviderThenRealCheck) {
    int providerCalls = 0;
    Reachability::SetProvider([&] {
        ++providerCalls;
        return NetworkReachability::ViaCarrierDataNetwork;
    });
    Reachability::SetForTesting(NetworkReachability::NotReachable);
    EXPECT_EQ(Reachability::Get(), NetworkReachability::NotReachable);
    EXPECT_EQ(providerCalls, 0);

    Reachability::SetForTesting(std::nullopt);
    EXPECT_EQ(Reachability::Get(), NetworkReachability::ViaCarrierDataNetwork);
    EXPECT_EQ(providerCalls, 1);

    // Clearing the provider also ends the lambda's reference to the local providerCalls, which
    // dies with this test.
    Reachability::SetProvider(nullptr);
    EXPECT_EQ(Reachability::Get(), Reachability::DetectFromInterfaces());
    EXPECT_NE(Reachability::Get(), NetworkReachability::ViaCarrierDataNetwork);
}

}  // namespace
