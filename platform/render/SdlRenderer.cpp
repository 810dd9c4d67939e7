/*
 * Draws a frame through an SDL renderer: bars around the view, then the world, then the UI
 * graphics. DrawFrame drives it and calls SyncTarget first, because the later steps use the sizes
 * stored there. Fills, sprites and text pass through BeforeDraw, which puts off painting the clear
 * colour so that rows hidden by opaque full-width draws are not painted twice. Sprites are loaded
 * as surfaces that outlast a change of renderer, while textures belong to one renderer. Scaled
 * copies, text textures and fitted texts note the frame of their last use, so idle ones can be
 * dropped.
 */
#include "platform/render/SdlRenderer.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/runtime/GameObject.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Resources.h"
#include "platform/runtime/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UIEventSystem.h"

namespace engine {
namespace {

constexpr const char* TAG = "[Render]";

// The cast drops the fraction, so 0.5 is added to round: 0.5 gives 128, and 1.2 is clamped and
// gives 255.
Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Screen rectangle (origin bottom-left) to SDL's (origin top-left), in whole pixels.
SDL_Rect ToSdl(const Rect& r) {
    int h = Screen::height();
    // Edges are rounded, not sizes, so rectangles sharing an edge meet without gap or overlap: x
    // 0.4 with width 10.2 ends at pixel 11, where a neighbour at 10.6 starts. With height 1080, y
    // 0 to 100 becomes 980 to 1080.
    int x0 = static_cast<int>(std::lround(r.x));
    int x1 = static_cast<int>(std::lround(r.xMax()));
    int y0 = static_cast<int>(std::lround(static_cast<float>(h) - r.yMax()));
    int y1 = static_cast<int>(std::lround(static_cast<float>(h) - r.y));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

std::filesystem::path DefaultFontPath() {
    for (const char* candidate :
         {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
          "/usr/share/fonts/dejavu/DejaVuSans.ttf"}) {
        if (std::filesystem::exists(candidate))
            return candidate;
    }
    return {};
}

SdlRenderer::SdlRenderer(SDL_Renderer* target) : SdlRenderer(target, nullptr) {}

// A non-null ownedSurface means this object owns both the surface and the renderer drawing into
// it. With null the renderer is borrowed and the destructor leaves it alone.
SdlRenderer::SdlRenderer(SDL_Renderer* target, SDL_Surface* ownedSurface)
    : m_renderer(target), m_surface(ownedSurface) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Warning(TAG, std::string("text is off: ") + TTF_GetError());
    }
    m_ttfReady = TTF_WasInit() != 0;
    Setup();
}

void SdlRenderer::Setup() {
    SDL_RendererInfo info{};
    m_isSoftware = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    // Sprites are kept in the target's layout (with alpha), so copies need no conversion.
    Uint32 target = SDL_PIXELFORMAT_UNKNOWN;
    if (m_surface != nullptr) {
        target = m_surface->format->format;
    } else if (SDL_Window* window = SDL_RenderGetWindow(m_renderer)) {
        target = SDL_GetWindowPixelFormat(window);
    }
    m_textureFormat = target == SDL_PIXELFORMAT_ABGR8888 || target == SDL_PIXELFORMAT_BGR888
                          ? SDL_PIXELFORMAT_ABGR8888
                          : SDL_PIXELFORMAT_ARGB8888;
    // Makes the next SyncTarget see a change and pass the size to Screen.
    m_targetWidth = m_targetHeight = 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (surface == nullptr) {
        Log::Error(TAG, std::string("cannot make an offscreen surface: ") + SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (renderer == nullptr) {
        Log::Error(TAG, std::string("cannot make a software renderer: ") + SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    Screen::SetTargetSize(width, height);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

// Builds the new surface and renderer before touching the old ones, so a failure returns false
// with the old target still usable. Sprite surfaces, fonts and fitted texts do not depend on the
// renderer and are kept.
bool SdlRenderer::ResizeOffscreen(int width, int height) {
    if (m_surface == nullptr)
        return false;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* renderer = surface != nullptr ? SDL_CreateSoftwareRenderer(surface) : nullptr;
    if (renderer == nullptr) {
        Log::Error(TAG, std::string("cannot resize the offscreen surface: ") + SDL_GetError());
        if (surface != nullptr)
            SDL_FreeSurface(surface);
        return false;
    }
    // Textures belong to the renderer they were made on.
    ReleaseTextures();
    SDL_DestroyRenderer(m_renderer);
    SDL_FreeSurface(m_surface);
    m_renderer = renderer;
    m_surface = surface;
    Setup();
    Screen::SetTargetSize(width, height);
    return true;
}

// Must run while the renderer is alive, because destroying a renderer also destroys its textures
// and leaves the cached pointers dangling. A borrowed renderer must therefore outlive this object.
void SdlRenderer::ReleaseTextures() {
    for (auto& [path, texture] : m_textures) {
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
    }
    m_textures.clear();
    for (auto& [key, cached] : m_textCache)
        SDL_DestroyTexture(cached.texture);
    m_textCache.clear();
    for (auto& [key, cached] : m_scaledSprites)
        SDL_DestroyTexture(cached.texture);
    m_scaledSprites.clear();
}

SdlRenderer::~SdlRenderer() {
    ReleaseTextures();
    for (auto& [path, source] : m_sprites) {
        if (source.surface != nullptr)
            SDL_FreeSurface(source.surface);
    }
    for (auto& [size, font] : m_fonts) {
        if (font != nullptr)
            TTF_CloseFont(font);
    }
    if (m_surface != nullptr) {
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
}

std::pair<int, int> SdlRenderer::TargetSize() const {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    return {w, h};
}

void SdlRenderer::SyncTarget() {
    const auto [w, h] = TargetSize();
    if (w != m_targetWidth || h != m_targetHeight) {
        m_targetWidth = w;
        m_targetHeight = h;
        Screen::SetTargetSize(w, h);
    }
    m_box = Screen::viewBox();
}

// Leaves the viewport set to the view, so later coordinates are relative to its corner. For a 1000
// by 800 target and a view 1000 by 600 at y 100, the top and bottom bars are 100 high and the side
// bars, 0 wide, are skipped.
void SdlRenderer::DrawBars() {
    SDL_RenderSetViewport(m_renderer, nullptr);
    const int tw = m_targetWidth, th = m_targetHeight;
    const PixelBox& b = m_box;
    const SDL_Rect bars[4] = {
        {0, 0, tw, b.y},
        {0, b.y + b.height, tw, th - b.y - b.height},
        {0, b.y, b.x, b.height},
        {b.x + b.width, b.y, tw - b.x - b.width, b.height},
    };
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Byte(barColor.r), Byte(barColor.g), Byte(barColor.b), 255);
    for (const SDL_Rect& bar : bars) {
        if (bar.w > 0 && bar.h > 0)
            SDL_RenderFillRect(m_renderer, &bar);
    }
    const SDL_Rect view{b.x, b.y, b.width, b.height};
    SDL_RenderSetViewport(m_renderer, &view);
}

void SdlRenderer::DrawFrame() {
    SyncTarget();
    // Drawing only reads the layout.
    RectTransform::ReadOnlyLayout drawing;
    DrawBars();
    // From here until something needs the background, BeforeDraw only notes the rows hidden by
    // opaque draws. Drawing sent to SDL without BeforeDraw in this phase could be painted over
    // when the gaps are filled.
    m_covering = true;
    m_covered.clear();
    if (worldDrawer)
        worldDrawer(*this);
    for (Graphic* g : UIEventSystem::CollectDrawOrder())
        DrawGraphic(*g);
    FinishCover();
    // Runs before the counter moves on, so entries used in this frame have an age of 0.
    TrimCaches();
    ++m_frame;
}

// Must be called before the draw, with its bounds in view pixels and x1, y1 exclusive, and before
// the draw colour and blend mode are set, since FinishCover changes both.
void SdlRenderer::BeforeDraw(bool opaque, int x0, int y0, int x1, int y1) {
    if (!m_covering)
        return;
    if (m_clipped) {
        // Only the part inside the clip reaches the screen, so a full-width draw behind a narrow
        // clip does not count as covering its rows.
        x0 = std::max(x0, m_clipX0);
        y0 = std::max(y0, m_clipY0);
        x1 = std::min(x1, m_clipX1);
        y1 = std::min(y1, m_clipY1);
    }
    y0 = std::max(y0, 0);
    y1 = std::min(y1, m_box.height);
    if (x1 <= x0 || y1 <= y0 || x1 <= 0 || x0 >= m_box.width)
        return;  // draws nothing on the view
    // The list holds whole rows, so only full-width opaque draws qualify. In a view 1920 by 1080,
    // a background over rows 0 to 300 is noted; a small button drawn next ends the covering and
    // has rows 300 to 1080 painted first.
    if (opaque && x0 <= 0 && x1 >= m_box.width) {
        m_covered.emplace_back(y0, y1);
        return;
    }
    FinishCover();
}

// Paints the clear colour on the rows no opaque draw has hidden, once per frame. The noted strips
// are already on the target, so only the gaps between them may be filled.
void SdlRenderer::FinishCover() {
    if (!m_covering)
        return;
    m_covering = false;
    // Sorted by top row, the strips are swept once, with row as the first row not yet covered.
    // With (0,300), (200,500) and (700,1080) in a height of 1080, the one gap is 500 to 700.
    std::sort(m_covered.begin(), m_covered.end());
    std::vector<SDL_Rect> gaps;
    int row = 0;
    for (const auto& [y0, y1] : m_covered) {
        if (y0 > row)
            gaps.push_back({0, row, m_box.width, y0 - row});
        row = std::max(row, y1);
    }
    if (row < m_box.height)
        gaps.push_back({0, row, m_box.width, m_box.height - row});
    if (gaps.empty())
        return;
    // The gaps span the whole view, so the clip is lifted for the fill and then put back for the
    // draw that is waiting.
    if (m_clipped)
        SDL_RenderSetClipRect(m_renderer, nullptr);
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m_renderer, Byte(clearColor.r), Byte(clearColor.g), Byte(clearColor.b), 255);
    SDL_RenderFillRects(m_renderer, gaps.data(), static_cast<int>(gaps.size()));
    if (m_clipped) {
        const SDL_Rect clip{m_clipX0, m_clipY0, m_clipX1 - m_clipX0, m_clipY1 - m_clipY0};
        SDL_RenderSetClipRect(m_renderer, &clip);
    }
}

void SdlRenderer::SetClip(const Rect* area) {
    if (area == nullptr) {
        m_clipped = false;
        SDL_RenderSetClipRect(m_renderer, nullptr);
        return;
    }
    const SDL_Rect clip = ToSdl(*area);
    m_clipped = true;
    m_clipX0 = clip.x;
    m_clipY0 = clip.y;
    m_clipX1 = clip.x + clip.w;
    m_clipY1 = clip.y + clip.h;
    SDL_RenderSetClipRect(m_renderer, &clip);
}

// A graphic is skipped when MaskedArea returns false. The clip is set around this one graphic
// only, so it does not carry over to the next.
void SdlRenderer::DrawGraphic(const Graphic& graphic) {
    const auto* rt = graphic.GetComponent<RectTransform>();
    if (rt == nullptr)
        return;
    Rect area;
    bool clipped = false;
    if (!UIEventSystem::MaskedArea(graphic, area, clipped))
        return;
    if (clipped)
        SetClip(&area);
    DrawGraphicUnclipped(graphic, *rt);
    if (clipped)
        SetClip(nullptr);
}

void SdlRenderer::DrawGraphicUnclipped(const Graphic& graphic, const RectTransform& rectTransform) {
    const RectTransform* rt = &rectTransform;
    Rect r = rt->ScreenRect();
    Color c = graphic.color;
    c.a = graphic.EffectiveAlpha();
    if (c.a <= 0.0f)
        return;
    if (const auto* image = dynamic_cast<const Image*>(&graphic)) {
        float fill = image->filled ? std::clamp(image->fillAmount, 0.0f, 1.0f) : 1.0f;
        // DrawSprite returns false only when no texture could be had; the image is then a plain
        // rectangle in its colour, as with an empty sprite name.
        if (!image->sprite.empty() && DrawSprite(image->sprite, r, c, fill))
            return;
        Rect filledRect = r;
        filledRect.width *= fill;
        FillRect(filledRect, c);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        Canvas* canvas = Canvas::Of(&graphic);
        float k = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
        auto pixels = [k](int size) {
            return std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * k)));
        };
        Color oc = text->outlineColor;
        // The ratio passes on to the outline the change between the text's own alpha and its
        // effective one: 0.8 and 0.4 halve the outline's alpha. The lower bound avoids a division
        // by zero.
        oc.a *= c.a / std::max(0.001f, graphic.color.a);
        // A minFontSize of 0 must stay 0, which FitText reads as half the font size; pixels would
        // raise it to 1.
        DrawText(text->text, r, pixels(text->fontSize), c, text->alignment, text->outline, oc, text->overflow,
                 text->minFontSize > 0 ? pixels(text->minFontSize) : 0);
    }
}

// A colour whose alpha rounds to 0 returns before BeforeDraw, so an invisible rectangle does not
// end the covering.
void SdlRenderer::FillRect(const Rect& rect, Color color) {
    const Uint8 alpha = Byte(color.a);
    if (alpha == 0)
        return;
    SDL_Rect r = ToSdl(rect);
    BeforeDraw(alpha == 255, r.x, r.y, r.x + r.w, r.y + r.h);
    SDL_SetRenderDrawBlendMode(m_renderer, alpha == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(m_renderer, Byte(color.r), Byte(color.g), Byte(color.b), alpha);
    SDL_RenderFillRect(m_renderer, &r);
}

// A failure is cached as null too, so it is not tried again until ReleaseTextures clears the map.
SDL_Texture* SdlRenderer::Texture(const std::string& sprite) {
    auto it = m_textures.find(sprite);
    if (it != m_textures.end())
        return it->second;
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = Sprite(sprite).surface)
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    m_textures[sprite] = texture;
    return texture;
}

namespace {

// Decides whether a sprite may be drawn without blending. A format without an alpha mask counts as
// opaque; one with alpha but not 4 bytes per pixel is reported as not opaque, which costs only the
// blend.
bool FullyOpaque(const SDL_Surface* surface) {
    const Uint32 amask = surface->format->Amask;
    if (amask == 0)
        return true;
    if (surface->format->BytesPerPixel != 4)
        return false;
    for (int y = 0; y < surface->h; ++y) {
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) +
                                                          static_cast<ptrdiff_t>(y) * surface->pitch);
        for (int x = 0; x < surface->w; ++x) {
            if ((row[x] & amask) != amask)
                return false;
        }
    }
    return true;
}

}  // namespace

