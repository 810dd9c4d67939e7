// Generates the default theme's sprites (tiles, lanes, HUD, buttons, panels, icons, song
// covers and song cell controls) as PNG
// files: velourin_spritegen --out assets/Sprites
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "tools/spritegen/Raster.h"

namespace fs = std::filesystem;

namespace {

// Output root, set by main before any sprite is drawn and read by Save.
fs::path g_out;
// Counts the sprites saved successfully, for the closing message.
int g_written = 0;

// Converts a float raster to 8-bit RGBA and writes it as a PNG under g_out. The name carries its
// subfolder and no extension, as in "Tiles/tile_tap".
bool Save(const Raster& r, const std::string& name) {
    // RGBA32 means the bytes lie in memory as R, G, B, A on any byte order, which the d[0] to d[3]
    // writes rely on.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, r.width, r.height, 32, SDL_PIXELFORMAT_RGBA32);
    if (s == nullptr)
        return false;
    auto* px = static_cast<uint8_t*>(s->pixels);
    for (int y = 0; y < r.height; ++y) {
        for (int x = 0; x < r.width; ++x) {
            const Rgba& c = r.pixels[static_cast<size_t>(y * r.width + x)];
            // Rows may be padded, so the step between them is the pitch, not four times the width.
            uint8_t* d = px + y * s->pitch + x * 4;
            // Clamping comes first because converting an out-of-range float to a byte is
            // undefined. Adding 0.5 rounds to nearest: 0.35 becomes 89.25, then 89.
            d[0] = static_cast<uint8_t>(std::clamp(c.r, 0.0f, 1.0f) * 255 + 0.5f);
            d[1] = static_cast<uint8_t>(std::clamp(c.g, 0.0f, 1.0f) * 255 + 0.5f);
            d[2] = static_cast<uint8_t>(std::clamp(c.b, 0.0f, 1.0f) * 255 + 0.5f);
            d[3] = static_cast<uint8_t>(std::clamp(c.a, 0.0f, 1.0f) * 255 + 0.5f);
        }
    }
    fs::path file = g_out / (name + ".png");
    // Creates the subfolder from the name on first use.
    fs::create_directories(file.parent_path());
    bool ok = IMG_SavePNG(s, file.c_str()) == 0;
    // Freed before the result is tested, so both outcomes release the surface.
    SDL_FreeSurface(s);
    if (!ok) {
        std::fprintf(stderr, "spritegen: cannot write %s: %s\n", file.c_str(), SDL_GetError());
        return false;
    }
    ++g_written;
    return true;
}

// Vertical gradient between two colours.
auto Vertical(Rgba top, Rgba bottom, float height) {
    // Captures by value because the returned function outlives this call. The gradient is measured
    // from the top of the raster, not of the shape, so an inset shape shows slightly less than the
    // full range.
    return [=](float, float y) { return Mix(top, bottom, std::clamp(y / height, 0.0f, 1.0f)); };
}

// Draws a tile in three layers, each blended over the last: the edge colour, the gradient face and
// a highlight. The face is inset 6 px further than the edge, which leaves a rim of that width, and
// the outer 3 px stay transparent.
void Tile(const std::string& name, Rgba top, Rgba bottom, Rgba edge, int w = 270, int h = 480) {
    Raster r(w, h);
    float fw = static_cast<float>(w), fh = static_cast<float>(h);
    r.Fill([&](float x, float y) { return RoundedRect(x, y, 3, 3, fw - 3, fh - 3, 16); },
           [&](float, float) { return edge; });
    r.Fill([&](float x, float y) { return RoundedRect(x, y, 9, 9, fw - 9, fh - 9, 12); },
           Vertical(top, bottom, fh));
    // A soft highlight near the bottom, where the tile is judged.
    r.Fill([&](float x, float y) { return RoundedRect(x, y, 24, fh - 40, fw - 24, fh - 30, 5); },
           [&](float, float) {
               return Rgba{1, 1, 1, 0.25f};
           });
    Save(r, name);
}

// White text rendered with the system's DejaVu Sans Bold, centred in the raster.
void Label(Raster& r, const std::string& text, int size, Rgba color, float cy) {
    const char* font = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
    // Needs TTF_Init to have run. Opening the font for each label is slow but leaves nothing to
    // keep between calls.
    TTF_Font* f = TTF_OpenFont(font, size);
    if (f == nullptr) {
        // The raster is left as it was, so the sprite can still be saved without its text.
        std::fprintf(stderr, "spritegen: no font %s\n", font);
        return;
    }
    // The white here is only a carrier: the loop below uses just the alpha of each glyph pixel as
    // coverage and takes the colour from the caller.
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(f, text.c_str(), SDL_Color{255, 255, 255, 255});
    // The rendered surface holds its own pixels, so the font can be closed already.
    TTF_CloseFont(f);
    if (glyphs == nullptr)
        return;
    // Fixes the byte order so that the alpha is the fourth byte of each pixel.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(glyphs, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(glyphs);
    if (rgba == nullptr)
        return;
    // Centres the text across the raster and around cy. Text larger than the raster gives negative
    // offsets, and Blend drops the pixels that fall outside.
    int ox = (r.width - rgba->w) / 2, oy = static_cast<int>(cy) - rgba->h / 2;
    auto* px = static_cast<uint8_t*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        for (int x = 0; x < rgba->w; ++x)
            r.Blend(ox + x, oy + y, color, px[y * rgba->pitch + x * 4 + 3] / 255.0f);
    }
    SDL_FreeSurface(rgba);
}

