/*
 * Turns touches and the mouse wheel into handler calls on UI objects, and finds what lies under a
 * screen point. Canvases are sorted, their object trees are flattened into draw order, and that
 * list is walked backwards so that the topmost element is tested first. Process keeps one press
 * record per finger between frames; a touch that begins creates it, and the touch's end or
 * cancellation removes it. Since a handler can destroy UI objects, the lifetime tokens stored
 * beside the handlers are tested before later calls. Install must run before the frame pumps drive
 * any of this.
 */
#include "platform/ui/UIEventSystem.h"

#include <algorithm>
#include <map>

#include "platform/runtime/Engine.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Tween.h"

namespace engine {
namespace {

// Appends a parent's graphics before those of its children, so a later entry is drawn over an
// earlier one. An inactive object cuts off its whole subtree. The root is exempt from the canvas
// test because it carries the Canvas being collected.
void Collect(GameObject* object, std::vector<Graphic*>& out, bool isRoot) {
    if (!object->activeInHierarchy())
        return;
    if (!isRoot && object->GetComponent<Canvas>() != nullptr)
        return;  // drawn as its own canvas
    for (Graphic* g : object->GetComponents<Graphic>()) {
        if (g->isActiveAndEnabled())
            out.push_back(g);
    }
    for (Transform* child : object->transform().children())
        Collect(child->gameObject(), out, false);
}

// What the pointer can hit, in draw order: graphics, and the viewports of scroll views (just
// below everything of the scroll view's own object and its children).
struct HitTarget {
    // One of the two pointers is set and the other is null; Hits and HitObject choose their branch
    // by testing graphic or scroll against null.
    Graphic* graphic = nullptr;
    ScrollRect* scroll = nullptr;
};

void CollectTargets(GameObject* object, std::vector<HitTarget>& out, bool isRoot) {
    if (!object->activeInHierarchy())
        return;
    if (!isRoot && object->GetComponent<Canvas>() != nullptr)
        return;  // hit as its own canvas
    // The scroll view goes in before its own graphics and children, so the backward walk reaches
    // it only after all of them have been missed.
    if (auto* scroll = object->GetComponent<ScrollRect>(); scroll != nullptr && scroll->isActiveAndEnabled())
        out.push_back({nullptr, scroll});
    for (Graphic* g : object->GetComponents<Graphic>()) {
        if (g->isActiveAndEnabled() && g->raycastTarget)
            out.push_back({g, nullptr});
    }
    for (Transform* child : object->transform().children())
        CollectTargets(child->gameObject(), out, false);
}

std::vector<Canvas*> CanvasesInOrder() {
    std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
    // The stable sort keeps canvases of equal sortingOrder in the order FindObjectsOfType gave
    // them, so ties do not reshuffle between calls.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

bool BlocksRaycasts(const Component* g) {
    // The walk starts at the element's own object and goes to the root; a single group with
    // blocksRaycasts off, at any level, is enough to let the pointer through.
    for (const Transform* t = &g->transform(); t != nullptr; t = t->parent()) {
        if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>()) {
            if (!group->blocksRaycasts)
                return false;
        }
    }
    return true;
}

// Finds the nearest component that implements H, looking at the hit object first and then at each
// ancestor. The token comes from that same component, so a caller can keep the raw pointer and
// test later whether it is still usable. When nothing is found the token is left untouched.
template <class H>
H* FirstUp(GameObject* hit, LifetimeToken* token) {
    for (Transform* t = &hit->transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (c->IsDestroyed())
                continue;
            if (auto* h = dynamic_cast<H*>(c.get())) {
                *token = c->Token();
                return h;
            }
        }
    }
    return nullptr;
}

IPointerHandler* HandlerOf(GameObject* hit, LifetimeToken* token) {
    return FirstUp<IPointerHandler>(hit, token);
}

// What one finger started: the handler for down, up and click, and separately the drag handler,
// which may sit on another object. Each has its own token because either can die while the finger
// is held.
struct Press {
    IPointerHandler* handler = nullptr;
    LifetimeToken token;
    IDragHandler* drag = nullptr;
    LifetimeToken dragToken;
    Vector2 start;
    Vector2 last;
    bool dragging = false;
};

constexpr float DRAG_THRESHOLD = 10.0f;

// Intersects the screen rectangles of the RectMask2D ancestors. It starts at the parent, so a mask
// on the element itself does not clip it. Masks spanning x 0 to 100 and 80 to 200 leave 80 to 100,
// width 20; spans 0 to 50 and 80 to 200 would give -30, which is clamped to 0 and makes the result
// false. With no mask, area is not written and the result is true.
bool MaskedAreaOf(const Component& element, Rect& area, bool& clipped) {
    clipped = false;
    for (const Transform* t = element.transform().parent(); t != nullptr; t = t->parent()) {
        const GameObject* o = t->gameObject();
        if (o->GetComponent<RectMask2D>() == nullptr)
            continue;
        const auto* rt = o->GetComponent<RectTransform>();
        if (rt == nullptr)
            continue;
        const Rect m = rt->ScreenRect();
        if (!clipped) {
            area = m;
            clipped = true;
            continue;
        }
        const float x0 = std::max(area.x, m.x), y0 = std::max(area.y, m.y);
        const float x1 = std::min(area.xMax(), m.xMax()), y1 = std::min(area.yMax(), m.yMax());
        area = Rect{x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
    }
    return !clipped || (area.width > 0.0f && area.height > 0.0f);
}

bool InsideMasks(const Component& element, Vector2 p) {
    Rect area;
    bool clipped = false;
    return MaskedAreaOf(element, area, clipped) && (!clipped || area.Contains(p));
}

bool Hits(const HitTarget& target, Vector2 p) {
    const Component* element = target.graphic != nullptr ? static_cast<const Component*>(target.graphic)
                                                         : static_cast<const Component*>(target.scroll);
    if (!BlocksRaycasts(element))
        return false;
    const RectTransform* rt = nullptr;
    // A scroll view is hit through its viewport when it has one, otherwise through its own
    // rectangle.
    if (target.scroll != nullptr)
        rt = target.scroll->viewport != nullptr ? target.scroll->viewport
                                                : target.scroll->GetComponent<RectTransform>();
    else
        rt = target.graphic->GetComponent<RectTransform>();
    return rt != nullptr && rt->ScreenRect().Contains(p) && InsideMasks(*element, p);
}

// A pump id of 0 means not registered; Install and Uninstall both rely on that.
struct State {
    std::map<int, Press> presses;
    int routePump = 0;
    int tweenPump = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

std::vector<Graphic*> UIEventSystem::CollectDrawOrder() {
    std::vector<Graphic*> out;
    for (Canvas* c : CanvasesInOrder())
        Collect(c->gameObject(), out, true);
    return out;
}

bool UIEventSystem::MaskedArea(const Graphic& graphic, Rect& area, bool& clipped) {
    return MaskedAreaOf(graphic, area, clipped);
}

Graphic* UIEventSystem::Raycast(Vector2 screenPosition) {
    RectTransform::ReadOnlyLayout hitting;
    std::vector<Graphic*> order = CollectDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        // Unlike HitObject, this considers graphics alone, so a bare scroll viewport yields null
        // here.
        if (!g->raycastTarget || !BlocksRaycasts(g))
            continue;
        const auto* rt = g->GetComponent<RectTransform>();
        if (rt != nullptr && rt->ScreenRect().Contains(screenPosition) && InsideMasks(*g, screenPosition))
            return g;
    }
    return nullptr;
}

GameObject* UIEventSystem::HitObject(Vector2 screenPosition) {
    RectTransform::ReadOnlyLayout hitting;
    std::vector<HitTarget> targets;
    for (Canvas* c : CanvasesInOrder())
        CollectTargets(c->gameObject(), targets, true);
    for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
        if (Hits(*it, screenPosition))
            return it->graphic != nullptr ? it->graphic->gameObject() : it->scroll->gameObject();
    }
    return nullptr;
}

void UIEventSystem::Process() {
    State& s = S();
    for (const Touch& touch : Input::touches()) {
        if (touch.phase == TouchPhase::Began) {
            Press press;
            press.start = press.last = touch.position;
            // A touch that hits nothing is still recorded, with null handlers, so its later phases
            // find an entry and do nothing.
            if (GameObject* hit = HitObject(touch.position)) {
                press.handler = HandlerOf(hit, &press.token);
                press.drag = FirstUp<IDragHandler>(hit, &press.dragToken);
            }
            s.presses[touch.fingerId] = press;
            if (press.handler != nullptr)
                press.handler->OnPointerDown({touch.fingerId, touch.position, {}, touch.position, {}});
            continue;
        }
        // Phases of a finger without a recorded press are dropped, for instance after Uninstall
        // has cleared the records.
        auto it = s.presses.find(touch.fingerId);
        if (it == s.presses.end())
            continue;
        Press& press = it->second;
        // The delta must be taken before last is overwritten on the next line, or it would be
        // zero.
        PointerEventData data{touch.fingerId, touch.position, touch.position - press.last, press.start, {}};
        press.last = touch.position;
        if (press.drag != nullptr && press.dragToken.IsAlive()) {
            // The distance must exceed the threshold: from (100, 100), moving to (106, 108) is
            // exactly 10 and starts nothing, while (107, 108) is about 10.6 and starts the drag.
            // The first delta spans the whole way from the start, so the movement made below the
            // threshold is not lost.
            if (!press.dragging && (touch.position - press.start).magnitude() > DRAG_THRESHOLD) {
                press.dragging = true;
                PointerEventData begin = data;
                begin.delta = touch.position - press.start;
                press.drag->OnBeginDrag(begin);
                // OnBeginDrag may have destroyed the component, so the token is tested again.
                if (press.dragToken.IsAlive())
                    press.drag->OnDrag(begin);
            } else if (press.dragging && (data.delta.x != 0 || data.delta.y != 0)) {
                press.drag->OnDrag(data);
            }
        }
        if (touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled)
            continue;
        // The record is copied and erased before the final callbacks, which then work on the copy
        // and no longer depend on the map entry.
        Press done = press;
        s.presses.erase(it);
        // A cancelled touch also ends its drag, so each begun drag is closed as long as its
        // handler lives.
        if (done.dragging && done.dragToken.IsAlive())
            done.drag->OnEndDrag(data);
        if (done.handler == nullptr || !done.token.IsAlive())
            continue;
        done.handler->OnPointerUp(data);
        // A cancelled touch, a touch that became a drag, or a handler that died in OnPointerUp
        // gives no click.
        if (touch.phase != TouchPhase::Ended || done.dragging || !done.token.IsAlive())
            continue;
        LifetimeToken upToken;
        GameObject* hit = HitObject(touch.position);
        // Handlers are compared, not the objects hit: pressing a button's label and releasing on
        // its image still clicks, as both lead up to the same handler.
        if (hit != nullptr && HandlerOf(hit, &upToken) == done.handler)
            done.handler->OnPointerClick(data);
    }

    const Vector2 wheel = Input::mouseScrollDelta();
    if ((wheel.x != 0.0f || wheel.y != 0.0f) && Input::mousePresent()) {
        const Vector2 at = Input::mousePosition();
        if (GameObject* hit = HitObject(at)) {
            LifetimeToken token;
            if (IScrollHandler* handler = FirstUp<IScrollHandler>(hit, &token)) {
                handler->OnScroll({0, at, {}, at, wheel});
            }
        }
    }
}

void UIEventSystem::Install() {
    State& s = S();
    // The id check makes a repeated call harmless; a second pump would route each touch twice per
    // frame.
    if (s.routePump == 0)
        s.routePump = Engine::AddPump([] { Process(); });
    if (s.tweenPump == 0)
        s.tweenPump = Engine::AddPump([] { Tweens::Update(); });
}

void UIEventSystem::Uninstall() {
    State& s = S();
    if (s.routePump != 0)
        Engine::RemovePump(s.routePump);
    if (s.tweenPump != 0)
        Engine::RemovePump(s.tweenPump);
    // Zeroing the ids lets Install register again, and dropping the presses keeps a held finger
    // from carrying over.
    s.routePump = s.tweenPump = 0;
    s.presses.clear();
}

}  // namespace engine
