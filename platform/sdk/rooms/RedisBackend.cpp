/*
 * Runs rooms through scripts on a Redis server without ever waiting on a socket. One connection
 * carries commands, whose replies are matched to m_pending in order, and the other carries the
 * room's channel. Calls only queue work; Poll, run each frame, connects, sends, reads, and hands
 * out the events gathered in m_out. A join goes through the Join script, the channel subscription
 * and the Snapshot script, in that order, and messages that arrive meanwhile are buffered.
 * Sequence numbers then decide which of them the snapshot already covers.
 */
#include "platform/sdk/rooms/RedisBackend.h"

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <random>

#include <hiredis/hiredis.h>
#include <nlohmann/json.hpp>

#include "platform/runtime/Log.h"

namespace engine::sdk::rooms {
namespace {

constexpr const char* TAG = "[Rooms]";
using Json = nlohmann::json;

// Four draws of 32 bits, each written as eight hex digits, give 32 characters. `part` has a ninth
// place for the terminating zero.
std::string NewClientId() {
    std::random_device device;
    std::string id;
    char part[9];
    for (int i = 0; i < 4; ++i) {
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(device()));
        id += part;
    }
    return id;
}

// Appends key and value in turn, so a table of three properties adds six arguments. A value that
// cannot be encoded is sent as null, which keeps the pairs aligned.
void AddPairs(std::vector<std::string>& args, const Table& table) {
    for (const auto& [key, value] : table.Entries()) {
        args.push_back(EncodeKey(key));
        args.push_back(EncodeValue(value, MessageValueLimits()).value_or("null"));
    }
}

/// Polls one descriptor without waiting; the returned events.
short PollNow(int fd, short events) {
    pollfd p{fd, events, 0};
    // An error from poll looks the same as no events; the caller simply tries again on a later
    // frame.
    if (::poll(&p, 1, 0) <= 0)
        return 0;
    return p.revents;
}

JoinError ErrorOf(const std::string& what) {
    if (what == "full")
        return JoinError::RoomFull;
    if (what == "closed")
        return JoinError::RoomClosed;
    if (what == "notfound")
        return JoinError::RoomNotFound;
    if (what == "exists")
        return JoinError::RoomExists;
    if (what == "invalid")
        return JoinError::InvalidRequest;
    // Any other text ends here, including the "?" that ScriptError gives for a malformed reply.
    return JoinError::ServerError;
}

/// The "err" of a script's JSON reply, "" for a success, "?" for a reply of the wrong shape.
std::string ScriptError(const redisReply* reply, Json* body = nullptr) {
    if (reply == nullptr || reply->type != REDIS_REPLY_STRING)
        return "?";
    Json j = Json::parse(std::string_view(reply->str, reply->len), nullptr, false);
    if (j.is_discarded() || !j.is_object())
        return "?";
    // `body` is written only on success, so a caller must look at the returned text before using
    // it.
    if (const auto it = j.find("err"); it != j.end())
        return it->is_string() ? it->get<std::string>() : "?";
    if (body != nullptr)
        *body = std::move(j);
    return "";
}

}  // namespace

RedisBackend::RedisBackend() : m_clientId(NewClientId()) {
    // A write to a connection the server has closed must come back as an error, not end the
    // process; the signal is ignored unless the process has a handler of its own.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        ::signal(SIGPIPE, SIG_IGN);
}

RedisBackend::~RedisBackend() {
    Close();
}

// Version 1.0 and room abc give {room:1.0/abc}. Subscribe adds :ch to this for the channel name,
// so the two must be changed together with the scripts.
std::string RedisBackend::RoomTag(const std::string& room) const {
    return "{room:" + m_settings.appVersion + "/" + room + "}";
}

std::string RedisBackend::IndexKey() const {
    return "{lobby:" + m_settings.appVersion + "}:rooms";
}

