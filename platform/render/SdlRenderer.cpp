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

Uint8 Byte(float v) {
    return static_cast<Uint8>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f);
}

// Screen rectangle (origin bottom-left) to SDL's (origin top-left), in whole pixels.
SDL_Rect ToSdl(const Rect& r) {
    int h = Screen::height();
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

SdlRenderer::SdlRenderer(SDL_Renderer* target, SDL_Surface* ownedSurface)
    : m_renderer(target), m_surface(ownedSurface) {
    if (TTF_WasInit() == 0 && TTF_Init() != 0) {
        Log::Warning(TAG, std::string("text is off: ") + TTF_GetError());
    }
    m_ttfReady = TTF_WasInit() != 0;
    SDL_SetRenderDrawBlendMode(m_renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info{};
    m_isSoftware = SDL_GetRendererInfo(m_renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

std::unique_ptr<SdlRenderer> SdlRenderer::CreateOffscreen(int width, int height) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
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
    Screen::SetSize(width, height);
    return std::unique_ptr<SdlRenderer>(new SdlRenderer(renderer, surface));
}

SdlRenderer::~SdlRenderer() {
    for (auto& [path, texture] : m_textures) {
        if (texture != nullptr)
            SDL_DestroyTexture(texture);
    }
    for (auto& [key, cached] : m_textCache)
        SDL_DestroyTexture(cached.texture);
    for (auto& [key, cached] : m_scaledSprites)
        SDL_DestroyTexture(cached.texture);
    for (auto& [path, surface] : m_spriteSurfaces)
        SDL_FreeSurface(surface);
    for (auto& [size, font] : m_fonts) {
        if (font != nullptr)
            TTF_CloseFont(font);
    }
    if (m_surface != nullptr) {
        SDL_DestroyRenderer(m_renderer);
        SDL_FreeSurface(m_surface);
    }
}

void SdlRenderer::DrawFrame() {
    SDL_SetRenderDrawColor(m_renderer, Byte(clearColor.r), Byte(clearColor.g), Byte(clearColor.b), 255);
    SDL_RenderClear(m_renderer);
    if (worldDrawer)
        worldDrawer(*this);
    for (Graphic* g : UIEventSystem::CollectDrawOrder())
        DrawGraphic(*g);
    TrimCaches();
    ++m_frame;
}

void SdlRenderer::DrawGraphic(const Graphic& graphic) {
    const auto* rt = graphic.GetComponent<RectTransform>();
    if (rt == nullptr)
        return;
    Rect area;
    bool clipped = false;
    if (!UIEventSystem::MaskedArea(graphic, area, clipped))
        return;
    if (clipped) {
        const SDL_Rect clip = ToSdl(area);
        SDL_RenderSetClipRect(m_renderer, &clip);
    }
    DrawGraphicUnclipped(graphic, *rt);
    if (clipped)
        SDL_RenderSetClipRect(m_renderer, nullptr);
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
        if (!image->sprite.empty() && DrawSprite(image->sprite, r, c, fill))
            return;
        Rect filledRect = r;
        filledRect.width *= fill;
        FillRect(filledRect, c);
    } else if (const auto* text = dynamic_cast<const Text*>(&graphic)) {
        Canvas* canvas = Canvas::Of(&graphic);
        float k = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
        int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(text->fontSize) * k)));
        Color oc = text->outlineColor;
        oc.a *= c.a / std::max(0.001f, graphic.color.a);
        DrawText(text->text, r, px, c, text->alignment, text->outline, oc);
    }
}

void SdlRenderer::FillRect(const Rect& rect, Color color) {
    SDL_Rect r = ToSdl(rect);
    SDL_SetRenderDrawColor(m_renderer, Byte(color.r), Byte(color.g), Byte(color.b), Byte(color.a));
    SDL_RenderFillRect(m_renderer, &r);
}

SDL_Texture* SdlRenderer::Texture(const std::string& sprite) {
    auto it = m_textures.find(sprite);
    if (it != m_textures.end())
        return it->second;
    SDL_Texture* texture = nullptr;
    if (SDL_Surface* surface = SpriteSurface(sprite))
        texture = SDL_CreateTextureFromSurface(m_renderer, surface);
    m_textures[sprite] = texture;
    return texture;
}

SDL_Surface* SdlRenderer::SpriteSurface(const std::string& sprite) {
    auto it = m_spriteSurfaces.find(sprite);
    if (it != m_spriteSurfaces.end())
        return it->second;
    SDL_Surface* converted = nullptr;
    std::optional<std::filesystem::path> file = Resources::Resolve(sprite, {".png"});
    if (file) {
        if (SDL_Surface* loaded = IMG_Load(file->c_str())) {
            // One pixel format for every sprite, so scaled copies can be made without conversions.
            converted = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
            SDL_FreeSurface(loaded);
        }
    }
    if (converted == nullptr)
        Log::Warning(TAG, "cannot load sprite '" + sprite + "'");
    m_spriteSurfaces[sprite] = converted;
    return converted;
}

