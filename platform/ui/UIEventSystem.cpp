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
#include "platform/ui/Tween.h"

namespace engine {
namespace {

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

bool BlocksRaycasts(const Graphic* g) {
    for (const Transform* t = &g->transform(); t != nullptr; t = t->parent()) {
        if (const auto* group = t->gameObject()->GetComponent<CanvasGroup>()) {
            if (!group->blocksRaycasts)
                return false;
        }
    }
    return true;
}

IPointerHandler* HandlerOf(Graphic* g, LifetimeToken* token) {
    for (Transform* t = &g->transform(); t != nullptr; t = t->parent()) {
        for (const auto& c : t->gameObject()->components()) {
            if (c->IsDestroyed())
                continue;
            if (auto* h = dynamic_cast<IPointerHandler*>(c.get())) {
                *token = c->Token();
                return h;
            }
        }
    }
    return nullptr;
}

struct Press {
    IPointerHandler* handler = nullptr;
    LifetimeToken token;
};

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
    std::vector<Canvas*> canvases = FindObjectsOfType<Canvas>();
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    std::vector<Graphic*> out;
    for (Canvas* c : canvases)
        Collect(c->gameObject(), out, true);
    return out;
}

Graphic* UIEventSystem::Raycast(Vector2 screenPosition) {
    std::vector<Graphic*> order = CollectDrawOrder();
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        Graphic* g = *it;
        if (!g->raycastTarget || !BlocksRaycasts(g))
            continue;
        const auto* rt = g->GetComponent<RectTransform>();
        if (rt != nullptr && rt->ScreenRect().Contains(screenPosition))
            return g;
    }
    return nullptr;
}

void UIEventSystem::Process() {
    State& s = S();
    for (const Touch& touch : Input::touches()) {
        PointerEventData data{touch.fingerId, touch.position};
        if (touch.phase == TouchPhase::Began) {
            Press press;
            if (Graphic* hit = Raycast(touch.position))
                press.handler = HandlerOf(hit, &press.token);
            s.presses[touch.fingerId] = press;
            if (press.handler != nullptr)
                press.handler->OnPointerDown(data);
        } else if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) {
            auto it = s.presses.find(touch.fingerId);
            if (it == s.presses.end())
                continue;
            Press press = it->second;
            s.presses.erase(it);
            if (press.handler == nullptr || !press.token.IsAlive())
                continue;
            press.handler->OnPointerUp(data);
            if (touch.phase != TouchPhase::Ended || !press.token.IsAlive())
                continue;
            LifetimeToken upToken;
            Graphic* hit = Raycast(touch.position);
            if (hit != nullptr && HandlerOf(hit, &upToken) == press.handler)
                press.handler->OnPointerClick(data);
        }
    }
}

void UIEventSystem::Install() {
    State& s = S();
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
    s.routePump = s.tweenPump = 0;
    s.presses.clear();
}

}  // namespace engine
