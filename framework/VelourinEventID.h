/*
 * Gives senders and listeners one shared spelling for each event, so a mistyped name fails to
 * compile instead of silently matching nothing. The constants are views of string literals, which
 * live for the whole program, so a view may be kept without copying its text.
 */
#pragma once

#include <string_view>

/// Named events of the bus: game facts. Each text equals its constant's name, except
/// UserUnlockASong.
struct VelourinEventID {
    static constexpr std::string_view User_ChangeName = "User_ChangeName";
    static constexpr std::string_view User_ChangeAvatar = "User_ChangeAvatar";
    static constexpr std::string_view User_ChangeFrame = "User_ChangeFrame";
    static constexpr std::string_view User_StarCollected = "User_StarCollected";
    static constexpr std::string_view UpdateSongPreview = "UpdateSongPreview";
    static constexpr std::string_view User_UnlockNewAvatarNFrame = "User_UnlockNewAvatarNFrame";
    static constexpr std::string_view On_Changed_HomeTheme = "On_Changed_HomeTheme";
    static constexpr std::string_view On_Changed_XMas_Candy = "On_Changed_XMas_Candy";
    static constexpr std::string_view On_ResetStates_ClawMachine = "On_ResetStates_ClawMachine";
    static constexpr std::string_view OnEventHasChanged = "OnEventHasChanged";
    // Here the text is not the constant's name: code that compares or logs the raw text sees
    // "user_unlock_song", so use the constant rather than retyping its name.
    static constexpr std::string_view UserUnlockASong = "user_unlock_song";
    static constexpr std::string_view TQ_LoadSongCompleted = "TQ_LoadSongCompleted";
    static constexpr std::string_view TQ_IngamePressNote = "TQ_IngamePressNote";
    static constexpr std::string_view TQ_HoldNote = "TQ_HoldNote";
    static constexpr std::string_view TQ_ExitNoteHold = "TQ_ExitNoteHold";
    static constexpr std::string_view TQ_OnIncreaseScore = "TQ_OnIncreaseScore";
    static constexpr std::string_view TQ_GameOver = "TQ_GameOver";
};