void RedisBackend::Connect(const ConnectSettings& settings) {
    // Closing first drops the old connection and its room, and clearing m_out drops events the
    // client has not yet polled, so nothing from the old connection is heard after this call.
    Close();
    m_out.clear();
    m_settings = settings;
    m_phase = Phase::Connecting;
    m_connectDeadline = Clock::now() + std::chrono::milliseconds(settings.connectTimeoutMs);
    // A new id for each connection makes a reconnecting client a different one to the scripts,
    // even while the presence of the old id has not lapsed.
    m_clientId = NewClientId();
    if (!RoomRules::IsValidVersion(settings.appVersion))
        return Fail(DisconnectCause::ExceptionOnConnect, "the app version is not a valid name");
    const std::string& address = settings.address;
    // A result of 0 from rfind with position 0 means the address starts with the prefix. Open
    // relies on this test when it cuts off 5 or 8 characters without looking again.
    if (address.rfind("unix:", 0) != 0 && address.rfind("redis://", 0) != 0) {
        Log::Warning(TAG, "the rooms address is neither redis://host:port nor unix:/path");
        Report({BackendEvent::Kind::Disconnected, DisconnectCause::InvalidAddress, {}, {}, "bad address", 0});
        m_phase = Phase::Closed;
        return;
    }
    Open();
}

// May be called again while connecting: a connection that already has a context is skipped, so a
// retry opens only the one that was busy.
void RedisBackend::Open() {
    const std::string& address = m_settings.address;
    auto open = [&]() -> redisContext* {
        if (address.rfind("unix:", 0) == 0)
            return redisConnectUnixNonBlock(address.substr(5).c_str());
        std::string rest = address.substr(8);
        if (const auto slash = rest.find('/'); slash != std::string::npos)
            rest.resize(slash);
        int port = 6379;
        const auto colon = rest.rfind(':');
        std::string host = rest;
        if (colon != std::string::npos) {
            host = rest.substr(0, colon);
            try {
                port = std::stoi(rest.substr(colon + 1));
            } catch (const std::exception&) {
                return nullptr;
            }
        }
        if (host.empty() || port <= 0 || port > 65535)
            return nullptr;
        return redisConnectNonBlock(host.c_str(), port);
    };
    for (Connection* c : {&m_cmd, &m_sub}) {
        if (c->context != nullptr)
            continue;
        c->context = open();
        if (c->context == nullptr)
            return Fail(DisconnectCause::ExceptionOnConnect, "address unusable");
        if (c->context->err != 0) {
            // A local server whose accept queue is full says "try again": that is a busy
            // server, not a refusal, so the connection is tried again until the deadline.
            const bool busy = std::string_view(c->context->errstr) == std::strerror(EAGAIN);
            // The text lives inside the context, so it is copied before the context is freed.
            const std::string why = c->context->errstr;
            redisFree(c->context);
            // Null marks the connection as still to be opened, which Poll looks for, and keeps
            // Close from freeing it twice.
            c->context = nullptr;
            if (!busy)
                return Fail(DisconnectCause::ExceptionOnConnect, why);
        }
    }
}

// Resets all that belongs to one connection but leaves m_phase and m_out alone: callers set the
// phase themselves, and events already reported can still be polled.
void RedisBackend::Close() {
    for (Connection* c : {&m_cmd, &m_sub}) {
        if (c->context != nullptr)
            redisFree(c->context);
        c->context = nullptr;
        c->ready = false;
    }
    m_pending.clear();
    m_join.reset();
    m_tried.clear();
    m_room.clear();
    m_subscribed.clear();
    m_actor = 0;
    m_inRoom = false;
    m_awaitingSnapshot = false;
    m_buffered.clear();
}

void RedisBackend::Fail(DisconnectCause cause, std::string why) {
    Close();
    m_phase = Phase::Closed;
    Report({BackendEvent::Kind::Disconnected, cause, {}, {}, std::move(why), 0});
}

