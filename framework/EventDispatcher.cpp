/*
 * Delivers numbered and text-named events to registered callbacks. The two kinds of id live in
 * separate maps but share one token counter, one sweep and one delivery loop. Registering returns
 * a token that RemoveListener needs; a listener can also end with its owner, and the next
 * registration or post for the same id then sweeps it out. Posting runs the callbacks directly,
 * before PostEvent returns. The free functions at the end reach the singleton bus on behalf of
 * components and cope with there being no bus.
 */
#include "framework/EventDispatcher.h"

#include <exception>

#include "platform/runtime/Component.h"
#include "platform/runtime/Log.h"

namespace {
constexpr const char* TAG = "[EventDispatcher]";
}

ListenerToken EventDispatcher::Add(Entry& entry, EventCallback callback, engine::LifetimeToken owner) {
    DropOrphans(entry);
    ListenerToken token;
    // One counter serves both maps and ClearAllListener does not reset it, so an old token cannot
    // match a newer listener.
    token.m_id = ++m_nextId;
    // Read before owner is moved away below; a listener registered without a live owner is marked
    // as having none.
    const bool hasOwner = owner.IsAlive();
    entry.push_back(
        std::make_shared<Listener>(Listener{token.m_id, std::move(callback), hasOwner, std::move(owner)}));
    return token;
}

void EventDispatcher::DropOrphans(Entry& entry) {
    std::erase_if(entry, [](const std::shared_ptr<Listener>& l) {
        if (!l->IsOrphaned())
            return false;
        // Posts in progress hold the same listener objects in their snapshots, so the flag reaches
        // them too.
        l->removed = true;
        return true;
    });
}

ListenerToken EventDispatcher::RegisterListener(CVEventID eventID, EventCallback callback,
                                                engine::LifetimeToken owner) {
    ListenerToken token =
        Add(m_listenersCV[static_cast<int32_t>(eventID)], std::move(callback), std::move(owner));
    token.m_cvId = eventID;
    return token;
}

ListenerToken EventDispatcher::RegisterListener(std::string_view eventID, EventCallback callback,
                                                engine::LifetimeToken owner) {
    auto it = m_listenerString.find(eventID);
    if (it == m_listenerString.end())
        it = m_listenerString.emplace(std::string(eventID), Entry{}).first;
    ListenerToken token = Add(it->second, std::move(callback), std::move(owner));
    token.m_isText = true;
    // Copied, because the text behind the view may not live as long as the token.
    token.m_textId = std::string(eventID);
    return token;
}

void EventDispatcher::Call(const Entry& entry, const EventParam& param, std::string_view idText,
                           int32_t idNumber) {
    auto name = [&] { return idText.empty() ? engine::Concat("event ", idNumber) : std::string(idText); };
    // Listeners registered during the post wait for the next one; removed ones are skipped.
    Entry snapshot = entry;
    // The snapshot shares ownership, so a callback may remove itself while running. With listeners
    // A, B and C, if A removes B, B is skipped in this round and C still runs.
    for (const auto& listener : snapshot) {
        if (listener->removed || listener->IsOrphaned())
            continue;
        // Caught per listener, so one that throws neither stops the rest nor reaches the poster.
        try {
            listener->callback(param);
        } catch (const std::exception& e) {
            engine::Log::Error(TAG, engine::Concat("a listener of ", name(), " threw: ", e.what()));
        } catch (...) {
            engine::Log::Error(TAG, engine::Concat("a listener of ", name(), " threw"));
        }
    }
}

void EventDispatcher::PostEvent(CVEventID eventID, const EventParam& param) {
    auto it = m_listenersCV.find(static_cast<int32_t>(eventID));
    if (it == m_listenersCV.end())
        return;
    DropOrphans(it->second);
    // Once the sweep leaves nothing, the map entry goes too and HasEntry turns false.
    if (it->second.empty()) {
        m_listenersCV.erase(it);
        return;
    }
    Call(it->second, param, {}, static_cast<int32_t>(eventID));
}

