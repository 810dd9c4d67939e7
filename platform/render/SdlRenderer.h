#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Draws a frame with SDL2: the world (through a drawer hook), then every UI canvas in draw
/// order — flat or sprite images (PNG from the resources) and text (SDL2_ttf, DejaVu Sans).
/// Works on a window's renderer or offscreen on a software surface, with PNG screenshots.
class SdlRenderer {
public:
    /// Draws into an existing renderer (a window's); does not own it.
    explicit SdlRenderer(SDL_Renderer* target);
    /// A software renderer on a surface of the given size; also sets the screen size.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Clear colour of the frame.
    Color clearColor{0.07f, 0.06f, 0.13f, 1.0f};
    /// Draws world objects before the UI (set by the game's camera code).
    std::function<void(SdlRenderer&)> worldDrawer;

    void DrawFrame();
    /// Writes the last drawn frame as PNG; false (with a log line) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);
    /// The colour of a drawn pixel, screen coordinates with origin bottom-left.
    Color ReadPixel(int x, int y);

    // Primitives, in screen pixels with origin bottom-left.
    void FillRect(const Rect& rect, Color color);
    /// Draws a sprite resource over the rectangle; false when it cannot be loaded.
    bool DrawSprite(const std::string& sprite, const Rect& rect, Color tint, float fillAmount = 1.0f);
    void DrawText(const std::string& text, const Rect& rect, int pixelSize, Color color, TextAnchor alignment,
                  bool outline, Color outlineColor);

private:
    SdlRenderer(SDL_Renderer* target, SDL_Surface* ownedSurface);
    void DrawGraphic(const Graphic& graphic);
    void DrawGraphicUnclipped(const Graphic& graphic, const RectTransform& rectTransform);
    SDL_Texture* Texture(const std::string& sprite);
    TTF_Font* Font(int pixelSize);

    SDL_Renderer* m_renderer;
    SDL_Surface* m_surface = nullptr;  // offscreen target, owned
    std::map<std::string, SDL_Texture*> m_textures;
    std::map<int, TTF_Font*> m_fonts;

    /// Rendered lines of text and (software renderer only) sprites scaled to their size on
    /// screen, reused while they are drawn; an entry not drawn for a while is dropped once a
    /// cache has grown (score counters make a new line every frame).
    struct TextKey {
        std::string text;
        int pixelSize;
        uint32_t rgb;
        int outline;
        auto operator<=>(const TextKey&) const = default;
    };
    struct ScaledKey {
        std::string sprite;
        int width;
        int height;
        auto operator<=>(const ScaledKey&) const = default;
    };
    struct CachedTexture {
        SDL_Texture* texture;
        uint64_t lastFrame;
    };
    static constexpr size_t CACHE_SOFT_LIMIT = 256;
    static constexpr uint64_t CACHE_IDLE_FRAMES = 60;
    /// Larger sprites are scaled on each copy rather than cached.
    static constexpr int MAX_SCALED_SIDE = 4096;
    SDL_Surface* SpriteSurface(const std::string& sprite);
    SDL_Texture* ScaledTexture(const std::string& sprite, int width, int height);
    void TrimCaches();
    std::map<TextKey, CachedTexture> m_textCache;
    std::map<ScaledKey, CachedTexture> m_scaledSprites;
    std::map<std::string, SDL_Surface*> m_spriteSurfaces;
    bool m_isSoftware = false;
    uint64_t m_frame = 0;
    bool m_ttfReady = false;
};

/// The font the UI uses: DejaVu Sans from the system fonts (fonts-dejavu-core).
std::filesystem::path DefaultFontPath();

}  // namespace engine
