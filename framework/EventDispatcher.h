#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "framework/CVEventID.h"
#include "framework/SingletonMono.h"
#include "platform/runtime/Lifetime.h"

/// An event's payload: empty unless the event names one (a boxed int, a song record).
using EventParam = std::any;
using EventCallback = std::function<void(const EventParam&)>;

/// One registration on the bus. Registering the same callback twice gives two tokens and
/// two calls per post; removing a token removes that one registration.
class ListenerToken {
public:
    ListenerToken() = default;
    bool IsValid() const { return m_id != 0; }

private:
    friend class EventDispatcher;
    uint64_t m_id = 0;
    bool m_isText = false;
    CVEventID m_cvId = CVEventID::None;
    std::string m_textId;
};

/// The event bus: numbered (CVEventID) and named (text) events, each with its listeners in
/// registration order. A post calls, synchronously, the listeners registered when it began;
/// one removed during the post is skipped; one that throws is logged and the rest still run.
/// A registration may name an owner: once the owner is gone the registration is dropped and
/// never called again, so a callback that captures its component cannot outlive it.
class EventDispatcher : public SingletonMono<EventDispatcher> {
public:
    ListenerToken RegisterListener(CVEventID eventID, EventCallback callback,
                                   engine::LifetimeToken owner = {});
    ListenerToken RegisterListener(std::string_view eventID, EventCallback callback,
                                   engine::LifetimeToken owner = {});
    void PostEvent(CVEventID eventID, const EventParam& param = {});
    void PostEvent(std::string_view eventID, const EventParam& param = {});
    /// Removes one registration; an unknown or already removed token changes nothing.
    void RemoveListener(ListenerToken& token);
    void ClearAllListener();
    void Initialize() {}

    /// Whether the bus holds an entry for the id (an entry may be empty until the next post).
    bool HasEntry(CVEventID eventID) const;
    bool HasEntry(std::string_view eventID) const;

protected:
    void OnDestroy() override;

private:
    struct Listener {
        uint64_t id;
        EventCallback callback;
        bool hasOwner = false;
        engine::LifetimeToken owner;
        bool removed = false;

        bool IsOrphaned() const { return hasOwner && !owner.IsAlive(); }
    };
    using Entry = std::vector<std::shared_ptr<Listener>>;

    ListenerToken Add(Entry& entry, EventCallback callback, engine::LifetimeToken owner);
    /// Drops the registrations whose owner is gone.
    static void DropOrphans(Entry& entry);
    /// `idText` names the event in log lines; numbered ids pass an empty text and their number.
    void Call(const Entry& entry, const EventParam& param, std::string_view idText, int32_t idNumber);
    static void Remove(Entry& entry, uint64_t id);

    std::unordered_map<int32_t, Entry> m_listenersCV;
    std::map<std::string, Entry, std::less<>> m_listenerString;
    uint64_t m_nextId = 0;
};

/// One-line bus calls from any component; each call reaches the bus through
/// EventDispatcher::Instance() and does nothing once the application quits. A registration
/// made here is owned by the component: it ends when the component is destroyed, whether or
/// not the component removed it itself.
namespace EventDispatcherExtension {
ListenerToken RegisterListener(const engine::Component* listener, CVEventID eventID, EventCallback callback);
ListenerToken RegisterListener(const engine::Component* listener, std::string_view eventID,
                               EventCallback callback);
void PostEvent(const engine::Component* listener, CVEventID eventID, const EventParam& param = {});
void PostEvent(const engine::Component* listener, std::string_view eventID, const EventParam& param = {});
void RemoveListener(const engine::Component* listener, ListenerToken& token);
}  // namespace EventDispatcherExtension