// Loads a sprite once per name. A failure is stored with a null surface, so its warning is logged
// once.
const SdlRenderer::SpriteSource& SdlRenderer::Sprite(const std::string& sprite) {
    auto it = m_sprites.find(sprite);
    if (it != m_sprites.end())
        return it->second;
    SpriteSource source;
    std::optional<std::filesystem::path> file = Resources::Resolve(sprite, {".png"});
    if (file) {
        if (SDL_Surface* loaded = IMG_Load(file->c_str())) {
            // One pixel format for every sprite, the target's: copies and scaled copies need
            // no conversion.
            source.surface = SDL_ConvertSurfaceFormat(loaded, m_textureFormat, 0);
            SDL_FreeSurface(loaded);
        }
    }
    if (source.surface == nullptr)
        Log::Warning(TAG, "cannot load sprite '" + sprite + "'");
    else
        source.opaque = FullyOpaque(source.surface);
    return m_sprites.emplace(sprite, source).first->second;
}

// Keeps one copy per sprite and pixel size. Failures return null and are not cached, so DrawSprite
// falls back to the full-size texture and tries again at the next draw.
SDL_Texture* SdlRenderer::ScaledTexture(const std::string& sprite, int width, int height) {
    ScaledKey key{sprite, width, height};
    auto it = m_scaledSprites.find(key);
    if (it == m_scaledSprites.end()) {
        SDL_Surface* source = Sprite(sprite).surface;
        if (source == nullptr)
            return nullptr;
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, source->format->format);
        if (scaled == nullptr)
            return nullptr;
        // With blending on, the SDL_BlitScaled fallback would mix the sprite with the empty
        // surface instead of copying its alpha.
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, width, height};
        const bool ok = SDL_SoftStretchLinear(source, nullptr, scaled, &to) == 0 ||
                        SDL_BlitScaled(source, nullptr, scaled, &to) == 0;
        SDL_Texture* texture = ok ? SDL_CreateTextureFromSurface(m_renderer, scaled) : nullptr;
        SDL_FreeSurface(scaled);
        if (texture == nullptr)
            return nullptr;
        it = m_scaledSprites.emplace(std::move(key), CachedTexture{texture, m_frame}).first;
    }
    it->second.lastFrame = m_frame;
    return it->second.texture;
}