void EventDispatcher::PostEvent(std::string_view eventID, const EventParam& param) {
    auto it = m_listenerString.find(eventID);
    if (it == m_listenerString.end())
        return;
    DropOrphans(it->second);
    if (it->second.empty()) {
        m_listenerString.erase(it);
        return;
    }
    Call(it->second, param, eventID, 0);
}

void EventDispatcher::Remove(Entry& entry, uint64_t id) {
    for (auto it = entry.begin(); it != entry.end(); ++it) {
        if ((*it)->id == id) {
            (*it)->removed = true;
            // Erasing invalidates the iterator; ids are unique, so the search ends here.
            entry.erase(it);
            return;
        }
    }
}

void EventDispatcher::RemoveListener(ListenerToken& token) {
    if (!token.IsValid())
        return;
    if (token.m_isText) {
        auto it = m_listenerString.find(token.m_textId);
        if (it != m_listenerString.end())
            Remove(it->second, token.m_id);
    } else {
        auto it = m_listenersCV.find(static_cast<int32_t>(token.m_cvId));
        if (it != m_listenersCV.end())
            Remove(it->second, token.m_id);
    }
    // Done even when no listener was found, so the caller's token stops referring to one.
    token = ListenerToken{};
}

void EventDispatcher::ClearAllListener() {
    for (auto& [id, entry] : m_listenersCV) {
        // Flag first, then clear: a post that is running keeps its own list and would otherwise go
        // on calling these listeners.
        for (auto& l : entry)
            l->removed = true;
    }
    for (auto& [id, entry] : m_listenerString) {
        for (auto& l : entry)
            l->removed = true;
    }
    m_listenersCV.clear();
    m_listenerString.clear();
}

// Tests the map key, not the list behind it: removing the last listener by token leaves this true
// until that id is posted or the bus is cleared.
bool EventDispatcher::HasEntry(CVEventID eventID) const {
    return m_listenersCV.count(static_cast<int32_t>(eventID)) != 0;
}

bool EventDispatcher::HasEntry(std::string_view eventID) const {
    return m_listenerString.find(eventID) != m_listenerString.end();
}

void EventDispatcher::OnDestroy() {
    ClearAllListener();
    SingletonMono<EventDispatcher>::OnDestroy();
}

namespace EventDispatcherExtension {

namespace {
engine::LifetimeToken OwnerOf(const engine::Component* listener) {
    return listener != nullptr ? listener->Token() : engine::LifetimeToken{};
}
}  // namespace

ListenerToken RegisterListener(const engine::Component* listener, CVEventID eventID, EventCallback callback) {
    EventDispatcher* bus = EventDispatcher::Instance();
    // With no bus the callback is discarded and the caller gets a default token.
    return bus != nullptr ? bus->RegisterListener(eventID, std::move(callback), OwnerOf(listener))
                          : ListenerToken{};
}

ListenerToken RegisterListener(const engine::Component* listener, std::string_view eventID,
                               EventCallback callback) {
    EventDispatcher* bus = EventDispatcher::Instance();
    return bus != nullptr ? bus->RegisterListener(eventID, std::move(callback), OwnerOf(listener))
                          : ListenerToken{};
}

void PostEvent(const engine::Component*, CVEventID eventID, const EventParam& param) {
    if (EventDispatcher* bus = EventDispatcher::Instance())
        bus->PostEvent(eventID, param);
}

void PostEvent(const engine::Component*, std::string_view eventID, const EventParam& param) {
    if (EventDispatcher* bus = EventDispatcher::Instance())
        bus->PostEvent(eventID, param);
}

void RemoveListener(const engine::Component*, ListenerToken& token) {
    if (EventDispatcher* bus = EventDispatcher::Instance()) {
        bus->RemoveListener(token);
    } else {
        // Without a bus the token is still reset, matching what the bus does.
        token = ListenerToken{};
    }
}

}  // namespace EventDispatcherExtension