// A pill of a vertical gradient with a white label (none when empty) centred in it.
void Pill(const std::string& name, const std::string& label, int width, int height, int size, uint32_t top,
          uint32_t bottom) {
    Raster r(width, height);
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    // The radius is half the height of the inset box, which makes the ends full half circles: for
    // a height of 52 the box spans 1 to 51 and the radius is 25.
    r.Fill([w, h](float x, float y) { return RoundedRect(x, y, 1, 1, w - 1, h - 1, h / 2 - 1); },
           Vertical(Hex(top), Hex(bottom), h));
    // A pill without text opens no font, so its size argument does not matter.
    if (!label.empty())
        Label(r, label, size, Hex(0xFFFFFF), h / 2);
    Save(r, name);
}

void Tiles() {
    Tile("Tiles/tile_tap", Hex(0x2A2F4F), Hex(0x11131F), Hex(0x5A6391));
    Tile("Tiles/tile_dual", Hex(0x5B2A86), Hex(0x2B0F45), Hex(0xB38CFF));
    Tile("Tiles/tile_big", Hex(0xF2A93B), Hex(0xB5531C), Hex(0xFFE39A));
    // Both colours are translucent and overlap: the rim has alpha 0.6, while the face over it adds
    // up to 0.55 + 0.6 * 0.45 = 0.82.
    Tile("Tiles/tile_pressed", Hex(0x8A8FA8, 0.55f), Hex(0x5E6277, 0.55f), Hex(0xB9BDD0, 0.6f));
    {
        // Drawn by hand because Tile saves its raster before a label could be added. The insets
        // and radii match Tile's, so the start tile lines up with the others.
        Raster r(270, 480);
        r.Fill([](float x, float y) { return RoundedRect(x, y, 3, 3, 267, 477, 16); },
               [](float, float) { return Hex(0xA6F0FF); });
        r.Fill([](float x, float y) { return RoundedRect(x, y, 9, 9, 261, 471, 12); },
               Vertical(Hex(0x27C4E8), Hex(0x1563C9), 480));
        Label(r, "START", 56, Hex(0xFFFFFF), 240);
        Save(r, "Tiles/tile_start");
    }
    {
        // Hold tile: body (stretched), head circle, fill that grows as the hold goes on.
        Raster body(270, 64);
        // The distance ignores y, so the band from x = 9 to 261 runs through the full height with
        // no ends, and stretching it vertically does not distort any corner.
        body.Fill([](float x, float) { return std::abs(x - 135) - 126; },
                  Vertical(Hex(0x1C2036), Hex(0x1C2036), 64));
        body.Fill([](float x, float) { return std::abs(x - 135) - 10; },
                  [](float, float) { return Hex(0x6F7BC2, 0.8f); });
        Save(body, "Tiles/tile_hold_body");
        Raster fill(270, 64);
        // Uses the same band as the body so that the fill covers it exactly.
        fill.Fill([](float x, float) { return std::abs(x - 135) - 126; },
                  [](float, float) { return Hex(0x35D6F5, 0.85f); });
        Save(fill, "Tiles/tile_hold_fill");
        Raster head(270, 270);
        // A pale disc with a smaller coloured one over it leaves a rim 22 px wide.
        head.Fill([](float x, float y) { return Circle(x, y, 135, 135, 70); },
                  [](float, float) { return Hex(0xE9F6FF); });
        head.Fill([](float x, float y) { return Circle(x, y, 135, 135, 48); },
                  [](float, float) { return Hex(0x35D6F5); });
        Save(head, "Tiles/tile_hold_head");
    }
    {
        Raster ring(256, 256);
        // Taking the absolute distance to a circle and subtracting 14 gives a ring from radius 86
        // to 114.
        ring.Fill([](float x, float y) { return std::abs(Circle(x, y, 128, 128, 100)) - 14; },
                  [](float x, float y) {
                      // Fades the ring outwards: alpha is about 0.53 at its inner edge and 0.31 at
                      // its outer edge.
                      float d = std::hypot(x - 128, y - 128) / 128;
                      return Rgba{0.7f, 0.95f, 1.0f, std::clamp(1.2f - d, 0.0f, 1.0f)};
                  });
        Save(ring, "Effects/effect_hit");
    }
}

void Lanes() {
    Raster line(6, 64);
    line.Fill([](float x, float) { return std::abs(x - 3) - 1.5f; },
              [](float, float) { return Hex(0xFFFFFF, 0.18f); });
    Save(line, "Lanes/lane_line");
    Raster bg(270, 480);
    // A constant distance of -1 gives every pixel full coverage, so the background has no soft
    // border.
    bg.Fill([](float, float) { return -1.0f; }, Vertical(Hex(0x1E1A3A), Hex(0x0B0A17), 480));
    Save(bg, "Lanes/background_default");
}

