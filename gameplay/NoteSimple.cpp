/*
 * Places a tap tile in its column, takes one press and hands the results to the play controller.
 * SetUp must run before a press can score, because it supplies the controller, and SetUpNote
 * separately sets the first and last flags that OnPress reads. isClickable is the gate: OnPress
 * closes it, and SetUp or Reset opens it again. Position, height and collider all measure from the
 * bottom edge, which the line getters rely on.
 */
#include "gameplay/NoteSimple.h"

#include "framework/EventDispatcher.h"
#include "framework/VelourinEventID.h"
#include "gameplay/GlimmersetGamePlay.h"
#include "gameplay/LayersMask.h"

void NoteSimple::Awake() {
    myCollider = GetComponent<engine::BoxCollider2D>();
    gameObject()->layer = LayersMask::TILE_NOTE_LAYER_INDEX;
    if (m_objView == nullptr) {
        m_objView = engine::GameObject::Create("View", &transform());
        noteNormal = engine::GameObject::Create("NoteNormalSprite", &m_objView->transform());
        noteActived = engine::GameObject::Create("NoteActivedSprite", &m_objView->transform());
        noteActived->SetActive(false);
    }
}

// Skips parts already in the wanted state, so repeated calls cause no extra activation changes.
void NoteSimple::Show(engine::GameObject* part, bool shown) {
    if (part != nullptr && part->activeSelf() != shown)
        part->SetActive(shown);
}

void NoteSimple::SetUp(GlimmersetGamePlay* gameController, const TileData& data, engine::Vector3 spawnPos,
                       int column, float height_) {
    m_gameController = gameController;
    Show(m_objView, true);
    m_tileData = data;
    m_indexColumn = column;
    // Columns are centred on x = 0: column 0 lies at -1.5 offsets and column 3 at +1.5. Only the y
    // of spawnPos is used.
    transform().localPosition = {(static_cast<float>(column) - 1.5f) * GlimmersetGamePlay::OFFSET_POSITION,
                                 spawnPos.y, 0.0f};
    Show(noteNormal, true);
    Show(noteActived, false);
    // Length in seconds becomes height in units: a tile lasting twice SECOND_PER_TILE is two
    // standard tiles tall.
    heightInUnit = GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y * height_ / GlimmersetGamePlay::SECOND_PER_TILE;
    if (myCollider != nullptr) {
        myCollider->size = {GlimmersetGamePlay::DEFAULT_SIZE_TILE_X, heightInUnit};
        // The collider is centred on its offset, so raising it by half its height puts its lower
        // edge on the tile's position.
        myCollider->offset = {0.0f, heightInUnit / 2.0f};
    }
    isClickable = true;
    isFinish = false;
    height = height_;
}

// SetUp leaves these flags alone, so a reused tile keeps its old ones until this is called. The
// first flag starts out true.
void NoteSimple::SetUpNote(bool isFirstNote, bool isLastNote) {
    m_isFirstNote = isFirstNote;
    m_isLastNote = isLastNote;
}

void NoteSimple::OnPress(TouchCover* /*touch*/, std::optional<engine::Vector3> touchPos) {
    if (!isClickable)
        return;
    if (m_gameController != nullptr)
        m_gameController->OnVibrate();
    isClickable = false;
    isFinish = true;
    Show(noteActived, true);
    Show(noteNormal, false);
    if (m_gameController == nullptr)
        return;
    if (m_isFirstNote)
        m_gameController->StartAutoPlayMusic(transform().position());
    m_gameController->TileFinished();
    // Without a touch point the tile still counts as finished, but no height score is added.
    if (touchPos.has_value())
        m_gameController->IncreaseScore(touchPos->y);
    if (m_isLastNote)
        m_gameController->LastNoteCompleted();
    EventDispatcherExtension::PostEvent(this, VelourinEventID::TQ_IngamePressNote, EventParam(m_indexColumn));
}

// Restores only the press state; the sprites keep their pressed look until SetUp runs.
void NoteSimple::Reset() {
    isClickable = true;
    isFinish = false;
}

float NoteSimple::GetBottomPosition() const {
    return transform().position().y;
}

// Independent of the tile's length, so a long tile has its line at the same distance from the
// bottom as a short one.
float NoteSimple::GetTopHeightForPass() const {
    return GetBottomPosition() + GlimmersetGamePlay::DEFAULT_SIZE_TILE_Y * 0.5f;
}

void NoteSimple::DisplayNoteView(bool isEnable) {
    Show(m_objView, isEnable);
}

bool NoteSimple::IsViewShown() const {
    return m_objView != nullptr && m_objView->activeSelf();
}

bool NoteSimple::IsActivedShown() const {
    return noteActived != nullptr && noteActived->activeSelf();
}