SDL_Texture* SdlRenderer::ScaledTexture(const std::string& sprite, int width, int height) {
    ScaledKey key{sprite, width, height};
    auto it = m_scaledSprites.find(key);
    if (it == m_scaledSprites.end()) {
        SDL_Surface* source = SpriteSurface(sprite);
        if (source == nullptr)
            return nullptr;
        SDL_Surface* scaled = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
        if (scaled == nullptr)
            return nullptr;
        SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
        SDL_Rect to{0, 0, width, height};
        const bool ok = SDL_SoftStretchLinear(source, nullptr, scaled, &to) == 0 ||
                        SDL_BlitScaled(source, nullptr, scaled, &to) == 0;
        SDL_Texture* texture = ok ? SDL_CreateTextureFromSurface(m_renderer, scaled) : nullptr;
        SDL_FreeSurface(scaled);
        if (texture == nullptr)
            return nullptr;
        SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
        it = m_scaledSprites.emplace(std::move(key), CachedTexture{texture, m_frame}).first;
    }
    it->second.lastFrame = m_frame;
    return it->second.texture;
}

bool SdlRenderer::DrawSprite(const std::string& sprite, const Rect& rect, Color tint, float fillAmount) {
    Rect dest = rect;
    dest.width *= fillAmount;
    SDL_Rect dst = ToSdl(dest);
    // The software renderer scales on every copy, which costs far more than the blend: it
    // draws from a copy made once at the size on screen. Hardware renderers scale for free.
    SDL_Texture* texture = nullptr;
    const SDL_Rect whole = ToSdl(rect);
    if (m_isSoftware && whole.w > 0 && whole.h > 0 && whole.w <= MAX_SCALED_SIDE &&
        whole.h <= MAX_SCALED_SIDE)
        texture = ScaledTexture(sprite, whole.w, whole.h);
    if (texture == nullptr)
        texture = Texture(sprite);
    if (texture == nullptr)
        return false;
    int tw = 0, th = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
    SDL_Rect src{0, 0, static_cast<int>(std::lround(static_cast<float>(tw) * fillAmount)), th};
    SDL_SetTextureColorMod(texture, Byte(tint.r), Byte(tint.g), Byte(tint.b));
    SDL_SetTextureAlphaMod(texture, Byte(tint.a));
    SDL_RenderCopy(m_renderer, texture, &src, &dst);
    return true;
}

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

void SdlRenderer::DrawText(const std::string& text, const Rect& rect, int pixelSize, Color color,
                           TextAnchor alignment, bool outline, Color outlineColor) {
    if (text.empty())
        return;
    TTF_Font* font = Font(pixelSize);
    if (font == nullptr)
        return;
    auto render = [&](Color c, int outlinePx) -> SDL_Texture* {
        const SDL_Color sc{Byte(c.r), Byte(c.g), Byte(c.b), 255};
        TextKey key{text, pixelSize, (Uint32(sc.r) << 16) | (Uint32(sc.g) << 8) | Uint32(sc.b), outlinePx};
        auto found = m_textCache.find(key);
        if (found == m_textCache.end()) {
            TTF_SetFontOutline(font, outlinePx);
            SDL_Surface* s = TTF_RenderUTF8_Blended(font, text.c_str(), sc);
            TTF_SetFontOutline(font, 0);
            if (s == nullptr)
                return nullptr;
            SDL_Texture* t = SDL_CreateTextureFromSurface(m_renderer, s);
            SDL_FreeSurface(s);
            if (t == nullptr)
                return nullptr;
            found = m_textCache.emplace(std::move(key), CachedTexture{t, m_frame}).first;
        }
        found->second.lastFrame = m_frame;
        SDL_SetTextureAlphaMod(found->second.texture, Byte(c.a));
        return found->second.texture;
    };
    auto place = [&](SDL_Texture* t, int shift) {
        int w = 0, h = 0;
        SDL_QueryTexture(t, nullptr, nullptr, &w, &h);
        SDL_Rect box = ToSdl(rect);
        int col = static_cast<int>(alignment) % 3, row = static_cast<int>(alignment) / 3;
        int x = col == 0 ? box.x : col == 1 ? box.x + (box.w - w) / 2 : box.x + box.w - w;
        int y = row == 0 ? box.y : row == 1 ? box.y + (box.h - h) / 2 : box.y + box.h - h;
        SDL_Rect dst{x - shift, y - shift, w, h};
        SDL_RenderCopy(m_renderer, t, nullptr, &dst);
    };
    if (outline) {
        int px = std::max(1, pixelSize / 16);
        if (SDL_Texture* t = render(outlineColor, px))
            place(t, px);
    }
    if (SDL_Texture* t = render(color, 0))
        place(t, 0);
}

namespace {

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
}

bool SdlRenderer::SaveScreenshot(const std::filesystem::path& file) {
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    SDL_Surface* shot = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
    if (shot == nullptr)
        return false;
    bool ok =
        SDL_RenderReadPixels(m_renderer, nullptr, SDL_PIXELFORMAT_RGBA32, shot->pixels, shot->pitch) == 0;
    std::error_code ec;
    if (file.has_parent_path())
        std::filesystem::create_directories(file.parent_path(), ec);
    ok = ok && IMG_SavePNG(shot, file.c_str()) == 0;
    SDL_FreeSurface(shot);
    if (!ok)
        Log::Warning(TAG, "cannot write the screenshot " + file.string() + ": " + SDL_GetError());
    return ok;
}

Color SdlRenderer::ReadPixel(int x, int y) {
    Uint8 px[4] = {0, 0, 0, 0};
    SDL_Rect r{x, Screen::height() - 1 - y, 1, 1};
    SDL_RenderReadPixels(m_renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4);
    return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
}

}  // namespace engine