void Hud() {
    for (int d = 0; d <= 9; ++d) {
        Raster r(80, 120);
        // The dark copy is larger and 2 px lower, so it shows around and mostly below the white
        // digit. It must be drawn first.
        Label(r, std::to_string(d), 104, Hex(0x1B1633), 62);  // outline pass, offset
        Label(r, std::to_string(d), 100, Hex(0xFFFFFF), 60);
        Save(r, "HUD/digit_" + std::to_string(d));
    }
    Raster on(128, 128), off(128, 128);
    // The centre sits below the middle because a star reaches less far down than up: the top point
    // is at y = 8 and the lower ones at about 116.5.
    on.Fill([](float x, float y) { return Star(x, y, 64, 68, 60); },
            [](float, float) { return Hex(0xFFB300); });
    on.Fill([](float x, float y) { return Star(x, y, 64, 68, 44); },
            Vertical(Hex(0xFFF2A8), Hex(0xFFC21A), 128));
    // Same outlines as the lit star, so switching between the two moves nothing.
    off.Fill([](float x, float y) { return Star(x, y, 64, 68, 60); },
             [](float, float) { return Hex(0x5A5676, 0.9f); });
    off.Fill([](float x, float y) { return Star(x, y, 64, 68, 44); },
             [](float, float) { return Hex(0x2F2C44, 0.9f); });
    Save(on, "HUD/star_on");
    Save(off, "HUD/star_off");
    Raster sliderBg(512, 24), sliderFill(512, 24);
    sliderBg.Fill([](float x, float y) { return RoundedRect(x, y, 1, 1, 511, 23, 11); },
                  [](float, float) { return Hex(0x000000, 0.45f); });
    // Same shape as the slider background, so the fill lies exactly over it. The colour depends on
    // x across the whole width, so each position along the bar has its own fixed shade.
    sliderFill.Fill([](float x, float y) { return RoundedRect(x, y, 1, 1, 511, 23, 11); },
                    [](float x, float) { return Mix(Hex(0x35D6F5), Hex(0xFF5FA2), x / 512); });
    Save(sliderBg, "HUD/slider_bg");
    Save(sliderFill, "HUD/slider_fill");
}

void Buttons() {
    // Draws the shadow first and the face over it. The face ends at y = 128 and the shadow at 138,
    // so the shadow shows as a strip along the bottom.
    auto button = [](const std::string& name, Rgba top, Rgba bottom) {
        Raster r(480, 140);
        r.Fill([](float x, float y) { return RoundedRect(x, y, 4, 10, 476, 138, 60); },
               [](float, float) { return Hex(0x000000, 0.35f); });
        r.Fill([](float x, float y) { return RoundedRect(x, y, 4, 2, 476, 128, 60); },
               Vertical(top, bottom, 130));
        Save(r, name);
    };
    button("UI/button_primary", Hex(0xFF7AB6), Hex(0xC2368A));
    button("UI/button_secondary", Hex(0x6C7BFF), Hex(0x3A43B8));
    button("UI/button_neutral", Hex(0x4A4766), Hex(0x2C2A40));
    button("UI/button_green", Hex(0x5FE08F), Hex(0x1F9A5B));
    button("UI/button_purple", Hex(0xB07CFF), Hex(0x6A35C9));
    Raster panel(640, 800);
    panel.Fill([](float x, float y) { return RoundedRect(x, y, 8, 14, 632, 796, 48); },
               [](float, float) { return Hex(0x000000, 0.4f); });
    panel.Fill([](float x, float y) { return RoundedRect(x, y, 8, 4, 632, 786, 48); },
               Vertical(Hex(0x2E2950), Hex(0x1D1936), 790));
    // An outline 3 px wide, set 2 px inside the panel. Its radius is 2 px smaller as well, which
    // keeps the corners concentric with the panel's.
    panel.Fill([](float x, float y) { return std::abs(RoundedRect(x, y, 10, 6, 630, 784, 46)) - 1.5f; },
               [](float, float) { return Hex(0x8E86D9, 0.6f); });
    Save(panel, "UI/panel");
    Raster black(8, 8);
    // One flat translucent colour, so a few pixels are enough to stretch to any size.
    black.Fill([](float, float) { return -1.0f; }, [](float, float) { return Hex(0x000000, 0.72f); });
    Save(black, "UI/black_bg");
    Raster cell(960, 200);
    cell.Fill([](float x, float y) { return RoundedRect(x, y, 4, 4, 956, 196, 36); },
              Vertical(Hex(0x2A2648), Hex(0x221E3C), 200));
    Save(cell, "UI/song_cell");
}

