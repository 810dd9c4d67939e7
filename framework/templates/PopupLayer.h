#pragma once

class UIPopUpManager;

/// Template path of the generic notification popup.
inline constexpr const char* NOTIFICATION_POPUP_PATH = "Prefabs/UI_PopUp_Notification";

/// Registers the framework's popup templates (the notification popup).
void RegisterFrameworkTemplates();
/// Builds a scene's popup layer: a canvas above the scene's own, the shared black background
/// (hidden), the parents of ordinary and full-board popups, and the manager wired to them.
UIPopUpManager* BuildPopupLayer(int sortingOrder = 100);
