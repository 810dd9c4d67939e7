#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Screen.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Texture;
struct SDL_Rect;
typedef struct _TTF_Font TTF_Font;

namespace engine {

/// Draws a frame with SDL2: the world (through a drawer hook), then every UI canvas in draw
/// order — flat or sprite images (PNG from the resources) and text (SDL2_ttf, DejaVu Sans).
/// Works on a window's renderer or offscreen on a software surface, with PNG screenshots.
///
/// The game view (engine::Screen) is drawn boxed in the middle of the target, whatever the
/// target's size: black bars fill the rest. The target's size is read at every frame, so a
/// window resized at any moment is boxed anew from the next frame on.
///
/// Opaque colours and sprites without transparency are copied without blending; the clear
/// colour is laid only where the frame's first opaque full-width fills leave rows uncovered;
/// sprites are kept in the pixel layout of the target.
class SdlRenderer {
public:
    /// Draws into an existing renderer (a window's); does not own it.
    explicit SdlRenderer(SDL_Renderer* target);
    /// A software renderer on a surface of the given size; also sets the screen's target size.
    static std::unique_ptr<SdlRenderer> CreateOffscreen(int width, int height);
    ~SdlRenderer();
    SdlRenderer(const SdlRenderer&) = delete;
    SdlRenderer& operator=(const SdlRenderer&) = delete;

    /// Gives an offscreen renderer a target of a new size (as a window resize would); the
    /// next frame is boxed for it. False for a window's renderer or when no surface can be made.
    bool ResizeOffscreen(int width, int height);

    /// Clear colour of the frame.
    Color clearColor{0.07f, 0.06f, 0.13f, 1.0f};
    /// Colour of the bars beside or above and below the view.
    Color barColor = Color::Black();
    /// Draws world objects before the UI (set by the game's camera code).
    std::function<void(SdlRenderer&)> worldDrawer;

    void DrawFrame();
    /// Writes the last drawn frame, bars included, as PNG; false (with a log line) on failure.
    bool SaveScreenshot(const std::filesystem::path& file);
    /// The colour of a drawn pixel, view coordinates with origin bottom-left.
    Color ReadPixel(int x, int y);
    /// The colour of a pixel of the whole target, origin top-left (as in a screenshot).
    Color ReadTargetPixel(int x, int y);
    /// The target's size in pixels.
    std::pair<int, int> TargetSize() const;

    // Primitives, in view pixels with origin bottom-left.
    void FillRect(const Rect& rect, Color color);
    /// Draws a sprite resource over the rectangle; false when it cannot be loaded.
    bool DrawSprite(const std::string& sprite, const Rect& rect, Color tint, float fillAmount = 1.0f);
    void DrawText(const std::string& text, const Rect& rect, int pixelSize, Color color, TextAnchor alignment,
                  bool outline, Color outlineColor, TextOverflow overflow = TextOverflow::Overflow,
                  int minPixelSize = 0);

    /// A line of text as it is drawn in `maxWidth` pixels: the text itself when it fits, else
    /// cut with an ellipsis or (Shrink) at a smaller size, never below `minPixelSize`
    /// (0: half the size). With no font the text is returned as it is.
    struct FittedText {
        std::string text;
        int pixelSize = 0;
        bool operator==(const FittedText&) const = default;
    };
    FittedText FitText(const std::string& text, int pixelSize, int maxWidth, TextOverflow overflow,
                       int minPixelSize = 0, int outlinePx = 0);
    /// Width in pixels of a line at a size; -1 with no font.
    int MeasureText(const std::string& text, int pixelSize);
    /// `text` broken into lines at spaces and "\n" so that each fits `maxWidth` pixels (a
    /// word wider than that stands on a line of its own).
    std::vector<std::string> WrapText(const std::string& text, int pixelSize, int maxWidth);

private:
    SdlRenderer(SDL_Renderer* target, SDL_Surface* ownedSurface);
    void Setup();
    void ReleaseTextures();
    void SyncTarget();
    void DrawBars();
    void DrawGraphic(const Graphic& graphic);
    /// One line of text placed in `box` (SDL pixels, top-left origin) by `alignment`.
    void DrawLine(const std::string& line, int size, const SDL_Rect& box, Color color, TextAnchor alignment,
                  bool outline, Color outlineColor);
    void DrawGraphicUnclipped(const Graphic& graphic, const RectTransform& rectTransform);
    SDL_Texture* Texture(const std::string& sprite);
    TTF_Font* Font(int pixelSize);
    void SetClip(const Rect* area);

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
    struct FitKey {
        std::string text;
        int pixelSize;
        int maxWidth;
        int overflow;
        int minPixelSize;
        int outline;
        auto operator<=>(const FitKey&) const = default;
    };
    struct CachedTexture {
        SDL_Texture* texture;
        uint64_t lastFrame;
    };
    struct CachedFit {
        FittedText fit;
        uint64_t lastFrame;
    };
    struct SpriteSource {
        SDL_Surface* surface = nullptr;
        bool opaque = false;  // every pixel fully opaque
    };
    static constexpr size_t CACHE_SOFT_LIMIT = 256;
    static constexpr uint64_t CACHE_IDLE_FRAMES = 60;
    /// Larger sprites are scaled on each copy rather than cached.
    static constexpr int MAX_SCALED_SIDE = 4096;
    const SpriteSource& Sprite(const std::string& sprite);
    SDL_Texture* ScaledTexture(const std::string& sprite, int width, int height);
    void TrimCaches();
    std::map<TextKey, CachedTexture> m_textCache;
    std::map<ScaledKey, CachedTexture> m_scaledSprites;
    std::map<std::string, SpriteSource> m_sprites;
    std::map<FitKey, CachedFit> m_fits;
    uint32_t m_textureFormat = 0;
    bool m_isSoftware = false;
    uint64_t m_frame = 0;
    bool m_ttfReady = false;

    // The frame being drawn: the view on the target, the clip in force, and the rows (of the
    // view, top-down) that the opaque full-width fills at the start of the frame have covered.
    int m_targetWidth = 0;
    int m_targetHeight = 0;
    PixelBox m_box;
    bool m_clipped = false;
    int m_clipX0 = 0, m_clipX1 = 0, m_clipY0 = 0, m_clipY1 = 0;
    bool m_covering = false;
    std::vector<std::pair<int, int>> m_covered;
    /// Before a primitive: a fill of rows x0..x1 × y0..y1 (view pixels, top-down) that is
    /// opaque extends the cover while the frame is still being covered; anything else first
    /// lays the clear colour on the rows not covered yet.
    void BeforeDraw(bool opaque, int x0, int y0, int x1, int y1);
    void FinishCover();
};

/// The font the UI uses: DejaVu Sans from the system fonts (fonts-dejavu-core).
std::filesystem::path DefaultFontPath();

}  // namespace engine