void Icons() {
    Rgba white = Hex(0xFFFFFF);
    // Fills one distance function in white on a 96 by 96 canvas. In the shapes below, min joins
    // parts, max keeps only their overlap, and a ring is the absolute distance to a circle minus
    // half its thickness.
    auto icon = [&](const std::string& name, std::function<float(float, float)> shape) {
        Raster r(96, 96);
        r.Fill(shape, [&](float, float) { return white; });
        Save(r, name);
    };
    // Two crossing diagonals, each 14 px thick with round ends.
    icon("Icons/icon_close", [](float x, float y) {
        return std::min(Segment(x, y, 24, 24, 72, 72, 7), Segment(x, y, 72, 24, 24, 72, 7));
    });
    icon("Icons/icon_pause", [](float x, float y) {
        return std::min(RoundedRect(x, y, 24, 18, 40, 78, 4), RoundedRect(x, y, 56, 18, 72, 78, 4));
    });
    // With zero width, Segment gives the plain distance to an edge, which is never negative. The
    // half-plane test then supplies the sign.
    icon("Icons/icon_play", [](float x, float y) {
        // Triangle pointing right: inside all three edges.
        float e1 = Segment(x, y, 30, 18, 30, 78, 0), e2 = Segment(x, y, 30, 18, 78, 48, 0),
              e3 = Segment(x, y, 30, 78, 78, 48, 0);
        // Compares slopes without dividing. The upper edge drops 30 px over 48, so at (50, 48) the
        // test is 30 * 48 = 1440 against 20 * 30 = 600, which is inside. The small slack keeps
        // rounding from rejecting points on the edge.
        bool inside =
            x > 30 && (y - 18) * 48 > (x - 30) * 30 - 1e-3f && (78 - y) * 48 > (x - 30) * 30 - 1e-3f;
        float d = std::min({e1, e2, e3});
        return inside ? -d : d;
    });
    icon("Icons/icon_back", [](float x, float y) {
        // The shaft and both barbs start at (26, 48), so their round ends merge into the tip.
        return std::min({Segment(x, y, 26, 48, 70, 48, 7), Segment(x, y, 26, 48, 48, 26, 7),
                         Segment(x, y, 26, 48, 48, 70, 7)});
    });
    // A loading spinner: three quarters of a ring with a rounded end.
    icon("UI/loading", [](float x, float y) {
        const float ring = std::abs(Circle(x, y, 48, 48, 34)) - 6;
        const bool gap = x > 48 && y < 48;
        // In the open quarter only the part of the ring inside a small circle survives. That
        // circle sits on the ring's centre line at its right-hand end, so this end is rounded
        // while the top one is cut straight.
        return gap ? std::max(ring, Circle(x, y, 82, 48, 6)) : ring;
    });
    // The re-duel mark: a ring arrow turning back on itself.
    icon("Icons/icon_reduel", [](float x, float y) {
        float ring = std::abs(Circle(x, y, 48, 50, 28)) - 6;
        // A distance of 1 gives no coverage, so this clears the top right quarter of the ring.
        // Coverage already reaches zero at 0.5.
        if (x > 48 && y < 50)
            ring = std::max(ring, 1.0f);
        // Both strokes meet at (48, 22), the top of the ring's centre line, so the arrowhead sits
        // where the ring breaks off.
        const float head = std::min({Segment(x, y, 48, 22, 62, 10, 6), Segment(x, y, 48, 22, 62, 34, 6)});
        return std::min(ring, head);
    });
    icon("Icons/icon_lock", [](float x, float y) {
        float body = RoundedRect(x, y, 22, 44, 74, 82, 8);
        float shackle = std::abs(Circle(x, y, 48, 42, 16)) - 5;
        // Cuts the ring where the body begins, leaving just the arch above it.
        if (y > 44)
            shackle = std::max(shackle, 1.0f);
        return std::min(body, shackle);
    });
    {
        Raster coin(96, 96);
        // Rim, face and star are layered in that order; the star repeats the rim colour.
        coin.Fill([](float x, float y) { return Circle(x, y, 48, 48, 40); },
                  [](float, float) { return Hex(0xF0A81C); });
        coin.Fill([](float x, float y) { return Circle(x, y, 48, 48, 31); },
                  [](float, float) { return Hex(0xFFD45C); });
        coin.Fill([](float x, float y) { return Star(x, y, 48, 50, 20); },
                  [](float, float) { return Hex(0xF0A81C); });
        Save(coin, "Icons/icon_coin");
    }
    {
        Raster ad(96, 96);
        ad.Fill([](float x, float y) { return RoundedRect(x, y, 10, 20, 86, 76, 10); },
                [](float, float) { return Hex(0xFFFFFF); });
        ad.Fill(
            [](float x, float y) {
                // The same signed triangle as in the play icon, smaller: its edges rise or fall 16
                // px over 28.
                bool inside = x > 38 && (y - 32) * 28 > (x - 38) * 16 && (64 - y) * 28 > (x - 38) * 16;
                float d = std::min({Segment(x, y, 38, 32, 38, 64, 0), Segment(x, y, 38, 32, 66, 48, 0),
                                    Segment(x, y, 38, 64, 66, 48, 0)});
                return inside ? -d : d;
            },
            [](float, float) { return Hex(0xC2368A); });
        Save(ad, "Icons/icon_ad");
    }
}

// Hue (0..1) to an RGB colour at the given saturation and value.
Rgba Hsv(float h, float s, float v, float a = 1.0f) {
    // Each channel is a clamped ramp over six hue sections: h = 0 gives (1, 0, 0) and h = 1/3
    // gives (0, 1, 0). Hues above 1 are not wrapped here, so callers reduce them with fmod first.
    float r = std::clamp(std::abs(h * 6 - 3) - 1, 0.0f, 1.0f);
    float g = std::clamp(2 - std::abs(h * 6 - 2), 0.0f, 1.0f);
    float b = std::clamp(2 - std::abs(h * 6 - 4), 0.0f, 1.0f);
    // Saturation mixes from grey to the pure hue, and at s = 0 all three channels equal v.
    return {v * (1 - s + s * r), v * (1 - s + s * g), v * (1 - s + s * b), a};
}