// Shows the left part of the sprite, cut and not squeezed: a quarter fill of a copy 200 pixels
// wide takes its first 50 pixels to a target 50 wide.
bool SdlRenderer::DrawSprite(const std::string& sprite, const Rect& rect, Color tint, float fillAmount) {
    Rect dest = rect;
    dest.width *= fillAmount;
    SDL_Rect dst = ToSdl(dest);
    // The software renderer scales on every copy, which costs far more than the blend: it
    // draws from a copy made once at the size on screen. Hardware renderers scale for free.
    SDL_Texture* texture = nullptr;
    // The copy is made at the full size, not the filled one, so a bar whose fill changes keeps
    // using the same copy.
    const SDL_Rect whole = ToSdl(rect);
    if (m_isSoftware && whole.w > 0 && whole.h > 0 && whole.w <= MAX_SCALED_SIDE &&
        whole.h <= MAX_SCALED_SIDE)
        texture = ScaledTexture(sprite, whole.w, whole.h);
    if (texture == nullptr)
        texture = Texture(sprite);
    if (texture == nullptr)
        return false;
    const Uint8 alpha = Byte(tint.a);
    if (alpha == 0)
        return true;
    const bool opaque = alpha == 255 && Sprite(sprite).opaque;
    BeforeDraw(opaque, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, static_cast<int>(std::lround(static_cast<float>(tw) * fillAmount)), th};
    // The texture is shared by other draws of this sprite, so blend mode, colour and alpha are set
    // each time.
    SDL_SetTextureBlendMode(texture, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, alpha);
    SDL_RenderCopy(m_renderer, texture, &src, &dst);
    return true;
}

