/*
 * Holds the Lua text of the room scripts and hands out each text and its SHA-1 by enum value. Both
 * are built together on first use and stay fixed until the program ends. A room script is a shared
 * prelude, with the limits written in as numbers, followed by its own body; Pick goes without the
 * prelude. On the server, the prelude's sweep drops lapsed players, publish numbers each message
 * from one counter in the room's meta hash, and reindex keeps the room's index entry in step.
 */
#include "platform/sdk/rooms/RedisScripts.h"

#include <array>
#include <cstdio>

#include <openssl/sha.h>

#include "platform/sdk/rooms/RoomRules.h"

namespace engine::sdk::rooms {
namespace {

// Shared by every room script. A player's presence key lapses when its client stops
// refreshing it; sweep() removes such players first thing in every script that touches the
// room, so the others hear them leave.
constexpr const char* PRELUDE = R"LUA(
local MAXPLAYERS, MAXPROPS, MAXVALUE, MAXNICK, MAXKEY = @MAXPLAYERS@, @MAXPROPS@, @MAXVALUE@, @MAXNICK@, @MAXKEY@
local T, IDX, NAME, CID = KEYS[1], KEYS[2], ARGV[1], ARGV[2]
local META, PROPS, PLAYERS, CH = T .. ':meta', T .. ':props', T .. ':players', T .. ':ch'
local function pp(a) return T .. ':pp:' .. a end
local function alive(c) return T .. ':alive:' .. c end
local function publish(body)
  local s = redis.call('HINCRBY', META, 'seq', 1)
  redis.call('PUBLISH', CH, '{"s":' .. s .. ',' .. body .. '}')
  return s
end
local function tablejson(hash)
  local f = redis.call('HGETALL', hash)
  local parts = {}
  for i = 1, #f, 2 do parts[#parts + 1] = '[' .. f[i] .. ',' .. f[i + 1] .. ']' end
  return '{"t":[' .. table.concat(parts, ',') .. ']}'
end
local function count() return redis.call('HLEN', PLAYERS) end
local function valid(frag)
  if #frag > MAXVALUE then return false end
  return (pcall(cjson.decode, frag))
end
local function validkey(frag)
  if #frag > MAXKEY then return false end
  local ok, v = pcall(cjson.decode, frag)
  return ok and (type(v) == 'string' or type(v) == 'number')
end
local function reindex()
  if redis.call('EXISTS', META) == 0 then redis.call('HDEL', IDX, NAME) return end
  local m = redis.call('HMGET', META, 'open', 'visible', 'max', 'lobby')
  if m[1] == '1' and m[2] == '1' and count() < tonumber(m[3]) then
    local blob = {}
    for _, k in ipairs(cjson.decode(m[4])) do
      local v = redis.call('HGET', PROPS, k)
      if v then blob[k] = v end
    end
    local text = next(blob) and cjson.encode(blob) or '{}'
    redis.call('HSET', IDX, NAME, text)
  else
    redis.call('HDEL', IDX, NAME)
  end
end
local function actorOf(cid)
  local all = redis.call('HGETALL', PLAYERS)
  for i = 1, #all, 2 do
    if cjson.decode(all[i + 1]).c == cid then return all[i] end
  end
  return nil
end
local function removeActor(a)
  redis.call('HDEL', PLAYERS, a)
  redis.call('DEL', pp(a))
  local master = redis.call('HGET', META, 'master')
  if master == a then
    local best = nil
    for _, x in ipairs(redis.call('HKEYS', PLAYERS)) do
      local n = tonumber(x)
      if best == nil or n < best then best = n end
    end
    master = best and tostring(best) or '0'
    redis.call('HSET', META, 'master', master)
  end
  if count() > 0 then publish('"k":"leave","a":' .. a .. ',"m":' .. master) end
end
local function sweep()
  local all = redis.call('HGETALL', PLAYERS)
  for i = 1, #all, 2 do
    local rec = cjson.decode(all[i + 1])
    if redis.call('EXISTS', alive(rec.c)) == 0 then removeActor(all[i]) end
  end
  if count() == 0 then redis.call('DEL', META, PROPS, PLAYERS) end
  reindex()
end
local function writePairs(hash, first, last)
  local newkeys = 0
  for i = first, last, 2 do
    local k, v = ARGV[i], ARGV[i + 1]
    if v == nil or not validkey(k) or not valid(v) then return nil end
    if v ~= 'null' and redis.call('HEXISTS', hash, k) == 0 then newkeys = newkeys + 1 end
  end
  if redis.call('HLEN', hash) + newkeys > MAXPROPS then return nil end
  local parts = {}
  for i = first, last, 2 do
    local k, v = ARGV[i], ARGV[i + 1]
    if v == 'null' then redis.call('HDEL', hash, k) else redis.call('HSET', hash, k, v) end
    parts[#parts + 1] = '[' .. k .. ',' .. v .. ']'
  end
  return '{"t":[' .. table.concat(parts, ',') .. ']}'
end
local function err(what) return '{"err":"' .. what .. '"}' end
)LUA";

// ARGV[3] mode (create, join, joinOrCreate), [4] nickname as JSON text, [5] presence ms,
// [6] open, [7] visible, [8] max players, [9] lobby keys (JSON array of key texts),
// [10] number of room property pairs, then those pairs, then the player's property pairs.
constexpr const char* JOIN = R"LUA(
sweep()
local mode = ARGV[3]
local okn, nick = pcall(cjson.decode, ARGV[4])
if not okn or type(nick) ~= 'string' or #nick > MAXNICK then return err('invalid') end
local exists = redis.call('EXISTS', META) == 1
if exists and mode == 'create' then return err('exists') end
if not exists and mode == 'join' then return err('notfound') end
local nroom = tonumber(ARGV[10])
local firstPlayer = 11 + 2 * nroom
if exists then
  local m = redis.call('HMGET', META, 'open', 'max')
  if m[1] ~= '1' then return err('closed') end
  if count() >= tonumber(m[2]) then return err('full') end
else
  local max = tonumber(ARGV[8])
  if max == nil or max < 1 or max > MAXPLAYERS then max = MAXPLAYERS end
  local okl, lobby = pcall(cjson.decode, ARGV[9])
  if not okl or type(lobby) ~= 'table' then return err('invalid') end
  if nroom > 0 and writePairs(PROPS, 11, firstPlayer - 1) == nil then
    redis.call('DEL', PROPS)
    return err('invalid')
  end
  redis.call('HSET', META, 'open', ARGV[6], 'visible', ARGV[7], 'max', max, 'lobby', ARGV[9],
             'master', '0', 'next', '0', 'seq', '0')
end
local a = tostring(redis.call('HINCRBY', META, 'next', 1))
if firstPlayer <= #ARGV and writePairs(pp(a), firstPlayer, #ARGV) == nil then
  redis.call('DEL', pp(a))
  if count() == 0 then redis.call('DEL', META, PROPS) end
  return err('invalid')
end
if redis.call('HGET', META, 'master') == '0' then redis.call('HSET', META, 'master', a) end
redis.call('SET', alive(CID), '1', 'PX', ARGV[5])
local s = publish('"k":"join","a":' .. a .. ',"n":' .. cjson.encode(nick) .. ',"p":' .. tablejson(pp(a)))
redis.call('HSET', PLAYERS, a, '{"c":' .. cjson.encode(CID) .. ',"n":' .. cjson.encode(nick) .. '}')
reindex()
return '{"a":' .. a .. ',"s":' .. s .. '}'
)LUA";

// The sweep comes first because it can publish leave messages and change the master; reading the
// meta hash after it makes "s" agree with the player list. If the counter stood at 7 and the sweep
// removes one player while others remain, the leave goes out as 8 and the snapshot says 8, so a
// channel message numbered 8 or lower is already included. The 'gone' return also covers a room
// the sweep has just deleted, whose meta fields would be missing.
constexpr const char* SNAPSHOT = R"LUA(
sweep()
local me = actorOf(CID)
if me == nil then return err('gone') end
local m = redis.call('HMGET', META, 'open', 'visible', 'max', 'master', 'seq')
local players = {}
local all = redis.call('HGETALL', PLAYERS)
for i = 1, #all, 2 do
  local rec = cjson.decode(all[i + 1])
  players[#players + 1] = '{"a":' .. all[i] .. ',"n":' .. cjson.encode(rec.n) .. ',"p":' .. tablejson(pp(all[i])) .. '}'
end
return '{"room":' .. cjson.encode(NAME) .. ',"s":' .. m[5] .. ',"open":' .. (m[1] == '1' and 'true' or 'false') ..
  ',"visible":' .. (m[2] == '1' and 'true' or 'false') .. ',"max":' .. m[3] .. ',"master":' .. m[4] ..
  ',"props":' .. tablejson(PROPS) .. ',"players":[' .. table.concat(players, ',') .. '],"me":' .. me .. '}'
)LUA";

// Leaving twice is no error: without an actor the script still answers ok. If master 2 leaves
// players 3 and 5 behind, removeActor makes 3 the master and sends that in the leave message. When
// the last player leaves, nothing is published, and the sweep deletes the room's hashes and its
// index entry.
constexpr const char* LEAVE = R"LUA(
local a = actorOf(CID)
if a then removeActor(a) end
redis.call('DEL', alive(CID))
sweep()
return '{"ok":1}'
)LUA";