// A dimmed copy with a lock drawn over it: how an item the player does not own looks.
Raster Locked(const Raster& src) {
    // Works on a copy, so the caller's raster keeps its colours.
    Raster r = src;
    for (auto& p : r.pixels) {
        // The weights add up to 1 and the factor darkens: pure white becomes 0.55 grey. Alpha is
        // kept, so the silhouette stays the same.
        float grey = (p.r * 0.3f + p.g * 0.59f + p.b * 0.11f) * 0.55f;
        p = {grey, grey, grey * 1.05f, p.a};
    }
    // The lock is designed for a raster 192 px wide and scales with it: k is 1 for avatars and
    // 1.25 for the 240 px frames.
    float cx = static_cast<float>(r.width) / 2, cy = static_cast<float>(r.height) / 2,
          k = static_cast<float>(r.width) / 192;
    r.Fill(
        [&](float x, float y) {
            return RoundedRect(x, y, cx - 30 * k, cy - 6 * k, cx + 30 * k, cy + 38 * k, 6 * k);
        },
        [](float, float) { return Hex(0xFFFFFF, 0.95f); });
    r.Fill(
        [&](float x, float y) {
            // A ring with its lower half removed, leaving the arch of the lock.
            float d = std::abs(Circle(x, y, cx, cy - 8 * k, 19 * k)) - 5 * k;
            return y > cy - 8 * k ? std::max(d, 1.0f) : d;
        },
        [](float, float) { return Hex(0xFFFFFF, 0.95f); });
    return r;
}

void Avatars() {
    for (int id = 0; id < 14; ++id) {
        Raster r(192, 192);
        // Steps the hue by 0.137 and wraps it: id 8 gives 1.096, so 0.096.
        float hue = std::fmod(id * 0.137f, 1.0f);
        r.Fill([](float x, float y) { return Circle(x, y, 96, 96, 92); },
               Vertical(Hsv(hue, 0.55f, 0.95f), Hsv(hue, 0.75f, 0.6f), 192));
        // A simple face: eyes and a smile, varied by id.
        float eye = 9 + static_cast<float>(id % 3) * 2;
        Rgba ink = Hex(0x1B1633);
        r.Fill(
            [&](float x, float y) { return std::min(Circle(x, y, 66, 84, eye), Circle(x, y, 126, 84, eye)); },
            [&](float, float) { return ink; });
        float mouth = 30 + static_cast<float>(id % 4) * 4;
        r.Fill(
            [&](float x, float y) {
                // Keeps just the part of the ring below y = 112, which leaves a smile.
                float d = std::abs(Circle(x, y, 96, 104, mouth)) - 5;
                return y < 112 ? std::max(d, 1.0f) : d;
            },
            [&](float, float) { return ink; });
        if (id % 2 == 1) {  // headphones for every other avatar
            // The upper half of a large ring. Its ends lie at about x = 12 and 180, where the ear
            // pads drawn next cover them.
            r.Fill(
                [](float x, float y) {
                    float band = std::abs(Circle(x, y, 96, 100, 84)) - 7;
                    return y > 100 ? std::max(band, 1.0f) : band;
                },
                [](float, float) { return Hex(0x2B2740); });
            r.Fill(
                [](float x, float y) {
                    return std::min(RoundedRect(x, y, 4, 92, 30, 140, 10),
                                    RoundedRect(x, y, 162, 92, 188, 140, 10));
                },
                [](float, float) { return Hex(0x2B2740); });
        }
        Save(r, "Avatars/avatar_" + std::to_string(id));
        // Made from the finished drawing, so the locked version follows any change made above.
        Save(Locked(r), "Avatars/avatar_" + std::to_string(id) + "_locked");
    }
}

void Frames() {
    for (int id = 0; id < 17; ++id) {
        Raster r(240, 240);
        float hue = std::fmod(0.08f + id * 0.173f, 1.0f);
        // This is half the ring's thickness, so the rings are 20, 28 or 36 px thick, centred on
        // radius 108.
        float width = 10 + static_cast<float>(id % 3) * 4;
        r.Fill([&](float x, float y) { return std::abs(Circle(x, y, 120, 120, 108)) - width; },
               [&](float x, float y) {
                   // Blends from the top left corner to the bottom right, where x + y reaches 480,
                   // towards a hue 0.15 further on.
                   return Mix(Hsv(hue, 0.7f, 1.0f), Hsv(std::fmod(hue + 0.15f, 1.0f), 0.8f, 0.8f),
                              (x + y) / 480);
               });
        // Evaluates as 6 + (id % 5) * 2, so the count runs from 6 to 14 in steps of 2 and then
        // starts again.
        int studs = 6 + id % 5 * 2;  // gems around the ring
        // Testing id here leaves frame 0 as a plain ring.
        for (int i = 0; i < studs && id > 0; ++i) {
            float a = 6.2831853f * static_cast<float>(i) / static_cast<float>(studs);
            // Starts at the top and goes clockwise, because y grows downwards: the first gem is at
            // (120, 12).
            float sx = 120 + std::sin(a) * 108, sy = 120 - std::cos(a) * 108;
            // Odd frames get stars and even ones get round studs.
            r.Fill(
                [&](float x, float y) { return id % 2 ? Star(x, y, sx, sy, 15) : Circle(x, y, sx, sy, 9); },
                [](float, float) { return Hex(0xFFF6D0); });
        }
        Save(r, "Frames/frame_" + std::to_string(id));
        Save(Locked(r), "Frames/frame_" + std::to_string(id) + "_locked");
    }
}

