// The kit's drawing, one frame's worth of each typical call, each beside the memcpy of the same bytes
// (the floor) and SDL's own blitter doing the same operation (the peer), so one run gives both ratios.
//
// Names: <operation>/kit, <operation>/memcpy, <operation>/sdl.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "kit/kit.h"

namespace tsumiki {
namespace {

namespace fs = std::filesystem;

constexpr int kTileKinds = 24;
constexpr int kMapSize = 2040;
constexpr int kTile = 40;
constexpr const char* kLine = "勇者は北の城へ向かった。次の攻撃は上下左右三マス四方に届く";  // 30 characters

std::vector<std::uint32_t> Photo(int width, int height) {
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      pixels[static_cast<std::size_t>(y * width + x)] =
          0xFF000000u |
          static_cast<std::uint32_t>((x * 255 / width) << 16 | (y * 255 / height) << 8 | ((x ^ y) & 0xFF));
  return pixels;
}

// Every alpha value appears, none of them only 0 or 255: the blend cannot skip pixels.
std::vector<std::uint32_t> Translucent(int width, int height) {
  std::vector<std::uint32_t> pixels = Photo(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      std::uint32_t alpha = static_cast<std::uint32_t>((x * 7 + y * 13) % 254 + 1);
      std::uint32_t& p = pixels[static_cast<std::size_t>(y * width + x)];
      p = (alpha << 24) | (p & 0xFFFFFF);
    }
  return pixels;
}

// A sprite sheet: the figure opaque, the ground around it clear, its rim half clear.
std::vector<std::uint32_t> Sprite(int width, int height) {
  std::vector<std::uint32_t> pixels = Photo(width, height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      int dx = x % kTile - 20, dy = y % kTile - 20, d = dx * dx + dy * dy;
      std::uint32_t alpha = d < 225 ? 255u : d < 300 ? 128u : 0u;
      std::uint32_t& p = pixels[static_cast<std::size_t>(y * width + x)];
      p = (alpha << 24) | (p & 0xFFFFFF);
    }
  return pixels;
}

SDL_Surface* SurfaceOf(const std::vector<std::uint32_t>& pixels, int width, int height, SDL_BlendMode mode) {
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < height; ++y)
    std::memcpy(static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch,
                pixels.data() + static_cast<std::size_t>(y * width), static_cast<std::size_t>(width) * 4);
  SDL_SetSurfaceBlendMode(surface, mode);
  return surface;
}

struct Bench {
  Bench() {
    folder = fs::temp_directory_path() / ("tsumiki-bench-kit-" + std::to_string(std::random_device{}()));
    fs::create_directories(folder / "pict" / "tiles");
    fs::create_directories(folder / "pict" / "effects");
    photo = Photo(640, 480);
    translucent = Translucent(640, 480);
    sheet = Photo(720, 240);
    sprite = Sprite(120, 160);
    effect = Sprite(840, 120);
    WriteJpeg(folder / "pict" / "photo.jpg", 640, 480, photo, 90);
    WritePng(folder / "pict" / "translucent.png", 640, 480, translucent);
    WritePng(folder / "pict" / "win.png", 720, 240, sheet);
    WritePng(folder / "pict" / "sprite.png", 120, 160, sprite);
    WritePng(folder / "pict" / "effects" / "3.png", 840, 120, effect);
    for (int t = 0; t < kTileKinds; ++t) {
      tiles.push_back(Photo(kTile, kTile));
      for (std::uint32_t& p : tiles.back())
        p ^= static_cast<std::uint32_t>(t * 0x0A0B0C);
      char name[32];
      std::snprintf(name, sizeof name, "%03d.jpg", t);
      WriteJpeg(folder / "pict" / "tiles" / name, kTile, kTile, tiles.back(), 90);
    }

    KitOptions options;
    options.gameFolder = folder;
    kit = std::make_unique<Kit>(options);
    kit->PlatformInit();
    photoImage = kit->LoadImageFile("pict\\photo.jpg", 0);
    translucentImage = kit->LoadImageFile("pict\\translucent.png", 0);
    sheetImage = kit->LoadImageFile("pict\\win.png", 0);
    spriteImage = kit->LoadImageFile("pict\\sprite.png", 0);
    for (int t = 0; t < kTileKinds; ++t) {
      char name[32];
      std::snprintf(name, sizeof name, "pict\\tiles\\%03d.jpg", t);
      tileImages.push_back(kit->LoadImageFile(name, 0));
    }
    mapImage = kit->CreateOffscreenImage(kMapSize, kMapSize, 0);
    layerImage = kit->CreateOffscreenImage(640, 480, 1);
    int width = 0, height = 0;
    for (int image : tileImages)
      kit->ImageSize(image, width, height);  // decoded before timing
    kit->ImageSize(photoImage, width, height);
    kit->ImageSize(translucentImage, width, height);
    kit->ImageSize(sheetImage, width, height);
    kit->ImageSize(spriteImage, width, height);
    kit->SetDrawTarget(layerImage);
    kit->DrawImage(0, 0, translucentImage, 1);
    kit->SetDrawTarget(kBackBuffer);
    kit->DrawTextLine(0, 0, kLine, 0xFFFFFF, 0);
    kit->ClearDrawTarget();

    // The same pictures for SDL, in the formats a plain SDL game would blit: ARGB sources onto
    // an XRGB screen and map.
    TTF_Init();
    screen = SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_RGB888);
    map = SDL_CreateRGBSurfaceWithFormat(0, kMapSize, kMapSize, 32, SDL_PIXELFORMAT_RGB888);
    sdlPhoto = SurfaceOf(photo, 640, 480, SDL_BLENDMODE_NONE);
    sdlPhotoAdd = SurfaceOf(photo, 640, 480, SDL_BLENDMODE_ADD);
    sdlTranslucent = SurfaceOf(translucent, 640, 480, SDL_BLENDMODE_BLEND);
    sdlTranslucentOpaque = SurfaceOf(translucent, 640, 480, SDL_BLENDMODE_NONE);
    sdlSheetAdd = SurfaceOf(sheet, 720, 240, SDL_BLENDMODE_ADD);
    sdlSprite = SurfaceOf(sprite, 120, 160, SDL_BLENDMODE_BLEND);
    SDL_SetSurfaceColorMod(sdlSprite, 50, 50, 50);
    for (const auto& tile : tiles)
      sdlTiles.push_back(SurfaceOf(tile, kTile, kTile, SDL_BLENDMODE_NONE));
    font = TTF_OpenFont(FontFile().c_str(), 16);
    SDL_Color white = {255, 255, 255, 255};
    renderedLine = font ? TTF_RenderUTF8_Solid(font, kLine, white) : nullptr;
  }

