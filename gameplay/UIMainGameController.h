#pragma once

#include <array>
#include <string>

#include "framework/EventDispatcher.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Lifetime.h"
#include "platform/runtime/Routine.h"

namespace engine {
class GameObject;
class Graphic;
class Image;
class Text;
}  // namespace engine

class GlimmersetGamePlay;
class ScoreToImage;

/// The play scene's HUD: the song name and best score until the run starts, the running
/// score as digit images, a quality text per scored press, the progress slider, the run's
/// three stars and the song-completed effect. In an online battle it hides the slider and the
/// digits and opens the battle stage popup. The third star of a single-play run starts the
/// completion sequence, which ends the run 4 s later; so does a single-play run whose tiles are
/// all pressed when the third star can no longer come. The ad banner is hidden while it lives.
class UIMainGameController : public engine::Component {
public:
    /// Seconds from the third star to the completed effect, and from the effect to the end.
    static constexpr float COMPLETED_EFFECT_DELAY = 1.0f;
    static constexpr float COMPLETED_END_DELAY = 3.0f;
    static constexpr int STAR_COUNT = 3;

    // Scene-set.
    GlimmersetGamePlay* m_gameController = nullptr;
    engine::GameObject* m_statusBar = nullptr;
    engine::Text* m_txtSongName = nullptr;
    engine::Text* m_txtBestScore = nullptr;
    engine::Text* m_txtStart = nullptr;
    /// Quality texts for 3, 2 and 1 points, in that order.
    std::array<engine::GameObject*, 3> m_animTxtQualityCat{};
    /// The animation played on a quality text.
    std::string m_animTxtQualityCatName = "cau_khen";
    /// The progress slider (its object) and its fill (0..1).
    engine::GameObject* m_sliChallengeScore = nullptr;
    engine::Image* m_sliChallengeFill = nullptr;
    /// Per star: the empty star (disabled once earned) and the earned-star object.
    std::array<engine::Graphic*, STAR_COUNT> m_imgStarNormal{};
    std::array<engine::GameObject*, STAR_COUNT> m_objStarChallenge{};
    ScoreToImage* m_uiScoreChallenge = nullptr;
    engine::GameObject* m_vfxCompletedSong = nullptr;

    void SetUpStatusBar();
    void OffStatusBar(bool hasAnimation);
    void DisplayStart(const std::string& content);
    void OffTextStart();
    /// On every score change: the digits; with the points of a press, its quality text.
    void DisplayScore(const EventParam& sender);
    /// Shows only the quality text at `index` and plays its animation from the start.
    void DisplayQuality(int index);
    void DisplayGamePercent(const EventParam& sender);
    /// A star was earned (from the speed controller).
    void ProcessShowStar(bool forceShowStar);
    /// The end of a battle pass: the completed effect after 0.3 / speedRatio s.
    void DisplayCompletedSong(float speedRatio);
    /// Every tile of a single-play run is pressed and the third star can no longer come: the
    /// completion sequence as after a third star (effect 1 s later, the end 3 s after that).
    void DisplaySongCompleted();
    int CurrentCountStar() const;
    void DisplayEndlessMode(bool /*forceShow*/) {}
    void DisplaySongScore(bool /*enable*/) {}

    /// The slider's value now.
    float SliderValue() const;

    /// The completion sequence: after `delay`, the effect and a hand clap; then, outside a
    /// battle, 3 s later the end of the run.
    engine::Routine IEDisplayCompletedSong(float delay);

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    void PlayQualityAnimation(engine::GameObject* text);

    ListenerToken m_scoreListener;
    ListenerToken m_percentListener;
    engine::LifetimeToken m_gameControllerAlive;
};
