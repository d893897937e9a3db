// The media kit: the one door between the game and the platform.
//
// Handles are plain integers. A failed image load gives -1, and drawing with -1 (or with any
// handle the kit did not issue) draws nothing. Draw target -2 is the 640 x 480 back buffer.
// This header includes no SDL or pixman header; only src/kit links them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/window_scaling.h"

namespace tsumiki {

class GameRoot;

using Color = std::uint32_t;  // 0x00RRGGBB, so black is 0 as the game expects of an unset edge
constexpr int kBackBuffer = -2;
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
constexpr int kKeyCount = 256;
constexpr int kAllImageRows = 1 << 30;

enum class KitBackend { Window, Headless };

// What CreateFontToHandle makes, field by field; -1 leaves a setting at the kit's default.
struct FontOptions {
  const char* face = nullptr;  // a face name; null or empty: the kit's default face
  int size = -1;               // pixels
  int thickness = -1;
  int fontType = -1;      // bit 0: drawn with an outline; bits 1 and 4-7: antialiased
  int characterSet = -1;  // not used: text is UTF-8
  int edgeSize = -1;      // outline width in pixels
  int italic = 0;
  int handle = -1;  // not used: a new handle is issued every time
};

// What the headless back end holds down during one frame.
struct FrameInput {
  std::vector<int> heldKeys;  // game key codes
  // Pressed and released before the frame read its keys, as a quick tap between two frames is:
  // they read as held in this frame, as the window reads such a tap, and are up in the next.
  std::vector<int> tappedKeys;
  bool close = false;  // the window's close button, reported by that frame's PumpMessages
  // What the clock reads in this frame (a recording's); unset: 1000 + 1000/60 ms a frame.
  std::optional<int> clock;
};

struct KitOptions {
  KitBackend backend = KitBackend::Headless;
  std::filesystem::path gameFolder = ".";  // every file name the game passes is resolved inside it
  // Headless: called at the start of each frame (1, 2, ...) for the keys held in it. Set for the
  // window, it replays: the keys and the clock come from it, not from the keyboard and the time.
  std::function<FrameInput(int frame)> input;
  // Window: the player's choices. The size as a multiple of 640 x 480 (0: the largest whole
  // multiple that fits the display, at most 4), and full screen, which, when set, wins over the
  // game's ChangeWindowMode before PlatformInit.
  int windowScale = 0;
  std::optional<bool> fullScreen;
  // Window: how the frame fills a window or screen of another size (F11 works in every mode).
  WindowScaling scaling = WindowScaling::Integer;
  // Window: a PNG written by F12 goes here (default: the user's data folder).
  std::filesystem::path screenshotFolder;
  // Decode the pictures the game names ahead (PreloadImageFile) on worker threads, before it draws
  // them. Unset: yes in the window, where a first decode must not stall a frame; no headless, where
  // the runs in parallel of a test suite would spend their time on pictures they never show.
  std::optional<bool> decodeAhead;
  // The decoded pictures held at most: past it the least recently drawn are let go and decoded
  // again when next drawn.
  std::size_t pictureBudgetBytes = std::size_t{256} << 20;
};

class Kit {
 public:
  explicit Kit(KitOptions options);
  ~Kit();
  Kit(const Kit&) = delete;
  Kit& operator=(const Kit&) = delete;

  // Platform.
  int ChangeWindowMode(int windowed);
  int PlatformInit();  // negative when the kit cannot start (for instance no display)
  int PlatformEnd();
  int PumpMessages();  // non-zero once the window has been closed
  int PresentFrame();  // shows the back buffer; paces to 60 Hz in a window
  // How long the last PresentFrame waited to keep 60 frames a second, in microseconds (0 headless).
  std::int64_t LastPresentWaitMicroseconds() const;
  bool IsKeyDown(int keyCode);
  void ReadKeyboard(std::uint8_t keys[kKeyCount]);  // 1 for every key held, 0 for the rest
  int NowMilliseconds();                            // never 0
  // What NowMilliseconds gives in this frame (it stands still within a frame), without counting
  // as a read; and how many times the game has read the clock so far. For recordings.
  int FrameClock() const;
  std::uint64_t ClockReads() const;

  // Images.
  int SetImageColorDepth(int bits);
  int CreateOffscreenImage(int width, int height, int withAlpha);
  Color MakeColor(int red, int green, int blue);
  int LoadImageFile(std::string_view path, int flag);
  // A picture the game will draw soon, by a name read from its files (a portrait, an effect): its
  // decode starts on a worker, so that its first draw does not wait. No handle; -1 before start-up.
  int PreloadImageFile(std::string_view path);
  // Lets go of the decoded pixels of a picture file loaded before, when the game will not show it
  // again soon (a skill's effect sheet after its battle): its handles stay valid, and the next
  // draw decodes it again. -1 when the file was never loaded or did not load.
  int ForgetImageFile(std::string_view path);
  // Decodes now the top `rows` rows (kAllImageRows: every row) of a loaded picture that a frame
  // will draw at once when it comes (the first frame of a sheet), with `transparent` as that draw
  // gives it, so that the frame does not spend its time decoding; with decoding ahead, a worker's
  // decode of it under way is taken over. A failed decode is warned of at the first draw, as
  // without this call. -1 when the handle is no loaded picture or its decode fails.
  int DecodeImageNow(int image, int rows, int transparent);
  // Decodes the top `rows` rows of a loaded picture over the `frames` presented frames after this
  // one (which draws what it needs first), for a draw that comes no sooner (a result banner's
  // sheet, from the start of a battle): on the workers when decoding ahead, first of what they
  // have to do; and at each of those frames' PresentFrame, on the game thread, whatever they have
  // not done of an even share of the rows that were missing. The draw then finds them ready, and
  // no frame spends long on them. Without workers the same rows are decoded in the same frames
  // every run; over no frames, they are decoded now. A failed decode is warned of at the first
  // draw. -1 when the handle is no loaded picture.
  int DecodeImageWithin(int image, int rows, int transparent, int frames);
  int ReleaseImage(int image, int flag);
  int CreateSubImage(int x, int y, int width, int height, int sourceImage);
  bool ImageSize(int image, int& width, int& height) const;