// Pairs start at ARGV[3], key then value, both as JSON text. writePairs checks them all before it
// writes, so one bad pair, or a key without a value, leaves the properties untouched. The pairs
// "hp", 10 and "team", null store hp, remove team and publish {"t":[["hp",10],["team",null]]}.
// Removals do not offset new keys in the count against MAXPROPS.
constexpr const char* SET_PLAYER = R"LUA(
sweep()
local a = actorOf(CID)
if a == nil then return err('gone') end
local t = writePairs(pp(a), 3, #ARGV)
if t == nil then return err('invalid') end
publish('"k":"pp","a":' .. a .. ',"p":' .. t)
return '{"ok":1}'
)LUA";

// Any player in the room may write here; there is no check for the master. The reindex has to
// follow the write, because the index entry holds copies of the properties named as lobby keys,
// and Pick would otherwise go on matching the old values.
constexpr const char* SET_ROOM = R"LUA(
sweep()
local a = actorOf(CID)
if a == nil then return err('gone') end
local t = writePairs(PROPS, 3, #ARGV)
if t == nil then return err('invalid') end
publish('"k":"rp","a":' .. a .. ',"p":' .. t)
reindex()
return '{"ok":1}'
)LUA";

// ARGV[3] open, [4] visible: '1', '0' or '' (unchanged).
constexpr const char* FLAGS = R"LUA(
sweep()
local a = actorOf(CID)
if a == nil then return err('gone') end
local function flag(v, field)
  if v == '' then return 'null' end
  redis.call('HSET', META, field, v)
  return v == '1' and 'true' or 'false'