// Keeps one open font per pixel size, and a null for a size that failed, so the warning is logged
// once per size.
TTF_Font* SdlRenderer::Font(int pixelSize) {
    if (!m_ttfReady)
        return nullptr;
    auto it = m_fonts.find(pixelSize);
    if (it != m_fonts.end())
        return it->second;
    TTF_Font* font = nullptr;
    std::filesystem::path path = DefaultFontPath();
    if (!path.empty())
        font = TTF_OpenFont(path.c_str(), pixelSize);
    if (font == nullptr)
        Log::Warning(TAG, "cannot open the UI font " + path.string());
    m_fonts[pixelSize] = font;
    return font;
}

// Returns -1 when there is no font or measuring fails, which callers must tell apart from a width
// of 0. The outline is not included, as DrawLine sets the font's outline back to 0.
int SdlRenderer::MeasureText(const std::string& text, int pixelSize) {
    TTF_Font* font = Font(pixelSize);
    if (font == nullptr)
        return -1;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(font, text.c_str(), &w, &h) != 0)
        return -1;
    return w;
}

namespace {

constexpr const char* ELLIPSIS = "\u2026";

// Size 48 gives 3, and size 12 still gives 1.
int OutlinePixels(int pixelSize) {
    return std::max(1, pixelSize / 16);
}

// The text up to `end`, without the spaces and separators that would stand before the
// ellipsis ("Twinkle, Twinkle," → "Twinkle, Twinkle").
std::string CutBefore(const std::string& text, size_t end) {
    std::string cut = text.substr(0, end);
    // These are single ASCII bytes, which do not occur inside a longer UTF-8 character, so
    // removing them leaves the text well formed.
    while (!cut.empty() && std::string_view(" \t,;:-").find(cut.back()) != std::string_view::npos)
        cut.pop_back();
    return cut + ELLIPSIS;
}

}  // namespace