void RedisBackend::Disconnect() {
    if (m_phase == Phase::Ready && (m_inRoom || m_join)) {
        // Best effort: a leave that does not get out is settled by the lapsing presence.
        if (!m_room.empty())
            SendRoomScript(Op::Leave, RedisScript::Leave, {});
        Flush(m_cmd);
    }
    Close();
    m_phase = Phase::Idle;
    Report({BackendEvent::Kind::Disconnected, DisconnectCause::ClientRequested, {}, {}, {}, 0});
}

// Queues the command in the connection's output buffer; Flush writes it later. Redis answers in
// the order of the requests, so each command must add exactly one entry to m_pending, or later
// replies would go to the wrong handler.
void RedisBackend::Send(Op op, std::optional<RedisScript> script, std::vector<std::string> args) {
    if (m_cmd.context == nullptr)
        return;
    std::vector<std::string> argv;
    if (script) {
        argv.push_back("EVALSHA");
        argv.push_back(RedisScriptSha(*script));
    }
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<const char*> ptrs;
    std::vector<size_t> lens;
    // The pointers refer to strings in `argv`, so that vector must not change from here until the
    // append. The lengths let arguments contain zero bytes.
    for (const std::string& a : argv) {
        ptrs.push_back(a.data());
        lens.push_back(a.size());
    }
    redisAppendCommandArgv(m_cmd.context, static_cast<int>(argv.size()), ptrs.data(), lens.data());
    // The arguments are kept without the EVALSHA prefix, so OnReply can send them again with the
    // full script text.
    m_pending.push_back({op, script, std::move(args), Clock::now(), false});
}

void RedisBackend::SendRoomScript(Op op, RedisScript script, std::vector<std::string> extra) {
    // The "2" is the number of keys; what follows the two keys are plain arguments. Room abc in
    // version 1.0 gives 2, {room:1.0/abc}, {lobby:1.0}:rooms, abc, then the client id and the
    // extras.
    std::vector<std::string> args = {"2", RoomTag(m_room), IndexKey(), m_room, m_clientId};
    args.insert(args.end(), extra.begin(), extra.end());
    Send(op, script, std::move(args));
}

void RedisBackend::SendJoin() {
    const JoinRequest& r = *m_join;
    // A random join is sent as a plain join, since SendPick has already found a room and none
    // should be created if it has gone.
    const char* mode = r.mode == JoinMode::Create ? "create" : r.mode == JoinMode::JoinOrCreate ? "joinOrCreate" : "join";
    Json lobby = Json::array();
    for (const Key& key : r.options.customRoomPropertiesForLobby)
        lobby.push_back(EncodeKey(key));
    // The last entry counts the room properties, so the script can tell where they end and the
    // player's begin: with one room property and two player properties it is 1, followed by two
    // strings and then four. A random join sends 0 and no room pairs.
    std::vector<std::string> extra = {mode,
                                      Json(r.nickName).dump(-1, ' ', false, Json::error_handler_t::replace),
                                      std::to_string(m_settings.presenceTtlMs),
                                      r.options.isOpen ? "1" : "0",
                                      r.options.isVisible ? "1" : "0",
                                      std::to_string(RoomRules::EffectiveMaxPlayers(r.options.maxPlayers)),
                                      lobby.dump(),
                                      std::to_string(r.mode == JoinMode::Random ? 0 : r.options.customRoomProperties.Size())};
    if (r.mode != JoinMode::Random)
        AddPairs(extra, r.options.customRoomProperties);
    AddPairs(extra, r.playerProperties);
    SendRoomScript(Op::Join, RedisScript::Join, std::move(extra));
}

// The count of rooms already tried goes before their names, and the filter pairs follow. After two
// failed tries the arguments are 2, both names, then the pairs.
void RedisBackend::SendPick() {
    std::vector<std::string> args = {"1", IndexKey(), std::to_string(m_tried.size())};
    args.insert(args.end(), m_tried.begin(), m_tried.end());
    AddPairs(args, m_join->expected);
    Send(Op::Pick, RedisScript::Pick, std::move(args));
}

