#pragma once

#include <array>

#include "framework/UIPopUp.h"
#include "platform/runtime/Routine.h"

namespace engine {
class GameObject;
class Text;
namespace sdk::rooms {
class RoomsClient;
}
}  // namespace engine

namespace PhotonPvP {

class BattleManager;
class UIPlayerMatching;

/// The matched splash over the battle screen: both players (or the bot), the lobby's last
/// shown seconds, and after SHOW_SECONDS the battle's count-in.
class UI_PopUp_MatchingFake : public UIPopUp {
public:
    static constexpr float SHOW_SECONDS = 2.5f;

    std::array<UIPlayerMatching*, 2> players{};
    engine::Text* txtCooldown = nullptr;
    /// The "matched" animation: shown when triggered.
    engine::GameObject* anim = nullptr;

    /// Slot 0 the local player; slot 1 the first other player, else the bot, else empty; the
    /// lobby's seconds; then, SHOW_SECONDS later, closes without sound and starts the count-in.
    /// A splash opened without SetUp sets itself up with BattleManager::Instance at its first
    /// frame.
    void SetUp(BattleManager* battleManager);

    /// Uses `client` instead of services::Rooms(); set it before SetUp.
    void UseClient(engine::sdk::rooms::RoomsClient* client) { m_client = client; }
    bool IsMatchedTriggered() const { return m_matched; }

protected:
    void Start() override;
    void OnDisable() override;

private:
    engine::Routine CloseLater(BattleManager* battleManager);
    engine::sdk::rooms::RoomsClient* m_client = nullptr;
    engine::RoutineHandle m_closeRoutine;
    bool m_setUp = false;
    bool m_matched = false;
};

}  // namespace PhotonPvP
