#pragma once

#include <string>

namespace engine::sdk::rooms {

/// The server-side scripts of the Redis back end. Room state changes only through them, so
/// each change is atomic under concurrent clients. Every room script takes KEYS[1] = the
/// room's hash tag "{room:<version>/<name>}" and KEYS[2] = the version's index of listed
/// rooms; ARGV[1] = room name, ARGV[2] = client id. Their limits come from RoomRules.
enum class RedisScript { Join, Snapshot, Leave, SetPlayerProperties, SetRoomProperties, Flags, Raise, Beat, Pick, Count };

const std::string& RedisScriptText(RedisScript script);
/// SHA-1 of the text in hex, as EVALSHA wants it.
const std::string& RedisScriptSha(RedisScript script);

}  // namespace engine::sdk::rooms