end
local o = flag(ARGV[3], 'open')
local v = flag(ARGV[4], 'visible')
publish('"k":"flags","a":' .. a .. ',"o":' .. o .. ',"v":' .. v)
reindex()
return '{"ok":1}'
)LUA";

// ARGV[3] code, [4] receivers (others, all, master), [5] content.
constexpr const char* RAISE = R"LUA(
sweep()
local a = actorOf(CID)
if a == nil then return err('gone') end
local code = tonumber(ARGV[3])
if code == nil or code < 0 or code > 255 or not valid(ARGV[5]) then return err('invalid') end
local to = {}
local master = redis.call('HGET', META, 'master')
for _, x in ipairs(redis.call('HKEYS', PLAYERS)) do
  if ARGV[4] == 'all' or (ARGV[4] == 'others' and x ~= a) or (ARGV[4] == 'master' and x == master) then
    to[#to + 1] = x
  end
end
publish('"k":"ev","a":' .. a .. ',"c":' .. code .. ',"to":[' .. table.concat(to, ',') .. '],"d":' .. ARGV[5])
return '{"ok":1}'
)LUA";

// ARGV[3] presence ms.
constexpr const char* BEAT = R"LUA(
local a = actorOf(CID)
if a == nil or redis.call('EXISTS', alive(CID)) == 0 then
  sweep()
  return err('gone')
end
redis.call('SET', alive(CID), '1', 'PX', ARGV[3])
sweep()
return '{"ok":1}'
)LUA";