void Flags() {
    using Paint = std::function<Rgba(float, float)>;  // x, y in 0..1
    // Clips the painted colours to one rounded 96 by 64 plate. The paint function sees positions
    // as fractions, so stripes can be given as shares of the width or height.
    auto flag = [](const std::string& code, Paint paint) {
        Raster r(96, 64);
        r.Fill([](float x, float y) { return RoundedRect(x, y, 1, 1, 95, 63, 6); },
               [&](float x, float y) { return paint(x / 96, y / 64); });
        Save(r, "Flags/flag_" + code);
    };
    // Returns a painter of three horizontal bands. The colours are captured by value because they
    // are parameters of a call that has ended by the time the painter runs.
    auto h3 = [](Rgba a, Rgba b, Rgba c) {
        return [=](float, float y) { return y < 1 / 3.0f ? a : y < 2 / 3.0f ? b : c; };
    };
    auto v3 = [](Rgba a, Rgba b, Rgba c) {
        return [=](float x, float) { return x < 1 / 3.0f ? a : x < 2 / 3.0f ? b : c; };
    };
    Rgba red = Hex(0xD52B1E), white = Hex(0xFFFFFF), blue = Hex(0x1F3C88), green = Hex(0x149954),
         gold = Hex(0xFFCC00);
    flag("us", [=](float x, float y) {
        // The corner block is tested first so that it covers the stripes. Its height of 0.54 is
        // close to 7/13, so it ends almost on a stripe boundary.
        if (x < 0.42f && y < 0.54f)
            return blue;
        // Thirteen stripes, with the even ones red, so the first and the last are both red.
        return static_cast<int>(y * 13) % 2 == 0 ? red : white;
    });
    flag("gb", [=](float x, float y) {
        float dx = std::abs(x - 0.5f), dy = std::abs(y - 0.5f);
        // Red is tested before the wider white cross, which therefore shows only as a border. The
        // limits differ because the plate is not square: 0.12 of 96 and 0.18 of 64 are both about
        // 11.5 px.
        if (dx < 0.06f || dy < 0.09f)
            return red;
        if (dx < 0.1f || dy < 0.16f)
            return white;
        return blue;
    });
    flag("fr", v3(blue, white, red));
    flag("it", v3(green, white, red));
    flag("de", h3(Hex(0x111111), red, gold));
    flag("es", [=](float, float y) { return y < 0.25f || y > 0.75f ? red : gold; });
    // Fractions are scaled back to pixels before measuring, otherwise the star would be stretched.
    // The sign alone picks the colour.
    flag("vn", [=](float x, float y) { return Star(x * 96, y * 64, 48, 33, 18) < 0 ? gold : red; });
    flag("jp", [=](float x, float y) { return Circle(x * 96, y * 64, 48, 32, 17) < 0 ? red : white; });
    flag("kr", [=](float x, float y) {
        // Splits the disc into two halves at the middle of the plate.
        if (Circle(x * 96, y * 64, 48, 32, 16) < 0)
            return y < 0.5f ? red : blue;
        return white;
    });
    flag("br", [=](float x, float y) {
        // The disc lies over the diamond, so it is tested first.
        if (Circle(x * 96, y * 64, 48, 32, 13) < 0)
            return blue;
        // A sum of distances below a limit gives a diamond, reaching about 40 px sideways and 29
        // px up and down.
        return std::abs(x - 0.5f) * 1.1f + std::abs(y - 0.5f) < 0.46f ? gold : green;
    });
    flag("ca", [=](float x, float y) {
        if (x < 0.25f || x > 0.75f)
            return red;
        return Star(x * 96, y * 64, 48, 33, 15) < 0 ? red : white;
    });
    flag("in", [=](float x, float y) {
        // A thin ring about 3 px wide, tested before the bands so that it shows over them.
        if (std::abs(Circle(x * 96, y * 64, 48, 32, 8)) < 1.6f)
            return blue;
        return y < 1 / 3.0f ? Hex(0xFF9933) : y < 2 / 3.0f ? white : Hex(0x138808);
    });
}

// Signed distance to a heart filling most of a 96 × 96 icon, from the implicit curve
// (u² + v² − 1)³ − u² v³ = 0 divided by its gradient.
float Heart(float x, float y) {
    auto f = [](float px, float py) {
        // Maps pixels to curve units of 30 px around (48, 56), with v pointing up. Negative values
        // of f are inside.
        float u = (px - 48) / 30, v = (56 - py) / 30;
        float a = u * u + v * v - 1;
        return a * a * a - u * u * v * v * v;
    };
    float value = f(x, y);
    // Differences across one pixel give the slope per pixel, so value / g comes out roughly in
    // pixels, most accurately near the outline.
    float gx = (f(x + 0.5f, y) - f(x - 0.5f, y)), gy = (f(x, y + 0.5f) - f(x, y - 0.5f));
    float g = std::hypot(gx, gy);
    // At (48, 56) both differences are zero by symmetry and the value is -1. The fallback returns
    // -30 there, well inside, where a division would fail.
    return g > 1e-6f ? value / g : value * 30;
}