  ~Bench() {
    for (SDL_Surface* s : sdlTiles)
      SDL_FreeSurface(s);
    for (SDL_Surface* s : {screen, map, sdlPhoto, sdlPhotoAdd, sdlTranslucent, sdlTranslucentOpaque,
                           sdlSheetAdd, sdlSprite, renderedLine})
      if (s) SDL_FreeSurface(s);
    if (font) TTF_CloseFont(font);
    TTF_Quit();
    kit.reset();
    std::error_code ec;
    fs::remove_all(folder, ec);
  }

  static std::string FontFile() {
    for (const char* candidate : {"/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
                                  "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf"})
      if (fs::exists(candidate)) return candidate;
    return {};
  }

  fs::path folder;
  std::vector<std::uint32_t> photo, translucent, sheet, sprite, effect;
  std::vector<std::vector<std::uint32_t>> tiles;
  std::unique_ptr<Kit> kit;
  int photoImage = -1, translucentImage = -1, sheetImage = -1, spriteImage = -1, mapImage = -1;
  int layerImage = -1;  // 640 x 480 off-screen with alpha, the translucent picture drawn into it
  std::vector<int> tileImages;
  SDL_Surface* screen = nullptr;
  SDL_Surface* map = nullptr;
  SDL_Surface* sdlPhoto = nullptr;
  SDL_Surface* sdlPhotoAdd = nullptr;
  SDL_Surface* sdlTranslucent = nullptr;
  SDL_Surface* sdlTranslucentOpaque = nullptr;
  SDL_Surface* sdlSheetAdd = nullptr;
  SDL_Surface* sdlSprite = nullptr;
  std::vector<SDL_Surface*> sdlTiles;
  TTF_Font* font = nullptr;
  SDL_Surface* renderedLine = nullptr;
};

Bench& B() {
  static Bench bench;
  return bench;
}

// The floor: the bytes the operation writes, copied row by row from a source of the same shape.
void CopyRows(benchmark::State& state, int width, int height, int count = 1) {
  std::vector<std::uint32_t> from(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 2, 1);
  std::vector<std::uint32_t> to(static_cast<std::size_t>(kMapSize) * kMapSize);
  for (auto _ : state) {
    for (int n = 0; n < count; ++n) {
      std::size_t at = static_cast<std::size_t>((n % 51) * kTile + (n / 51 % 51) * kTile * kMapSize);
      if (count == 1) at = 0;
      int stride = count == 1 ? width : kMapSize;
      for (int y = 0; y < height; ++y)
        std::memcpy(to.data() + at + static_cast<std::size_t>(y * stride),
                    from.data() + static_cast<std::size_t>(y * width), static_cast<std::size_t>(width) * 4);
    }
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * width * height * count * 4);
}

