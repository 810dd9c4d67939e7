#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/sdk/rooms/Backend.h"
#include "platform/sdk/rooms/RedisScripts.h"

struct redisContext;
struct redisReply;

namespace engine::sdk::rooms {

/// Rooms on a Redis server ("redis://host:port" or "unix:/path"). Two non-blocking
/// connections, one for the scripts and one subscribed to the room's channel, are read and
/// written only from Poll, so nothing waits on the network inside a frame. A connection that
/// breaks, or a reply that does not come within the reply time-out, ends in a disconnect with
/// its cause.
class RedisBackend final : public Backend {
public:
    RedisBackend();
    ~RedisBackend() override;

    void Connect(const ConnectSettings& settings) override;
    void Disconnect() override;
    void Join(const JoinRequest& request) override;
    void Leave() override;
    void SetPlayerProperties(const Table& changes) override;
    void SetRoomProperties(const Table& changes) override;
    void SetFlags(std::optional<bool> open, std::optional<bool> visible) override;
    void Raise(int code, const Value& content, ReceiverGroup receivers) override;
    std::vector<BackendEvent> Poll() override;

    /// The client's id on the server (its presence key).
    const std::string& ClientId() const { return m_clientId; }

private:
    using Clock = std::chrono::steady_clock;

    enum class Op { Join, Pick, Snapshot, Leave, Write, Beat, Ping };
    struct Pending {
        Op op = Op::Write;
        std::optional<RedisScript> script;
        std::vector<std::string> args;  ///< after the script's key count
        Clock::time_point sent;
        bool retried = false;
    };
    struct Connection {
        redisContext* context = nullptr;
        bool ready = false;
    };

    void Send(Op op, std::optional<RedisScript> script, std::vector<std::string> args);
    void SendRoomScript(Op op, RedisScript script, std::vector<std::string> extra);
    void SendJoin();
    void SendPick();
    void Subscribe(bool on);
    void Open();
    void Fail(DisconnectCause cause, std::string why);
    void Close();
    bool Flush(Connection& c);
    bool CheckConnected(Connection& c);
    bool Read(Connection& c, std::vector<redisReply*>& replies);
    void OnReply(Pending pending, redisReply* reply);
    void OnChannel(redisReply* reply);
    void Deliver(const std::string& text);
    void Report(BackendEvent event) { m_out.push_back(std::move(event)); }
    std::string RoomTag(const std::string& room) const;
    std::string IndexKey() const;

    enum class Phase { Idle, Connecting, Ready, Closed };
    ConnectSettings m_settings;
    Phase m_phase = Phase::Idle;
    Clock::time_point m_connectDeadline;
    Clock::time_point m_nextBeat;
    Connection m_cmd;
    Connection m_sub;
    std::deque<Pending> m_pending;
    std::vector<BackendEvent> m_out;
    std::string m_clientId;

    // The join under way, or the room this client is in.
    std::optional<JoinRequest> m_join;
    std::vector<std::string> m_tried;  ///< join-random: rooms that filled before the join landed
    std::string m_room;
    std::string m_subscribed;
    int m_actor = 0;
    bool m_inRoom = false;
    bool m_awaitingSnapshot = false;
    std::int64_t m_joinSeq = 0;
    std::int64_t m_lastSeq = 0;
    std::vector<std::string> m_buffered;  ///< channel messages heard before the snapshot
};

}  // namespace engine::sdk::rooms