// Finds the text and size to draw within maxWidth. Shrink lowers the size first; a line still too
// wide is cut and given an ellipsis. Results are cached because finding them can take many
// measurements. pixelSize must be at least 1.
SdlRenderer::FittedText SdlRenderer::FitText(const std::string& text, int pixelSize, int maxWidth,
                                             TextOverflow overflow, int minPixelSize, int outlinePx) {
    FittedText fitted{text, pixelSize};
    if (overflow == TextOverflow::Overflow || text.empty() || maxWidth <= 0)
        return fitted;
    FitKey key{text, pixelSize, maxWidth, static_cast<int>(overflow), minPixelSize, outlinePx};
    auto cached = m_fits.find(key);
    if (cached != m_fits.end()) {
        cached->second.lastFrame = m_frame;
        return cached->second.fit;
    }
    // The outline takes room on both sides: width 200 with an outline of 2 leaves 196.
    const int room = maxWidth - 2 * outlinePx;
    auto fits = [&](const std::string& line, int size) {
        const int w = MeasureText(line, size);
        return w >= 0 && w <= room;
    };
    const int full = MeasureText(text, pixelSize);
    if (full >= 0 && full > room) {
        if (overflow == TextOverflow::Shrink) {
            // Without a minimum the limit is half the size, but at least 1: size 40 may go down to
            // 20.
            const int smallest = std::clamp(minPixelSize > 0 ? minPixelSize : pixelSize / 2, 1, pixelSize);
            // Width grows about linearly with the size: start from the proportional guess.
            int size =
                std::clamp(static_cast<int>(static_cast<long long>(pixelSize) * std::max(room, 0) / full),
                           smallest, pixelSize);
            // The size only goes down from the guess. Size 40, width 300 and room 200 start at 26,
            // and the loop steps down while the line is still too wide, stopping at smallest.
            while (size > smallest && !fits(text, size))
                --size;
            fitted.pixelSize = size;
        }
        if (!fits(text, fitted.pixelSize)) {
            // The longest start, cut at a character, that fits with the ellipsis.
            std::vector<size_t> cuts;
            for (size_t i = 1; i < text.size(); ++i) {
                // Bytes of the form 10xxxxxx continue a UTF-8 character, and a cut before one
                // would split it. For the bytes C3 A9 61, an accented e and an a, only index 2 is
                // a cut.
                if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80)
                    cuts.push_back(i);
            }
            size_t lo = 0, hi = cuts.size();  // cuts[0..lo) fit
            // Halving the range measures a few candidates instead of one per character. It takes a
            // longer start to be at least as wide as a shorter one.
            while (lo < hi) {
                const size_t mid = (lo + hi) / 2;
                if (fits(CutBefore(text, cuts[mid]), fitted.pixelSize))
                    lo = mid + 1;
                else
                    hi = mid;
            }
            // With lo at 0 not even one character fits beside the ellipsis, so the ellipsis stands
            // alone, or the text becomes empty and DrawLine draws nothing.
            if (lo > 0)
                fitted.text = CutBefore(text, cuts[lo - 1]);
            else
                fitted.text = fits(ELLIPSIS, fitted.pixelSize) ? ELLIPSIS : "";
        }
    }
    m_fits.emplace(std::move(key), CachedFit{fitted, m_frame});
    return fitted;
}