// 640 x 480 opaque: a cut-in or a background drawn with transparency 0.
void Opaque_kit(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    b.kit->DrawImage(0, 0, b.photoImage, 0);
}
void Opaque_memcpy(benchmark::State& state) {
  CopyRows(state, 640, 480);
}
void Opaque_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    SDL_BlitSurface(b.sdlPhoto, nullptr, b.screen, nullptr);
}

// 640 x 480 with alpha, every pixel partly clear (the worst case for a blend).
void Alpha_kit(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    b.kit->DrawImage(0, 0, b.translucentImage, 1);
}
void Alpha_memcpy(benchmark::State& state) {
  CopyRows(state, 640, 480);
}
void Alpha_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    SDL_BlitSurface(b.sdlTranslucent, nullptr, b.screen, nullptr);
}

// 640 x 480 with alpha drawn with transparency 0: a window picture with soft corners shown opaque.
void OpaqueAlpha_kit(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    b.kit->DrawImage(0, 0, b.translucentImage, 0);
}
void OpaqueAlpha_memcpy(benchmark::State& state) {
  CopyRows(state, 640, 480);
}
void OpaqueAlpha_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    SDL_BlitSurface(b.sdlTranslucentOpaque, nullptr, b.screen, nullptr);
}

// A 640 x 480 off-screen image with alpha drawn with transparency 0.
void OpaqueLayer_kit(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    b.kit->DrawImage(0, 0, b.layerImage, 0);
}
void OpaqueLayer_memcpy(benchmark::State& state) {
  CopyRows(state, 640, 480);
}
void OpaqueLayer_sdl(benchmark::State& state) {
  OpaqueAlpha_sdl(state);
}

// 640 x 480 additive: the cut-in of the result banner.
void Additive_kit(benchmark::State& state) {
  Bench& b = B();
  b.kit->SetBlendMode(2, 255);
  for (auto _ : state)
    b.kit->DrawImage(0, 0, b.photoImage, 0);
  b.kit->SetBlendMode(0, 0);
}
void Additive_memcpy(benchmark::State& state) {
  CopyRows(state, 640, 480);
}
void Additive_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    SDL_BlitSurface(b.sdlPhotoAdd, nullptr, b.screen, nullptr);
}

// 3600 tiles of 40 x 40 into the 2040 x 2040 map, on the 40-pixel grid: a city load.
void Tiles_kit(benchmark::State& state) {
  Bench& b = B();
  b.kit->SetDrawTarget(b.mapImage);
  for (auto _ : state)
    for (int n = 0; n < 3600; ++n)
      b.kit->DrawImage((n % 51) * kTile, (n / 51 % 51) * kTile,
                       b.tileImages[static_cast<std::size_t>(n % kTileKinds)], 0);
  b.kit->SetDrawTarget(kBackBuffer);
}
void Tiles_memcpy(benchmark::State& state) {
  CopyRows(state, kTile, kTile, 3600);
}
void Tiles_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    for (int n = 0; n < 3600; ++n) {
      SDL_Rect at = {(n % 51) * kTile, (n / 51 % 51) * kTile, kTile, kTile};
      SDL_BlitSurface(b.sdlTiles[static_cast<std::size_t>(n % kTileKinds)], nullptr, b.map, &at);
    }
}

// The whole map as one grid of 51 x 51 tiles, as a city's first load paints it.
void TilesGrid_kit(benchmark::State& state) {
  Bench& b = B();
  std::vector<int> grid;
  for (int n = 0; n < 51 * 51; ++n)
    grid.push_back(b.tileImages[static_cast<std::size_t>(n % kTileKinds)]);
  b.kit->SetDrawTarget(b.mapImage);
  for (auto _ : state)
    b.kit->DrawImageGrid(0, 0, kTile, kTile, 51, grid, 0);
  b.kit->SetDrawTarget(kBackBuffer);
}
void TilesGrid_memcpy(benchmark::State& state) {
  CopyRows(state, kTile, kTile, 51 * 51);
}
void TilesGrid_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    for (int n = 0; n < 51 * 51; ++n) {
      SDL_Rect at = {(n % 51) * kTile, n / 51 * kTile, kTile, kTile};
      SDL_BlitSurface(b.sdlTiles[static_cast<std::size_t>(n % kTileKinds)], nullptr, b.map, &at);
    }
}