void RedisBackend::Join(const JoinRequest& request) {
    if (m_phase != Phase::Ready)
        return;
    m_join = request;
    m_tried.clear();
    m_actor = 0;
    m_buffered.clear();
    if (request.mode == JoinMode::Random) {
        // The room name is not known yet; the reply to the pick sets m_room and sends the join.
        SendPick();
    } else {
        m_room = request.room;
        SendJoin();
    }
}

void RedisBackend::Subscribe(bool on) {
    if (m_sub.context == nullptr)
        return;
    if (on) {
        // OnChannel compares against this name. Clearing it on unsubscribing makes it ignore
        // messages of the old channel that are still on their way.
        m_subscribed = RoomTag(m_room) + ":ch";
        redisAppendCommand(m_sub.context, "SUBSCRIBE %b", m_subscribed.data(), m_subscribed.size());
    } else if (!m_subscribed.empty()) {
        redisAppendCommand(m_sub.context, "UNSUBSCRIBE %b", m_subscribed.data(), m_subscribed.size());
        m_subscribed.clear();
    }
}

// The flags are cleared at once, so writes and channel messages stop counting right away. m_room
// is kept until the reply, which is also when Left is reported.
void RedisBackend::Leave() {
    if (m_phase != Phase::Ready)
        return;
    SendRoomScript(Op::Leave, RedisScript::Leave, {});
    Subscribe(false);
    m_inRoom = false;
    m_awaitingSnapshot = false;
    m_buffered.clear();
}

void RedisBackend::SetPlayerProperties(const Table& changes) {
    if (!m_inRoom)
        return;
    std::vector<std::string> extra;
    AddPairs(extra, changes);
    SendRoomScript(Op::Write, RedisScript::SetPlayerProperties, std::move(extra));
}

void RedisBackend::SetRoomProperties(const Table& changes) {
    if (!m_inRoom)
        return;
    std::vector<std::string> extra;
    AddPairs(extra, changes);
    SendRoomScript(Op::Write, RedisScript::SetRoomProperties, std::move(extra));
}

void RedisBackend::SetFlags(std::optional<bool> open, std::optional<bool> visible) {
    if (!m_inRoom)
        return;
    // An empty string tells the script to leave that flag as it is.
    auto flag = [](std::optional<bool> v) { return v ? (*v ? "1" : "0") : ""; };
    SendRoomScript(Op::Write, RedisScript::Flags, {flag(open), flag(visible)});
}

void RedisBackend::Raise(int code, const Value& content, ReceiverGroup receivers) {
    if (!m_inRoom)
        return;
    // Sends the group by name and leaves finding its members to the script, where the in-process
    // hub lists the actors itself.
    const char* group = receivers == ReceiverGroup::All ? "all" : receivers == ReceiverGroup::MasterClient ? "master" : "others";
    SendRoomScript(Op::Write, RedisScript::Raise,
                   {std::to_string(code), group, EncodeValue(content, MessageValueLimits()).value_or("null")});
}

// Returns false only when a write fails. A connection that is not ready, or a socket that takes no
// more, counts as success, and the unsent rest stays in hiredis's buffer. The loop is bounded so
// that one call cannot take up the whole frame.
bool RedisBackend::Flush(Connection& c) {
    if (c.context == nullptr || !c.ready)
        return true;
    for (int i = 0; i < 16; ++i) {
        int done = 0;
        if (redisBufferWrite(c.context, &done) != REDIS_OK)
            return false;
        if (done)
            return true;
        if ((PollNow(c.context->fd, POLLOUT) & POLLOUT) == 0)
            return true;  // the socket is full; the rest goes next frame
    }
    return true;
}

