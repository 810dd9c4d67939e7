#pragma once

namespace services {

/// The purchase facade as the game calls it. The default has no store: nothing is subscribed.
class IPurchases {
public:
    virtual ~IPurchases() = default;

    /// The store reports an active subscription.
    virtual bool IsSubscription() const { return false; }
};

}  // namespace services