// A 240 x 240 frame of the win sheet stretched to the whole screen, additive.
void StretchAdditive_kit(benchmark::State& state) {
  Bench& b = B();
  b.kit->SetBlendMode(2, 255);
  for (auto _ : state)
    b.kit->DrawImageRegionStretched(0, 0, 640, 480, 240, 0, 240, 240, b.sheetImage, 1);
  b.kit->SetBlendMode(0, 0);
}
void StretchAdditive_memcpy(benchmark::State& state) {
  CopyRows(state, 640, 480);
}
void StretchAdditive_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state) {
    SDL_Rect from = {240, 0, 240, 240};
    SDL_Rect to = {0, 0, 640, 480};
    SDL_BlitScaled(b.sdlSheetAdd, &from, b.screen, &to);
  }
}

// A 40 x 40 sprite at brightness 50: the dimmed figure of a movement turn.
void DimSprite_kit(benchmark::State& state) {
  Bench& b = B();
  b.kit->SetDrawBrightness(50, 50, 50);
  for (auto _ : state)
    b.kit->DrawImageRegion(300, 200, 40, 120, 40, 40, b.spriteImage, 1, 0);
  b.kit->SetDrawBrightness(255, 255, 255);
}
void DimSprite_memcpy(benchmark::State& state) {
  CopyRows(state, kTile, kTile);
}
void DimSprite_sdl(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state) {
    SDL_Rect from = {40, 120, 40, 40};
    SDL_Rect to = {300, 200, 40, 40};
    SDL_BlitSurface(b.sdlSprite, &from, b.screen, &to);
  }
}

// A 30-character Japanese line: the second and later frames that show it, from the line cache.
void TextCached_kit(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    b.kit->DrawTextLine(10, 440, kLine, 0xFFFFFF, 0);
}
void TextCached_memcpy(benchmark::State& state) {
  Bench& b = B();
  CopyRows(state, b.renderedLine ? b.renderedLine->w : 480, b.renderedLine ? b.renderedLine->h : 16);
}
void TextCached_sdl(benchmark::State& state) {
  Bench& b = B();
  SDL_Rect to = {10, 440, 0, 0};
  for (auto _ : state) {
    SDL_Rect at = to;
    SDL_BlitSurface(b.renderedLine, nullptr, b.screen, &at);
  }
}

// The same line rendered anew every time: each iteration of every run draws a text not drawn
// before, so no repetition finds it in the line cache.
std::string FreshLine() {
  static long long next = 0;
  return std::string(kLine).substr(0, 81) + std::to_string(next++);
}
void TextUncached_kit(benchmark::State& state) {
  Bench& b = B();
  for (auto _ : state)
    b.kit->DrawTextLine(10, 440, FreshLine(), 0xFFFFFF, 0);
}
void TextUncached_memcpy(benchmark::State& state) {
  TextCached_memcpy(state);
}
void TextUncached_sdl(benchmark::State& state) {
  Bench& b = B();
  SDL_Color white = {255, 255, 255, 255};
  for (auto _ : state) {
    SDL_Surface* line = TTF_RenderUTF8_Solid(b.font, FreshLine().c_str(), white);
    SDL_Rect at = {10, 440, 0, 0};
    SDL_BlitSurface(line, nullptr, b.screen, &at);
    SDL_FreeSurface(line);
  }
}

// LoadImageFile of a picture loaded before (an effect sheet, loaded in every frame it shows).
void LoadCached_kit(benchmark::State& state) {
  Bench& b = B();
  b.kit->ReleaseImage(b.kit->LoadImageFile("pict\\effects\\3.png", 0), 0);
  for (auto _ : state) {
    int image = b.kit->LoadImageFile("pict\\effects\\3.png", 0);
    b.kit->ReleaseImage(image, 0);
  }
}
void LoadCached_memcpy(benchmark::State& state) {
  CopyRows(state, 840, 120);
}
void LoadCached_sdl(benchmark::State& state) {
  Bench& b = B();
  std::string file = (b.folder / "pict" / "effects" / "3.png").string();
  for (auto _ : state)
    SDL_FreeSurface(IMG_Load(file.c_str()));
}

#define KIT_BENCH(name)                            \
  BENCHMARK(name##_kit)->Name(#name "/kit");       \
  BENCHMARK(name##_memcpy)->Name(#name "/memcpy"); \
  BENCHMARK(name##_sdl)->Name(#name "/sdl")

KIT_BENCH(Opaque);
KIT_BENCH(Alpha);
KIT_BENCH(OpaqueAlpha);
KIT_BENCH(OpaqueLayer);
KIT_BENCH(Additive);
KIT_BENCH(Tiles);
KIT_BENCH(TilesGrid);
KIT_BENCH(StretchAdditive);
KIT_BENCH(DimSprite);
KIT_BENCH(TextCached);
KIT_BENCH(TextUncached);
KIT_BENCH(LoadCached);

}  // namespace
}  // namespace tsumiki

BENCHMARK_MAIN();