// Needs an open context, which Poll checks beforehand. A non-blocking connect has finished once
// the socket reports an event, and SO_ERROR then tells success from failure.
bool RedisBackend::CheckConnected(Connection& c) {
    if (c.ready)
        return true;
    const short events = PollNow(c.context->fd, POLLOUT);
    if (events == 0)
        return true;  // still connecting
    int error = 0;
    socklen_t length = sizeof error;
    if (::getsockopt(c.context->fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0 ||
        (events & (POLLERR | POLLHUP)) != 0)
        return false;
    c.ready = true;
    return true;
}

// Does one socket read, then takes every complete reply out of the buffer; a partial one stays for
// a later frame. Replies gathered before a failure remain in `replies`, and the caller must free
// all of them.
bool RedisBackend::Read(Connection& c, std::vector<redisReply*>& replies) {
    if (c.context == nullptr || !c.ready)
        return true;
    if ((PollNow(c.context->fd, POLLIN) & (POLLIN | POLLHUP | POLLERR)) != 0) {
        if (redisBufferRead(c.context) != REDIS_OK)
            return false;
    }
    for (;;) {
        void* reply = nullptr;
        if (redisGetReplyFromReader(c.context, &reply) != REDIS_OK)
            return false;
        if (reply == nullptr)
            return true;
        replies.push_back(static_cast<redisReply*>(reply));
    }
}

std::vector<BackendEvent> RedisBackend::Poll() {
    const Clock::time_point now = Clock::now();
    if (m_phase == Phase::Connecting && (m_cmd.context == nullptr || m_sub.context == nullptr))
        Open();
    // Tested again because Open may have filled the gap, in which case the next branch runs in
    // this same frame, or failed, in which case the phase is no longer Connecting.
    if (m_phase == Phase::Connecting && (m_cmd.context == nullptr || m_sub.context == nullptr)) {
        if (now > m_connectDeadline)
            Fail(DisconnectCause::ExceptionOnConnect, "the rooms server stayed busy");
    } else if (m_phase == Phase::Connecting) {
        if (!CheckConnected(m_cmd) || !CheckConnected(m_sub)) {
            Fail(DisconnectCause::ExceptionOnConnect, "connection refused");
        } else if (m_cmd.ready && m_sub.ready) {
            m_phase = Phase::Ready;
            m_nextBeat = now;
            Report({BackendEvent::Kind::Connected, {}, {}, {}, {}, 0});
        } else if (now > m_connectDeadline) {
            Fail(DisconnectCause::ExceptionOnConnect, "connection timed out");
        }
    }
    if (m_phase == Phase::Ready) {
        // In a room, or while waiting for its snapshot, the beat renews this client's presence.
        // Otherwise a ping is sent only when nothing is pending, since any open request already
        // tests the connection through the reply timeout.
        if (now >= m_nextBeat) {
            m_nextBeat = now + std::chrono::milliseconds(m_settings.heartbeatMs);
            if (m_inRoom || m_awaitingSnapshot)
                SendRoomScript(Op::Beat, RedisScript::Beat, {std::to_string(m_settings.presenceTtlMs)});
            else if (m_pending.empty())
                Send(Op::Ping, std::nullopt, {"PING"});
        }
        std::vector<redisReply*> commandReplies;
        std::vector<redisReply*> channelReplies;
        // A failure is only noted here. Replies that did arrive are still handled, and the
        // connection is given up afterwards.
        bool ok = Flush(m_cmd) && Flush(m_sub);
        ok = ok && Read(m_cmd, commandReplies) && Read(m_sub, channelReplies);
        for (redisReply* reply : commandReplies) {
            // A handler may call Fail, which closes the connection and empties m_pending. The
            // remaining replies are then no longer handled but still freed, as they do not belong
            // to the context.
            if (m_phase == Phase::Ready && !m_pending.empty()) {
                // Taken out of the queue before the call, because OnReply may append new requests
                // or clear the queue.
                Pending pending = std::move(m_pending.front());
                m_pending.pop_front();
                OnReply(std::move(pending), reply);
            }
            freeReplyObject(reply);
        }
        for (redisReply* reply : channelReplies) {
            if (m_phase == Phase::Ready)
                OnChannel(reply);
            freeReplyObject(reply);
        }
        if (m_phase == Phase::Ready) {
            // The second flush sends what the handlers have just queued, such as the snapshot
            // request, without waiting for the next frame.
            if (!ok || !Flush(m_cmd) || !Flush(m_sub)) {
                Fail(DisconnectCause::ConnectionLost, "the connection to the rooms server broke");
            } else if (!m_pending.empty() &&
                       now - m_pending.front().sent > std::chrono::milliseconds(m_settings.replyTimeoutMs)) {
                Fail(DisconnectCause::ServerTimeout, "the rooms server did not answer in time");
            }
        }
    }
    std::vector<BackendEvent> out;
    out.swap(m_out);
    return out;
}

void RedisBackend::OnReply(Pending pending, redisReply* reply) {
    // The server does not have this script cached, so the request is sent once more with its full
    // text, after which EVALSHA finds it. Send gets no script, to keep it from adding the EVALSHA
    // prefix; the new entry is then given script and arguments by hand and marked, so a second
    // refusal is not retried.
    if (reply->type == REDIS_REPLY_ERROR && pending.script && !pending.retried &&
        std::string_view(reply->str, reply->len).starts_with("NOSCRIPT")) {
        std::vector<std::string> args = {"EVAL", RedisScriptText(*pending.script)};
        args.insert(args.end(), pending.args.begin(), pending.args.end());
        Send(pending.op, std::nullopt, std::move(args));
        m_pending.back().script = pending.script;
        m_pending.back().args = std::move(pending.args);
        m_pending.back().retried = true;
        return;
    }
    if (reply->type == REDIS_REPLY_ERROR)
        Log::Warning(TAG, "the rooms server refused a request: " + std::string(reply->str, reply->len));
    auto joinFailed = [&](JoinError error) {
        // Read before m_join is reset below, since the event must name the mode that failed.
        const JoinMode mode = m_join ? m_join->mode : JoinMode::JoinOrCreate;
        Subscribe(false);
        m_join.reset();
        m_room.clear();
        m_awaitingSnapshot = false;
        m_buffered.clear();
        Report({BackendEvent::Kind::JoinFailed, {}, mode, error, ToString(error), 0});
    };
    switch (pending.op) {
    case Op::Pick:
        if (!m_join)
            return;
        if (reply->type == REDIS_REPLY_STRING) {
            m_room.assign(reply->str, reply->len);
            SendJoin();
        } else {
            // A reply that is neither text nor an error means that no room fitted the filter.
            joinFailed(reply->type == REDIS_REPLY_ERROR ? JoinError::ServerError : JoinError::NoMatchFound);
        }
        return;
    case Op::Join: {
        if (!m_join)
            return;
        Json body;
        const std::string error = ScriptError(reply, &body);
        if (!error.empty()) {
            const JoinError code = ErrorOf(error);
            // Another room is picked only when this one filled, closed or vanished in the
            // meantime. With three attempts allowed, failures with 0 and 1 rooms tried pick again
            // (1 and 2 are below 3), and the one with 2 tried ends as NoMatchFound.
            if (m_join->mode == JoinMode::Random && m_tried.size() + 1 < RoomRules::JoinRandomAttempts &&
                (code == JoinError::RoomFull || code == JoinError::RoomClosed || code == JoinError::RoomNotFound)) {
                m_tried.push_back(m_room);
                SendPick();
                return;
            }
            return joinFailed(m_join->mode == JoinMode::Random && code != JoinError::ServerError ? JoinError::NoMatchFound
                                                                                                 : code);
        }
        const auto actor = body.find("a");
        const auto seq = body.find("s");
        if (actor == body.end() || !actor->is_number_integer() || seq == body.end() || !seq->is_number_integer())
            return joinFailed(JoinError::ServerError);
        m_actor = actor->get<int>();
        m_joinSeq = seq->get<std::int64_t>();
        // Set before subscribing, because OnChannel asks for the snapshot only while this is set.
        // The snapshot waits for the subscription to be confirmed: asking earlier could lose a
        // message published between the two.
        m_awaitingSnapshot = true;
        Subscribe(true);
        return;
    }
    case Op::Snapshot: {
        if (!m_join || !m_awaitingSnapshot)
            return;
        if (reply->type != REDIS_REPLY_STRING || !ScriptError(reply).empty()) {
            // The Join script has already entered the room, so it must be left again. This has to
            // come before joinFailed, which clears the room name that the script needs.
            SendRoomScript(Op::Leave, RedisScript::Leave, {});
            return joinFailed(JoinError::ServerError);
        }
        const std::string text(reply->str, reply->len);
        const auto snapshot = DecodeSnapshot(text);
        const JoinMode mode = m_join->mode;
        m_join.reset();
        m_awaitingSnapshot = false;
        m_inRoom = true;
        // A snapshot that does not decode is still passed on as text, and 0 then lets through
        // messages numbered from 1.
        m_lastSeq = snapshot ? snapshot->seq : 0;
        Report({BackendEvent::Kind::Joined, {}, mode, {}, text, m_actor});
        std::vector<std::string> buffered;
        buffered.swap(m_buffered);
        for (const std::string& message : buffered) {
            const auto m = DecodeMessage(message);
            // A snapshot holds the room's state but not its past events, so events it already
            // counts are reported here, while state changes it covers are dropped by Deliver. With
            // join 5 and snapshot 8, event 6 is reported, property change 7 is dropped, and
            // message 9 is delivered as usual.
            if (m && m->seq <= m_lastSeq && m->kind == MessageKind::Event && m->seq > m_joinSeq)
                Report({BackendEvent::Kind::Message, {}, {}, {}, message, 0});  // raised while joining
            else
                Deliver(message);
        }
        return;
    }
    case Op::Leave:
        if (!m_inRoom && !m_join)
            Report({BackendEvent::Kind::Left, {}, {}, {}, {}, 0});
        m_room.clear();
        return;
    case Op::Beat:
        // Without the m_inRoom test, the late answer to a beat sent before leaving would end a
        // healthy connection.
        if (ScriptError(reply) == "gone" && m_inRoom)
            Fail(DisconnectCause::DisconnectByServerLogic, "the room let this client go (presence lapsed)");
        return;
    case Op::Write: {
        const std::string error = ScriptError(reply);
        if (error == "gone" && m_inRoom)
            Fail(DisconnectCause::DisconnectByServerLogic, "the room let this client go (presence lapsed)");
        else if (!error.empty())
            Log::Warning(TAG, "the rooms server refused a write: " + error);
        return;
    }
    case Op::Ping:
        return;
    }
}

void RedisBackend::OnChannel(redisReply* reply) {
    // A channel item is an array of kind, channel and payload. For a subscription notice the third
    // element is a number, so its type is tested only for messages.
    if (reply->type != REDIS_REPLY_ARRAY || reply->elements < 3 || reply->element[0]->type != REDIS_REPLY_STRING ||
        reply->element[1]->type != REDIS_REPLY_STRING)
        return;
    const std::string_view kind(reply->element[0]->str, reply->element[0]->len);
    const std::string_view channel(reply->element[1]->str, reply->element[1]->len);
    if (channel != m_subscribed)
        return;
    if (kind == "subscribe") {
        if (m_awaitingSnapshot)
            SendRoomScript(Op::Snapshot, RedisScript::Snapshot, {});
        return;
    }
    if (kind != "message" || reply->element[2]->type != REDIS_REPLY_STRING)
        return;
    std::string text(reply->element[2]->str, reply->element[2]->len);
    if (m_awaitingSnapshot)
        m_buffered.push_back(std::move(text));
    else if (m_inRoom)
        Deliver(text);
}

void RedisBackend::Deliver(const std::string& text) {
    const auto m = DecodeMessage(text);
    if (m) {
        // After message 8, another 8 or lower is dropped and 9 passes. Text that does not decode
        // is reported without moving m_lastSeq, which leaves the refusal to the receiver.
        if (m->seq <= m_lastSeq)
            return;  // already in the snapshot
        m_lastSeq = m->seq;
    }
    Report({BackendEvent::Kind::Message, {}, {}, {}, text, 0});
}

}  // namespace engine::sdk::rooms
