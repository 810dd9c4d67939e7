#pragma once

namespace engine {
class Transform;
}  // namespace engine
class UIUserInformation;

/// Template path of the debug settings popup opened by the header's debug button.
inline constexpr const char* GM_TOOL_POPUP_PATH = "Prefabs/UI_PopUp_GMTool";

/// Builds the player header as a 200-unit strip along the top edge of `parent`: avatar in its
/// frame (opens the profile), level and star progress bar, coins, VIP and premium buttons and
/// the debug tool button (shown only in debug mode). Refreshes itself when shown.
UIUserInformation* BuildUserInformation(engine::Transform* parent);