// Adds words to a line while the joined text measures within maxWidth, so runs of spaces shrink to
// one. A word too wide by itself gets its own line, which DrawText shortens afterwards.
std::vector<std::string> SdlRenderer::WrapText(const std::string& text, int pixelSize, int maxWidth) {
    std::vector<std::string> lines;
    std::string line;
    auto flush = [&] {
        lines.push_back(line);
        line.clear();
    };
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(" \n", start);
        const std::string word =
            text.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!word.empty()) {
            const std::string joined = line.empty() ? word : line + " " + word;
            const int w = MeasureText(joined, pixelSize);
            if (line.empty() || (w >= 0 && w <= maxWidth))
                line = joined;
            else {
                flush();
                line = word;
            }
        }
        if (end == std::string::npos)
            break;
        // A newline ends the line even when it is empty, so two in a row leave a blank line.
        if (text[end] == '\n')
            flush();
        start = end + 1;
    }
    // A newline after the last word adds no blank line, and a text without words still gives at
    // least one line, which DrawText relies on when it calls back().
    if (!line.empty() || lines.empty())
        flush();
    return lines;
}

void SdlRenderer::DrawText(const std::string& text, const Rect& rect, int pixelSize, Color color,
                           TextAnchor alignment, bool outline, Color outlineColor, TextOverflow overflow,
                           int minPixelSize) {
    if (text.empty())
        return;
    const SDL_Rect box = ToSdl(rect);
    const int outlinePx = outline ? OutlinePixels(pixelSize) : 0;
    if (overflow == TextOverflow::Wrap) {
        TTF_Font* font = Font(pixelSize);
        if (font == nullptr)
            return;
        std::vector<std::string> lines = WrapText(text, pixelSize, box.w - 2 * outlinePx);
        const int skip = std::max(1, TTF_FontLineSkip(font));
        // Whole rows that fit, at least one: height 50 with a skip of 20 gives 2.
        const size_t room = static_cast<size_t>(std::max(1, box.h / skip));
        if (lines.size() > room) {
            lines.resize(room);
            lines.back() += " \u2026";  // shortened to fit below when needed
        }
        const int count = static_cast<int>(lines.size());
        // The alignment value is read as a 3 by 3 grid, row by row from the top. In the middle
        // row, 3 lines of 20 in a box 100 high start 20 below its top.
        const int row = static_cast<int>(alignment) / 3;
        const int top = row == 0   ? box.y
                        : row == 1 ? box.y + (box.h - count * skip) / 2
                                   : box.y + box.h - count * skip;
        for (int i = 0; i < count; ++i) {
            // The lines are already wrapped, so this cuts only a word that was too wide or a last
            // line made too long by the added ellipsis.
            const FittedText fitted = FitText(lines[static_cast<size_t>(i)], pixelSize, box.w,
                                              TextOverflow::Ellipsis, 0, outlinePx);
            DrawLine(fitted.text, fitted.pixelSize, SDL_Rect{box.x, top + i * skip, box.w, skip}, color,
                     alignment, outline, outlineColor);
        }
        return;
    }
    const FittedText fitted = FitText(text, pixelSize, box.w, overflow, minPixelSize, outlinePx);
    DrawLine(fitted.text, fitted.pixelSize, box, color, alignment, outline, outlineColor);
}