// Song list covers: normal covers by row, songs' own covers by background id, the daily cover.
void Covers() {
    for (int id = 0; id < 6; ++id) {
        Raster r(256, 256);
        // Starts at 0.62 and wraps, so id 3 gives 1.103, hence 0.103.
        float hue = std::fmod(0.62f + id * 0.161f, 1.0f);
        r.Fill([](float x, float y) { return RoundedRect(x, y, 2, 2, 254, 254, 28); },
               [&](float x, float y) {
                   return Mix(Hsv(hue, 0.55f, 0.85f), Hsv(std::fmod(hue + 0.12f, 1.0f), 0.8f, 0.45f),
                              std::clamp((x + y) / 512, 0.0f, 1.0f));
               });
        // A record: dark disc, grooves, coloured label and spindle hole.
        r.Fill([](float x, float y) { return Circle(x, y, 128, 128, 92); },
               [](float, float) { return Hex(0x14121F, 0.92f); });
        for (int g = 0; g < 4; ++g) {
            // Grooves at radii 50, 60, 70 and 80, between the label at 34 and the rim at 92.
            float radius = 50 + static_cast<float>(g) * 10;
            r.Fill([&](float x, float y) { return std::abs(Circle(x, y, 128, 128, radius)) - 1.2f; },
                   [](float, float) { return Hex(0xFFFFFF, 0.12f); });
        }
        r.Fill([](float x, float y) { return Circle(x, y, 128, 128, 34); },
               [&](float, float) { return Hsv(hue, 0.6f, 1.0f); });
        r.Fill([](float x, float y) { return Circle(x, y, 128, 128, 6); },
               [](float, float) { return Hex(0x14121F); });
        Save(r, "Covers/cover_" + std::to_string(id));
    }
    for (int id = 0; id < 6; ++id) {
        Raster r(256, 256);
        float hue = std::fmod(0.05f + id * 0.19f, 1.0f);
        r.Fill([](float x, float y) { return RoundedRect(x, y, 2, 2, 254, 254, 28); },
               [&](float x, float y) {
                   // Diagonal bands in two shades.
                   bool band = static_cast<int>((x + y) / 32) % 2 == 0;
                   // Saturation and brightness change together between the bands while the hue
                   // stays the same.
                   return Hsv(hue, band ? 0.65f : 0.5f, band ? 0.9f : 0.7f);
               });
        int points = 1 + id;  // a row of stars tells the covers apart
        for (int i = 0; i < points; ++i) {
            // Centres the row on x = 128 with 34 px between stars: two stars land at 111 and 145,
            // and six span 43 to 213, still inside the cover.
            float cx = 128 + (static_cast<float>(i) - static_cast<float>(points - 1) / 2) * 34;
            r.Fill([&](float x, float y) { return Star(x, y, cx, 128, 16); },
                   [](float, float) { return Hex(0xFFFFFF, 0.95f); });
        }
        Save(r, "Covers/cover_custom_" + std::to_string(id));
    }
    Raster daily(256, 256);
    daily.Fill([](float x, float y) { return RoundedRect(x, y, 2, 2, 254, 254, 28); },
               Vertical(Hex(0xFFD36B), Hex(0xE0771F), 256));
    // A gift box: body, lid and ribbon.
    daily.Fill([](float x, float y) { return RoundedRect(x, y, 62, 112, 194, 206, 10); },
               [](float, float) { return Hex(0xC2368A); });
    // The lid is wider than the body and overlaps its top by 4 px, so no gap shows. The ribbon
    // comes after both and crosses them.
    daily.Fill([](float x, float y) { return RoundedRect(x, y, 52, 84, 204, 116, 8); },
               [](float, float) { return Hex(0xFF7AB6); });
    daily.Fill([](float x, float y) { return RoundedRect(x, y, 118, 84, 138, 206, 3); },
               [](float, float) { return Hex(0xFFF2A8); });
    daily.Fill(
        [](float x, float y) {
            // Two rings side by side make the loops of the bow. They meet near x = 128, the middle
            // of the ribbon.
            return std::min(std::abs(Circle(x, y, 108, 70, 16)) - 5, std::abs(Circle(x, y, 148, 70, 16)) - 5);
        },
        [](float, float) { return Hex(0xFFF2A8); });
    Save(daily, "Covers/cover_daily");
}