// Runs on the index alone: KEYS[1] = index; ARGV[1] = number of room names to pass over,
// then those names, then the expected lobby pairs. The first listed room that holds every
// expected pair, or false.
constexpr const char* PICK = R"LUA(
local skip = {}
local n = tonumber(ARGV[1])
for i = 2, n + 1 do skip[ARGV[i]] = true end
local all = redis.call('HGETALL', KEYS[1])
for i = 1, #all, 2 do
  if not skip[all[i]] then
    local ok, blob = pcall(cjson.decode, all[i + 1])
    if ok and type(blob) == 'table' then
      local match = true
      for j = n + 2, #ARGV, 2 do
        if blob[ARGV[j]] ~= ARGV[j + 1] then match = false break end
      end
      if match then return all[i] end
    end
  end
end
return false
)LUA";

// Replaces every occurrence of from. It must not be empty, since an empty pattern matches
// everywhere and the loop would not end.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a replacement that contains the pattern is
    // not expanded again. Replacing "@A@" with "16" in "x=@A@,@A@" hits position 2, then searches
    // on from 4.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The prelude goes first because the body uses its locals. Each placeholder in it needs a line
// here: "@" is not valid Lua outside a string or comment, so a leftover one would stop every room
// script from compiling. The limits are part of the text, so changing one also changes the SHA-1
// of these scripts.
std::string WithPrelude(const char* body) {
    std::string prelude = PRELUDE;
    prelude = Replace(prelude, "@MAXPLAYERS@", std::to_string(RoomRules::MaxPlayers));
    prelude = Replace(prelude, "@MAXPROPS@", std::to_string(RoomRules::MaxProperties));
    prelude = Replace(prelude, "@MAXVALUE@", std::to_string(RoomRules::MaxValueBytes));
    prelude = Replace(prelude, "@MAXNICK@", std::to_string(RoomRules::MaxNickNameBytes));
    // Keys are measured as JSON text, so this allows for the two quotes and a backslash before
    // each byte. A text limit of 64 bytes would give 130.
    prelude = Replace(prelude, "@MAXKEY@", std::to_string(2 * ValueLimits{}.maxTextBytes + 2));
    return prelude + body;
}

struct Scripts {
    std::array<std::string, static_cast<std::size_t>(RedisScript::Count)> text;
    std::array<std::string, static_cast<std::size_t>(RedisScript::Count)> sha;

    Scripts() {
        // The position in this list is the enum value, so the order must follow RedisScript from
        // Join to Beat. Swapping two entries would still compile, but callers would run the wrong
        // script.
        const char* bodies[] = {JOIN, SNAPSHOT, LEAVE, SET_PLAYER, SET_ROOM, FLAGS, RAISE, BEAT};
        for (std::size_t i = 0; i < std::size(bodies); ++i)
            text[i] = WithPrelude(bodies[i]);
        // Pick's arguments have another layout: ARGV[1] is a count rather than a room name, and
        // there is no second key.
        text[static_cast<std::size_t>(RedisScript::Pick)] = PICK;
        // Hashing waits until every text is final, because Redis finds a cached script by the
        // SHA-1 of its exact bytes.
        for (std::size_t i = 0; i < text.size(); ++i) {
            unsigned char digest[SHA_DIGEST_LENGTH];
            SHA1(reinterpret_cast<const unsigned char*>(text[i].data()), text[i].size(), digest);
            char hex[2 * SHA_DIGEST_LENGTH + 1];
            // Each call writes two digits and a terminator, which the next call overwrites; the
            // last terminator fills the extra byte of hex. The zero padding matters: byte 10 must
            // give "0a", not "a".
            for (int b = 0; b < SHA_DIGEST_LENGTH; ++b)
                std::snprintf(hex + 2 * b, 3, "%02x", digest[b]);
            sha[i] = hex;
        }
    }
};

// The local static is built once, on the first call, even when several threads arrive together.
// References into it stay valid until the program exits.
const Scripts& All() {
    static const Scripts scripts;
    return scripts;
}

}  // namespace

// Count is not a valid argument: it is the array size, so it would index one past the end.
const std::string& RedisScriptText(RedisScript script) {
    return All().text[static_cast<std::size_t>(script)];
}

// EVALSHA works only if the server already has the script cached; otherwise Redis answers
// NOSCRIPT, and the text from RedisScriptText for the same value has to be sent instead.
const std::string& RedisScriptSha(RedisScript script) {
    return All().sha[static_cast<std::size_t>(script)];
}

}  // namespace engine::sdk::rooms
