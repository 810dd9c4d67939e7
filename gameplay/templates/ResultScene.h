#pragma once

class TQ_ResultController;
class UIPopUpManager;

/// Template path of the free-song gift popup.
inline constexpr const char* FREE_SONG_POPUP_PATH = "Prefabs/UI_PopUp_FreeSong";

/// What the result scene builder made.
struct ResultSceneObjects {
    TQ_ResultController* controller = nullptr;
    UIPopUpManager* popups = nullptr;
};

/// Builds the result scene (build index 4): the song's name, the stars, the score, the perfect
/// count and the share of tiles pressed, the list of next songs with a next-song button, and
/// buttons to play again and to go home. Registers the song cell and the gift popup templates.
/// The controller runs the result sequence at its first frame.
ResultSceneObjects BuildResultScene();