void SdlRenderer::DrawLine(const std::string& line, int size, const SDL_Rect& box, Color color,
                           TextAnchor alignment, bool outline, Color outlineColor) {
    if (line.empty())
        return;
    TTF_Font* font = Font(size);
    if (font == nullptr)
        return;
    auto render = [&](Color c, int outlinePx) -> SDL_Texture* {
        const SDL_Color sc{Byte(c.r), Byte(c.g), Byte(c.b), 255};
        // Alpha is left out of the key and applied to the texture below, so a fading text reuses
        // one texture instead of rendering one per step.
        TextKey key{line, size, (Uint32(sc.r) << 16) | (Uint32(sc.g) << 8) | Uint32(sc.b), outlinePx};
        auto found = m_textCache.find(key);
        if (found == m_textCache.end()) {
            TTF_SetFontOutline(font, outlinePx);
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, line.c_str(), sc);
            // The font is shared with MeasureText, whose widths would grow if the outline stayed
            // set.
            TTF_SetFontOutline(font, 0);
            if (s == nullptr)
                return nullptr;
            SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
            SDL_FreeSurface(s);
            if (t == nullptr)
                return nullptr;
            SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
            found = m_textCache.emplace(std::move(key), CachedTexture{t, m_frame}).first;
        }
        found->second.lastFrame = m_frame;
        SDL_SetTextureAlphaMod(found->second.texture, Byte(c.a));
        return found->second.texture;
    };
    auto place = [&](SDL_Texture* t, int shift) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        // Alignment 5, for example, gives column 2 and row 1: right edge, vertically centred.
        int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
        int x = col == 0 ? box.x : col == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w;
        int y = row == 0 ? box.y : row == 1 ? box.y + (box.h - h) / 2 : box.y + box.h - h;
        SDL_Rect dst{x - shift, y - shift, w, h};
        // Glyphs leave transparent pixels around them, so text does not count as opaque and ends
        // the covering once it touches the view.
        BeforeDraw(false, dst.x, dst.y, dst.x + dst.w, dst.y + dst.h);
        SDL_RenderCopy(m_renderer, t, nullptr, &dst);
    };
    if (outline) {
        // The outline is drawn first so that the fill lies over it. Its width follows the final
        // size, so it stays within the room FitText kept: text shrunk from 48 to 30 reserves 3 and
        // draws 1.
        int px = OutlinePixels(size);
        if (SDL_Texture* t = render(outlineColor, px))
            place(t, px);
    }
    if (SDL_Texture* t = render(color, 0))
        place(t, 0);
}