// Song cell controls: favourite, preview states and badges.
void CellIcons() {
    {
        Raster off(96, 96), on(96, 96);
        // An outline about 8 px wide centred on the curve that the filled heart uses, so the two
        // icons stay aligned.
        off.Fill([](float x, float y) { return std::abs(Heart(x, y)) - 4; },
                 [](float, float) { return Hex(0xFFFFFF, 0.9f); });
        on.Fill([](float x, float y) { return Heart(x, y); }, Vertical(Hex(0xFF8FC2), Hex(0xE0306F), 96));
        Save(off, "Icons/icon_favorite_off");
        Save(on, "Icons/icon_favorite_on");
    }
    Rgba white = Hex(0xFFFFFF);
    {
        // Idle: a music note offering a preview.
        Raster r(96, 96);
        r.Fill(
            [](float x, float y) {
                // The stem begins inside the right side of the head and the flag inside the top of
                // the stem, so the joined shape has no gaps.
                float head = Circle(x, y, 38, 68, 13);
                float stem = RoundedRect(x, y, 45, 18, 53, 68, 2);
                float flag = Segment(x, y, 49, 20, 70, 34, 5);
                return std::min({head, stem, flag});
            },
            [&](float, float) { return white; });
        Save(r, "Icons/icon_listen");
    }
    {
        // Playing: equaliser bars.
        Raster r(96, 96);
        r.Fill(
            [](float x, float y) {
                // The bars share a base at y = 78 and differ only in their tops.
                return std::min({RoundedRect(x, y, 20, 44, 34, 78, 3), RoundedRect(x, y, 41, 22, 55, 78, 3),
                                 RoundedRect(x, y, 62, 36, 76, 78, 3)});
            },
            [](float, float) { return Hex(0x35D6F5); });
        Save(r, "Icons/icon_listen_playing");
    }
    {
        // Downloading: an open ring around a down arrow.
        Raster r(96, 96);
        r.Fill(
            [](float x, float y) {
                float ring = std::abs(Circle(x, y, 48, 48, 36)) - 4;
                if (y < 30 && std::abs(x - 48) < 22)
                    ring = std::max(ring, 1.0f);  // gap at the top
                float shaft = Segment(x, y, 48, 26, 48, 62, 5);
                // Both strokes end at (48, 64), just below the end of the shaft, and form the
                // arrow's tip.
                float head = std::min(Segment(x, y, 34, 50, 48, 64, 5), Segment(x, y, 62, 50, 48, 64, 5));
                return std::min({ring, shaft, head});
            },
            [&](float, float) { return white; });
        Save(r, "Icons/icon_listen_downloading");
    }
    // The name becomes the file suffix and the label is the text drawn, so they can differ, as
    // with professional and PRO.
    struct Badge {
        const char* name;
        const char* label;
        uint32_t top, bottom;
    } badges[] = {{"easy", "EASY", 0x4CD38A, 0x1F9A5B},
                  {"medium", "MEDIUM", 0x5FA8FF, 0x2F64D6},
                  {"hard", "HARD", 0xFFA347, 0xD9631A},
                  {"extreme", "EXTREME", 0xFF5A6E, 0xB81F3A},
                  // Battle modes.
                  {"amateur", "AMATEUR", 0x4CD38A, 0x1F9A5B},
                  {"professional", "PRO", 0xB07CFF, 0x6A35C9},
                  {"superstar", "SUPERSTAR", 0xFFD36B, 0xE0306F}};
    // Every badge has the same size and text size, so the longest label decides how much text
    // fits.
    for (const Badge& b : badges)
        Pill(std::string("UI/badge_") + b.name, b.label, 160, 52, 24, b.top, b.bottom);
    // Leaderboard medals of the first three ranks.
    struct Medal {
        const char* name;
        const char* label;
        uint32_t top, bottom;
    } medals[] = {{"rank_1", "1", 0xFFE27A, 0xD9931C},
                  {"rank_2", "2", 0xF1F4F8, 0x98A3B0},
                  {"rank_3", "3", 0xF3B27C, 0xA65A26}};
    for (const Medal& m : medals) {
        Raster r(96, 96);
        // The disc fills nearly the whole icon; the ring and the digit are drawn over it.
        r.Fill([](float x, float y) { return Circle(x, y, 48, 48, 45); }, Vertical(Hex(m.top), Hex(m.bottom), 96));
        r.Fill([](float x, float y) { return std::abs(Circle(x, y, 48, 48, 38)) - 2.0f; },
               [](float, float) { return Rgba{255, 255, 255, 150}; });
        Label(r, m.label, 46, Hex(0xFFFFFF), 48);
        Save(r, std::string("UI/") + m.name);
    }
    // Battle result titles and the result cards' labels.
    Pill("UI/title_result", "BATTLE OVER", 400, 104, 46, 0xFFB347, 0xE0306F);
    // Shares its size and text size with the other title, so either fits the same place.
    Pill("UI/title_lose", "YOU LOSE", 400, 104, 46, 0x8A8FA8, 0x4A4E63);
    Pill("UI/label_winner", "WINNER", 200, 80, 30, 0xFFE27A, 0xD9931C);
    Pill("UI/label_draw", "DRAW", 200, 80, 30, 0x5FA8FF, 0x2F64D6);
    // The chat's speech bubble: a rounded box with a tail pointing down to the card.
    Raster bubble(420, 200);
    bubble.Fill(
        [](float x, float y) {
            const float box = RoundedRect(x, y, 2, 2, 418, 168, 40);
            const float tail = Segment(x, y, 150, 160, 120, 196, 7);
            // Joining the shapes before filling matters because the colour is translucent: two
            // separate fills would show a denser patch where the tail enters the box.
            return std::min(box, tail);
        },
        [](float, float) { return Hex(0xFFFFFF, 0.96f); });
    Save(bubble, "UI/bubble");
    // The empty label makes Pill skip the text, so the size of 0 is never used.
    Pill("UI/badge_daily", "", 200, 56, 0, 0xFFB347, 0xE0306F);
}
}  // namespace

// Everything is drawn into memory surfaces, so no window is opened and the font library is the
// only one started here.
int main(int argc, char** argv) {
    g_out = "assets/Sprites";
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out" && i + 1 < argc) {
            g_out = argv[++i];
        } else {
            // Reached by an unknown argument and by --out without a value.
            std::fprintf(stderr, "usage: velourin_spritegen [--out DIR]\n");
            return 2;
        }
    }
    // Must come before the first Label call; Tiles already draws text.
    if (TTF_Init() != 0) {
        std::fprintf(stderr, "spritegen: %s\n", TTF_GetError());
        return 1;
    }
    // The groups share only the output path and the counter, so their order does not affect the
    // images.
    Tiles();
    Lanes();
    Hud();
    Buttons();
    Icons();
    Avatars();
    Frames();
    Flags();
    Covers();
    CellIcons();
    // Label closes its font on each call, so none is open at this point.
    TTF_Quit();
    std::printf("spritegen: %d sprites in %s\n", g_written, g_out.c_str());
    return 0;
}
