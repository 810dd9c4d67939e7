/*
 * Runs a hold tile from placement to completion. SetUp readies a tile, OnPress takes the single
 * press and scores it, and OnShowUIWhenPress starts a fill that IncreaseActiveHeight then grows.
 * The fill lives in cacheYHeight, while m_fillHeight is the clamped value that is drawn. A hold
 * ends either by filling up or by OnKeepTouchEnd. Two flags, cleared in SetUp, keep the ending
 * single: isMoveComplete guards the hold score and m_exitPosted guards the exit event.
 */
#include "gameplay/NoteMulti.h"

#include <algorithm>

#include "framework/EventDispatcher.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"

namespace {
// The fill counts as complete this far below the tile's top.
constexpr float COMPLETE_MARGIN = 0.9f;
// The longest a hold tile is drawn, in standard tiles.
constexpr float MAX_DRAWN_TILES = 6.0f;
}  // namespace

void NoteMulti::Awake() {
    // The base goes first because it creates m_objView, the parent of the three parts made below.
    NoteSimple::Awake();
    if (dotObject == nullptr) {
        dotObject = engine::GameObject::Create("Dot", &m_objView->transform());
        headObj = engine::GameObject::Create("Head", &m_objView->transform());
        tailObj = engine::GameObject::Create("Tail", &m_objView->transform());
        headObj->SetActive(false);
        tailObj->SetActive(false);
    }
}

void NoteMulti::SetUp(GlimmersetGamePlay* gameController, const TileData& data, engine::Vector3 spawnPos,
                      int column, float height_) {
    NoteSimple::SetUp(gameController, data, spawnPos, column, height_);
    Show(noteNormal, true);
    Show(noteActived, false);
    Show(headObj, false);
    Show(tailObj, false);
    Show(dotObject, true);
    // The base has just sized the tile from the full length, so a capped length means computing
    // heightInUnit and the collider again. A tile lasting ten times SECOND_PER_TILE ends up six
    // standard tiles tall.
    height = std::min(height, MAX_DRAWN_TILES * GlimmersetGamePlay::SECOND_PER_TILE);
    heightInUnit = GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y * height / GlimmersetGamePlay::SECOND_PER_TILE;
    isMoveComplete = false;
    m_exitPosted = false;
    cacheYHeight = 0.0f;
    m_fillHeight = 0.0f;
    if (myCollider != nullptr) {
        myCollider->size = {GlimmersetGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit};
        myCollider->offset = {0.0f, heightInUnit / 2.0f};
    }
}

void NoteMulti::OnPress(TouchCover* touch, std::optional<engine::Vector3> touchPos) {
    if (!isClickable)
        return;
    if (m_gameController != nullptr)
        m_gameController->OnVibrate();
    // Cleared before the controller check, so a tile without a controller still uses up its press.
    isClickable = false;
    isFinish = true;
    if (m_gameController == nullptr)
        return;
    if (touch != nullptr)
        m_gameController->CacheTouchForNote(touch, this);
    if (m_isFirstNote)
        m_gameController->StartAutoPlayMusic(transform().position());
    Show(noteNormal, false);
    Show(noteActived, true);
    m_gameController->TileFinished();
    if (touchPos.has_value())
        m_gameController->IncreaseScore(touchPos->y);
    if (m_isLastNote)
        m_gameController->LastNoteCompleted();
    EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_HoldNote, EventParam(m_indexColumn));
}

void NoteMulti::OnShowUIWhenPress(engine::Vector3 posTouch) {
    // The fill starts 2 units above the finger and at no less than 0.5. With the bottom at -3 and
    // the finger at 1 it starts at 6.
    cacheYHeight = std::max(posTouch.y - GetBottomPosition() + 2.0f, 0.5f);
    Show(headObj, true);
    Show(tailObj, true);
    Show(dotObject, false);
    SetupActiveHeight();
}

void NoteMulti::IncreaseActiveHeight(float addY) {
    if (isMoveComplete)
        return;
    cacheYHeight += addY;
    // With heightInUnit 10 the hold completes once the fill reaches 9.1, and the fill is then
    // pinned there.
    if (cacheYHeight < heightInUnit - COMPLETE_MARGIN) {
        SetupActiveHeight();
        return;
    }
    cacheYHeight = heightInUnit - COMPLETE_MARGIN;
    // The last fill has to be drawn before OnReleaseTouch, since SetupActiveHeight does nothing
    // once isMoveComplete is set.
    SetupActiveHeight();
    OnReleaseTouch();
    if (!m_exitPosted) {
        m_exitPosted = true;
        EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_ExitNoteHold,
                                            EventParam(m_indexColumn));
    }
}

void NoteMulti::SetupActiveHeight() {
    if (isMoveComplete)
        return;
    // A press near the top can start the fill beyond the tile, so only the drawn height is
    // limited; cacheYHeight keeps the larger value.
    float f = std::min(cacheYHeight, heightInUnit);
    m_fillHeight = f;
    if (headObj != nullptr)
        headObj->transform().localPosition.y = f;
}

void NoteMulti::OnKeepTouchEnd() {
    // A completed hold has already been scored and reported.
    if (isMoveComplete)
        return;
    if (!m_exitPosted) {
        m_exitPosted = true;
        EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_ExitNoteHold,
                                            EventParam(m_indexColumn));
    }
    // Scroll growth completes the tile before this height, so this covers a press that began near
    // the top and ended before any growth. On a tile 4 units tall, a finger 3 above the bottom
    // starts the fill at 5 and earns the hold score here.
    if (cacheYHeight >= heightInUnit)
        OnReleaseTouch();
}

void NoteMulti::OnReleaseTouch() {
    if (isMoveComplete)
        return;
    isMoveComplete = true;
    if (m_gameController != nullptr)
        m_gameController->IncreaseScore(static_cast<int>(m_tileData.score));
    Show(headObj, false);
    Show(tailObj, false);
}

bool NoteMulti::IsHeadShown() const {
    return headObj != nullptr && headObj->activeSelf();
}
