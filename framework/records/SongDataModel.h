#pragma once

#include <string>
#include <vector>

#include "platform/runtime/EnumNames.h"
#include "platform/runtime/Record.h"

enum class SongDifficult : int32_t { Easy = 0, Medium = 1, Hard = 2, Extreme = 3 };

/// Genre labels of the home lists (there is no 3).
enum class SongLabel : int32_t { None = 0, KPop = 1, USUK = 2, JPop = 4, EDM = 5, Rock = 6 };

/// Search tags.
enum class SongTag : int32_t {
    None = 0, Vocals = 1, Instrumentals = 2, Hot = 3, New = 4, EDM = 5, Pop = 6, Rock = 7, HipHop = 8,
    Classical = 9, Dance = 10, Country = 11, RnB = 12, Folk = 13, Jazz = 14, Blue = 15, Latin = 16,
    NewRelease = 50, Christmas = 51, Halloween = 52, FNF = 53
};

/// How a song is unlocked.
enum class PriceType : int32_t { None = 0, Ads = 1, Coin = 2, VIP = 3, Free = 4, Level = 5, Gacha = 6, DailyReward = 7 };
ENGINE_ENUM_NAMES(PriceType, None, Ads, Coin, VIP, Free, Level, Gacha, DailyReward)

/// A song's price: its kind and value.
struct ItemPrice {
    PriceType Type = PriceType::None;
    int Value = 0;

    ItemPrice() = default;
    ItemPrice(PriceType type, int value) : Type(type), Value(value) {}
    bool IsType(PriceType type) const { return Type == type; }
};
ENGINE_RECORD(ItemPrice, Type, Value)

/// One song of the catalogue.
struct SongDataModel {
    SongDifficult Difficult = SongDifficult::Easy;
    std::vector<SongLabel> SongLabels;
    int ID = 0;
    std::string Name;
    /// File stem of the song's chart and audio.
    std::string SongNameDownload;
    std::string Author;
    ItemPrice Price;
    std::vector<SongTag> Tags;
    /// Custom cover index, 0 for none.
    int BackgroundID = 0;
    /// The song's files ship with the app.
    bool IsLocal = false;
    /// In-game theme of the song, -1 for none.
    int ThemesID = -1;
};
ENGINE_RECORD(SongDataModel, Difficult, SongLabels, ID, Name, SongNameDownload, Author, Price, Tags, BackgroundID,
              IsLocal, ThemesID)
