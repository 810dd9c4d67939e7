#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "platform/sdk/rooms/Backend.h"
#include "platform/sdk/rooms/RoomsClient.h"

namespace engine::sdk::rooms {

/// Rooms inside this process: the back end of a client with no rooms address (a lone player
/// meets no one but other clients of the same process) and of most tests, where several
/// clients share one hub. Room changes happen at once, under the same rules as the Redis
/// scripts; what each client hears waits in its inbox until its next Service. The hooks let a
/// test hold a client's inbox, let some of it through, release it, or drop the client as if
/// its connection had died (its peers see it leave).
class InProcessHub {
public:
    InProcessHub();
    ~InProcessHub();
    InProcessHub(const InProcessHub&) = delete;
    InProcessHub& operator=(const InProcessHub&) = delete;

    /// The hub of clients made without an address.
    static InProcessHub& Process();

    std::unique_ptr<Backend> MakeBackend();
    std::unique_ptr<RoomsClient> MakeClient();

    /// Stops delivering to the client until Release; Deliver lets `count` held items through.
    void Hold(RoomsClient& client);
    void Deliver(RoomsClient& client, std::size_t count);
    void Release(RoomsClient& client);
    /// Items waiting for the client.
    std::size_t Pending(RoomsClient& client) const;
    /// Ends the client's connection from the server's side: it leaves its room at once and
    /// hears Disconnected(cause) at its next Service.
    void Drop(RoomsClient& client, DisconnectCause cause = DisconnectCause::ServerTimeout);

    /// Rooms that exist now (all versions).
    std::size_t RoomCount() const;

    struct State;

private:
    std::shared_ptr<State> m_state;
};

}  // namespace engine::sdk::rooms