  // Drawing into the current draw target.
  int SetDrawTarget(int target);
  int ClearDrawTarget();
  int DrawImage(int x, int y, int image, int transparent);
  int DrawImageRegion(int x, int y, int sourceX, int sourceY, int width, int height, int image,
                      int transparent, int mirror);
  // Scaled into the rectangle from (x1, y1) to (x2, y2), x2 and y2 exclusive.
  int DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent);
  int DrawImageRegionStretched(int x1, int y1, int x2, int y2, int sourceX, int sourceY, int width,
                               int height, int image, int transparent);
  // A grid of pictures, as DrawImage draws each of them in reading order: images[row * columns +
  // column] at (x + column * cellWidth, y + row * cellHeight). A handle that draws nothing (0, -1)
  // leaves its cell as it is. Into an off-screen image the grid is drawn in one pass down its rows.
  // There, when no picture is larger than its cell, a cell is painted only when something first
  // reads it or draws over the image, or else at one of the next eight presents: the image shows
  // what it would have shown, and a frame that paints a city's 2040 x 2040 map and shows 640 x 480
  // of it paints those cells only.
  int DrawImageGrid(int x, int y, int cellWidth, int cellHeight, int columns, std::span<const int> images,
                    int transparent);
  // Loads, draws and releases in one call.
  int DrawImageFile(int x, int y, std::string_view path, int transparent);
  int SetDrawBrightness(int red, int green, int blue);
  int SetBlendMode(int mode, int parameter);  // 0 plain, 2 additive with saturation

  // Text, UTF-8.
  int DrawTextLine(int x, int y, std::string_view text, Color color, Color edgeColor);
  int CreateFontToHandle(const FontOptions& font);  // a new font handle; -1 before start-up
  int DrawTextWithFont(int x, int y, std::string_view text, Color color, int font, Color edgeColor,
                       int vertical);
  // How many pixels right of its x a line of text reaches when drawn with that font (0: the
  // default font of DrawTextLine); -1 when the kit has not started or has no such font.
  int TextWidth(std::string_view text, int font);

  // Files of the game folder, by the names the game uses ("data\city1.txt").
  const std::filesystem::path& GameFolder() const;
  // The same folder, opened once when the kit was made: every read and write of the game goes
  // through it, so nothing in the folder can lead one outside.
  const GameRoot& Root() const;

  // Pixels, for tests, screenshots and the runner.
  std::uint32_t PixelAt(int image, int x, int y) const;  // 0xAARRGGBB, straight alpha; target -2: back buffer
  std::uint32_t ScreenPixel(int x, int y) const;         // the last presented frame
  // How many top rows of a loaded picture are decoded and held now; 0 for any other handle.
  int DecodedImageRows(int image) const;
  // How many cells of an off-screen image a grid drawn into it has still to paint; 0 for any other.
  int UnpaintedImageCells(int image) const;
  bool SaveScreenshot(const std::filesystem::path& pngFile) const;  // the last presented frame
  KitBackend Backend() const;
  // Window back end: the frame as the window shows it, read back from its renderer (0xFFRRGGBB).
  bool ReadWindowPixels(std::vector<std::uint32_t>& pixels) const;
  // Window back end: all the window shows, the bars around the frame too, at its own size.
  bool ReadWindowOutput(std::vector<std::uint32_t>& pixels, int& width, int& height) const;
  // Window back end: whether the window asks for desktop full screen (F11 and Alt+Enter toggle it).
  bool WindowFullScreen() const;
  // Window back end: the window's size as a whole multiple of 640 x 480, as it last was when not
  // full screen; 0 without a window.
  int WindowScale() const;
  // Window back end: the frames that reached the screen. While Tab is held three frames of four
  // are run but not shown, and the clock gains the time they would have taken.
  int ShownFrames() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Writes a picture made in memory (0xAARRGGBB, straight alpha, row after row) as PNG or JPEG.
// For the content tools; the game itself writes no pictures.
bool WritePng(const std::filesystem::path& file, int width, int height,
              const std::vector<std::uint32_t>& pixels);
bool WriteJpeg(const std::filesystem::path& file, int width, int height,
               const std::vector<std::uint32_t>& pixels, int quality);

}  // namespace tsumiki
