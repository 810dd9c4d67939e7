/*
 * Points a hand at the tile to tap, shows one of two tips, and closes on the next new touch. Setup
 * stores the game controller with its lifetime token and starts the first tip; NextTutorial
 * switches to the second. Both find a tile in world space and leave the conversion to popup space
 * to PlaceHand.
 */
#include "gameplay/UIPopupMaingameTutorial.h"

#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/NoteSimple.h"
#include "gameplay/NoteStart.h"
#include "gameplay/UIPopUpContinue.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Input.h"
#include "platform/runtime/Time.h"
#include "platform/ui/RectTransform.h"

void UIPopupMaingameTutorial::Setup(GlimmersetGamePlay* gameController) {
    m_gameController = gameController;
    m_gameControllerAlive = gameController != nullptr ? gameController->Token() : engine::LifetimeToken{};
    TutorialStart();
}

void UIPopupMaingameTutorial::TutorialStart() {
    // The token is asked before the pointer is used, because the pointer alone cannot tell whether
    // the controller still exists.
    NoteStart* start = m_gameControllerAlive.IsAlive() && m_gameController != nullptr
                           ? m_gameController->StartTile()
                           : nullptr;
    if (start == nullptr)
        start = engine::FindObjectOfType<NoteStart>();
    if (start == nullptr)
        return;
    PlaceHand(start->transform().position().x, start->GetBottomPosition());
    ShowTip(0);
}

void UIPopupMaingameTutorial::NextTutorial() {
    NoteSimple* note = m_gameControllerAlive.IsAlive() && m_gameController != nullptr
                           ? m_gameController->GetNoteNeedTouch()
                           : nullptr;
    // Without such a tile the hand keeps its place and just the tip changes. A tile bottom at -3
    // puts the hand at -0.6.
    if (note != nullptr)
        PlaceHand(note->transform().position().x, note->GetBottomPosition() + RETRY_HAND_OFFSET_Y);
    ShowTip(1);
}

void UIPopupMaingameTutorial::PlaceHand(float worldX, float worldY) {
    if (handObj == nullptr)
        return;
    if (auto* rect = handObj->GetComponent<engine::RectTransform>())
        rect->anchoredPosition = WorldToPopupSpace({worldX, worldY, 0.0f}, gameObject());
}

void UIPopupMaingameTutorial::ShowTip(int index) {
    for (size_t i = 0; i < txtTip.size(); ++i) {
        if (txtTip[i] != nullptr)
            txtTip[i]->SetActive(static_cast<int>(i) == index);
    }
}

void UIPopupMaingameTutorial::OnEnable() {
    UIPopUp::OnEnable();
    m_shownFrame = engine::Time::frameCount();
}

void UIPopupMaingameTutorial::Update() {
    if (engine::Time::frameCount() == m_shownFrame)
        return;
    for (const engine::Touch& touch : engine::Input::touches()) {
        if (touch.phase == engine::TouchPhase::Began) {
            ClosePopUp(false, false);
            // Returning here closes the popup once even when two fingers go down in the same
            // frame.
            return;
        }
    }
}
