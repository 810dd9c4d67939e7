#pragma once

#include "platform/sdk/rooms/InProcessHub.h"
#include "platform/sdk/rooms/RoomsClient.h"

namespace services {

/// The game's real-time rooms client (online battle). The default is a client on the
/// process-wide in-process hub, serviced every frame: with no rooms server configured a
/// player meets no one. The app installs a client of the configured back end.
class IRooms {
public:
    virtual ~IRooms() = default;

    virtual engine::sdk::rooms::RoomsClient& Client() {
        static engine::sdk::rooms::RoomsClient* const client = [] {
            auto* made = new engine::sdk::rooms::RoomsClient(engine::sdk::rooms::InProcessHub::Process().MakeBackend());
            made->AttachToFrame();
            return made;
        }();
        return *client;
    }
};

}  // namespace services