namespace {

// Frees nothing until the cache is over softLimit, and then only idle entries, so the size may
// stay above the limit. In frame 1000, an entry last used in frame 300 goes if idleFrames is 600.
template <class Map>
void DropIdle(Map& cache, uint64_t frame, size_t softLimit, uint64_t idleFrames) {
    if (cache.size() <= softLimit)
        return;
    for (auto it = cache.begin(); it != cache.end();) {
        if (frame - it->second.lastFrame > idleFrames) {
            SDL_DestroyTexture(it->second.texture);
            it = cache.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace

void SdlRenderer::TrimCaches() {
    DropIdle(m_textCache, m_frame, CACHE_SOFT_LIMIT, CACHE_IDLE_FRAMES);
    DropIdle(m_scaledSprites, m_frame, CACHE_SOFT_LIMIT, CACHE_IDLE_FRAMES);
    // Fitted texts hold no texture, so erasing the entries is enough.
    if (m_fits.size() > CACHE_SOFT_LIMIT) {
        std::erase_if(m_fits, [this](const auto& entry) {
            return m_frame - entry.second.lastFrame > CACHE_IDLE_FRAMES;
        });
    }
}

// With a window as target, call this after drawing and before SDL_RenderPresent, which leaves the
// back buffer's content undefined.
bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    const auto [w, h] = TargetSize();
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr)
        return false;
    SDL_Rect view{};
    SDL_RenderGetViewport(m_renderer, &view);
    // Reading is limited to the viewport, so it is reset to take in the bars too, then restored
    // because drawing relies on it.
    SDL_RenderSetViewport(m_renderer, nullptr);
    bool ok =
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    SDL_RenderSetViewport(m_renderer, &view);
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    ok = ok && IMG_SavePNG(shot, file.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok)
        Log::Warning(TAG, "cannot write the screenshot " + file.string() + ": " + SDL_GetError());
    return ok;
}

// Takes target coordinates with the origin top-left. px starts at zero, so a position outside the
// target gives transparent black.
Color SdlRenderer::ReadTargetPixel(int x, int y) {
    Uint8 px[4] = {0, 0, 0, 0};
    SDL_Rect view{};
    SDL_RenderGetViewport(m_renderer, &view);
    SDL_RenderSetViewport(m_renderer, nullptr);
    SDL_Rect r{x, y, 1, 1};
    SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    SDL_RenderSetViewport(m_renderer, &view);
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

// Takes view coordinates with the origin bottom-left. With a view at y 100 and 600 high, y 0 reads
// target row 699 and y 599 reads row 100.
Color SdlRenderer::ReadPixel(int x, int y) {
    const PixelBox box = Screen::viewBox();
    return ReadTargetPixel(box.x + x, box.y + box.height - 1 - y);
}

}  // namespace engine
