#pragma once

#include <optional>
#include <string_view>

#include "gameplay/EffectHit.h"
#include "gameplay/INoteTile.h"
#include "framework/records/TileData.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/GameObject.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Physics2D.h"

class GlimmersetGamePlay;

/// A tap tile. Its position is the middle of its bottom edge and it extends upward by
/// `heightInUnit`. It accepts one press, which scores by the finger's height and reports to
/// the play controller; it never moves itself.
class NoteSimple : public engine::Component, public INoteTile {
public:
    static constexpr std::string_view EFFECT_MUSICNOTES = "Effect_Musicnotes";

    /// Builds a tile object named `name` with this component (or a subclass), its view parts
    /// and its collider on the tile layer.
    template <class T>
    static engine::GameObject* BuildTemplate(std::string_view name, engine::Transform* parent);

    /// Places the tile in `column` at local height spawnPos.y with `height` seconds of length.
    virtual void SetUp(GlimmersetGamePlay* gameController, const TileData& data, engine::Vector3 spawnPos,
                       int column, float height);
    void SetUpNote(bool isFirstNote, bool isLastNote);

    void OnPress(TouchCover* touch, std::optional<engine::Vector3> touchPos) override;
    void OnKeepTouch() override {}
    void OnReleaseTouch() override {}
    void Reset() override;

    bool IsClickable() const { return isClickable; }
    bool GetFinish() const { return isFinish; }
    int GetTypeNote() const { return m_tileData.type; }
    void SetTypeNote(int type) { m_tileData.type = type; }

    /// World y of the bottom edge.
    float GetBottomPosition() const;
    float GetTopPosition() const { return GetBottomPosition() + heightInUnit; }
    /// The recycling line: one unit above the top.
    float GetTopHeightForReset() const { return GetTopPosition() + 1.0f; }
    /// The miss line: half a standard tile above the bottom.
    float GetTopHeightForPass() const;

    void DisplayNoteView(bool isEnable);

    const TileData& Data() const { return m_tileData; }
    float HeightInUnit() const { return heightInUnit; }
    int Column() const { return m_indexColumn; }
    bool IsFirstNote() const { return m_isFirstNote; }
    bool IsLastNote() const { return m_isLastNote; }
    bool IsViewShown() const;
    bool IsActivedShown() const;
    engine::BoxCollider2D* Collider() const { return myCollider; }

    EffectHit effectHit = EffectHit::None;

protected:
    void Awake() override;
    /// Shows or hides a view part (null parts are skipped).
    static void Show(engine::GameObject* part, bool shown);

    GlimmersetGamePlay* m_gameController = nullptr;
    engine::GameObject* m_objView = nullptr;
    engine::GameObject* noteNormal = nullptr;
    engine::GameObject* noteActived = nullptr;
    engine::BoxCollider2D* myCollider = nullptr;
    bool isClickable = true;
    bool isFinish = false;
    TileData m_tileData;
    float height = 0.0f;
    int m_indexColumn = 0;
    float heightInUnit = 0.0f;
    bool m_isFirstNote = true;
    bool m_isLastNote = false;
};

template <class T>
engine::GameObject* NoteSimple::BuildTemplate(std::string_view name, engine::Transform* parent) {
    engine::GameObject* object = engine::GameObject::Create(std::string(name), parent);
    object->layer = 8;
    object->AddComponent<engine::BoxCollider2D>();
    object->AddComponent<T>();
    return object;
}
