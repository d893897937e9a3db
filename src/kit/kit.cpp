#include "kit/kit.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <limits>
#include <mutex>
#include <unordered_map>

#include "kit/fast_forward.h"
#include "kit/files.h"
#include "kit/pictures.h"
#include "kit/renderer.h"
#include "kit/surface.h"
#include "kit/terminal_text.h"
#include "kit/text.h"
#include "kit/window.h"

namespace tsumiki {
namespace {

using kit::Surface;

// The clock starts here rather than at 0, which the game reads as "not started".
constexpr long long kClockStart = 1000;
// Larger pictures are refused rather than risk an allocation the size of the memory.
constexpr long long kMaxImagePixels = 1LL << 26;

// The one thing a signal handler may touch. A SIGINT, SIGTERM or SIGHUP (a closed terminal, a
// logout) turns into a close request,
// so the game leaves through its orderly exit and writes its progress file.
volatile std::sig_atomic_t gCloseSignal = 0;

extern "C" void OnCloseSignal(int) {
  gCloseSignal = 1;
}

void InitDecoders() {
  static std::once_flag once;
  // Loading the decoders once, on the first thread that asks, keeps the workers from racing to it.
  std::call_once(once, [] { IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG); });
}

}  // namespace

// One handle's picture: a loaded file (decoded on first use), an off-screen image or a sub-image.
// A loaded file's pixels are asked of the cache at each use and let go at the frame's end, so that
// the cache can release a picture not drawn lately and keep the decoded pictures in their budget.
struct ImageSlot {
  std::shared_ptr<kit::Picture> pending;  // a loaded file, or a sub-image of one
  std::shared_ptr<Surface> surface;
  int x = 0;
  int y = 0;
  int width = 0;
  int height = 0;
  bool offscreen = false;
};

struct Kit::Impl {
  explicit Impl(KitOptions kitOptions) : options(std::move(kitOptions)), root(options.gameFolder) {}

  KitOptions options;
  GameRoot root;
  bool started = false;
  bool windowed = true;
  int colorDepth = 32;

  std::unique_ptr<kit::PictureCache> pictures;
  std::unordered_map<int, ImageSlot> images;
  int nextImage = 1;
  Surface backBuffer{kScreenWidth, kScreenHeight, false};
  Surface presented{kScreenWidth, kScreenHeight, false};
  // A clear of the back buffer is made by the first draw into it, and only where that draw does
  // not cover it with opaque pixels of its own: the field's map covers the whole screen.
  bool backClearPending = false;
  // A present exchanges the two buffers, so the back buffer then holds the frame before; it is
  // made the presented frame again (a copy) only when something draws into it before a clear.
  bool backBufferStale = false;
  std::int64_t presentWait = 0;
  // Off-screen images released whole, kept for the next image of the same size (the board's two
  // pictures are made anew at every repaint): cleared memory already in the cache, not new pages.
  std::vector<std::shared_ptr<Surface>> spareImages;
  // A grid drawn into an off-screen image whose cells each hold a picture no larger than the cell:
  // the draws then touch no pixel of one another, and each is painted when its cell is first read,
  // before anything is drawn over it, or else at one of the presents after the one that ends its
  // frame, a share each.
  struct UnpaintedGrid {
    std::vector<kit::PlacedDraw> draws;          // in the grid's order
    std::vector<std::shared_ptr<Surface>> held;  // what they read
    kit::DrawState state;
    int x = 0, y = 0, cellWidth = 1, cellHeight = 1, columns = 1, rows = 1;
    std::vector<int> drawOfCell;  // by cell in reading order; -1 for a cell drawn already or empty
    std::vector<int> cellOfDraw;
    std::size_t drawsLeft = 0;
    std::size_t nextDraw = 0;  // where the presents' share goes on
    int presents = -1;         // the present that ends the frame that drew it paints nothing
  };
  static constexpr int kPaintPresents = 8;
  std::unordered_map<Surface*, UnpaintedGrid> unpainted;
  int target = kBackBuffer;
  kit::DrawState state;
  kit::Renderer renderer;
  std::unique_ptr<kit::TextRenderer> text;

  // Headless: the virtual clock and the keys of the current frame.
  // The time is worked out from the frame count, so 60 frames are exactly 1000 ms and no rounding
  // builds up over a long run.
  int frame = 0;
  FrameInput input;
  bool closed = false;

  // Window.
  std::unique_ptr<kit::Window> window;
  std::uint64_t startTicks = 0;
  // The window's clock is read once a frame, at the pump that begins it, so that every reading in
  // one frame agrees (as the headless clock's do) and a recording needs one value a frame.
  int windowClock = static_cast<int>(kClockStart);
  kit::FastForward fastForward;
  std::uint64_t unshownFrames = 0;  // fast-forwarded: each adds its 1000/60 ms to the clock
  int shownFrames = 0;
  std::uint64_t clockReads = 0;

  // Keys, the close and the clock come from the input function: headless, or a window's replay.
  bool Scripted() const { return !window || options.input; }

  void ReadWindowClock() {
    std::uint64_t elapsed =
        SDL_GetTicks64() - startTicks + static_cast<std::uint64_t>(kClockStart) + unshownFrames * 1000 / 60;
    windowClock = static_cast<int>(elapsed & 0x7FFFFFFF);
    if (windowClock == 0) windowClock = 1;
  }
  bool ttfStarted = false;

  struct sigaction oldInterrupt {};
  struct sigaction oldTerminate {};
  struct sigaction oldHangUp {};
  struct sigaction oldPipe {};

  // A handle's slot, its picture not asked for; nothing for -1 and unknown handles.
  ImageSlot* Known(int handle) {
    auto it = images.find(handle);
    return it == images.end() ? nullptr : &it->second;
  }

  // A handle's slot with its picture decoded, down to row `rows` of the slot at least (opaque:
  // for a draw that leaves the alpha out); nothing for -1, unknown handles and failed decodes.
  ImageSlot* Slot(int handle, int rows = kit::kAllRows, bool opaque = false) {
    ImageSlot* slot = Known(handle);
    if (!slot) return nullptr;
    if (slot->pending) {
      int needed = slot->y + std::clamp(rows, 1, kit::kAllRows);
      slot->surface = pictures->Acquire(*slot->pending, needed, opaque);
    }
    return slot->surface ? slot : nullptr;
  }

  // The part of the back buffer a draw will cover with opaque pixels, right and bottom exclusive.
  struct Cover {
    int left, top, right, bottom;
  };

  // Brings the back buffer up to date before it is drawn into or read: the frame it holds after a
  // present, then the pending clear except where `cover` will be drawn.
  void SettleBackBuffer(const Cover* cover = nullptr) {
    if (backBufferStale) {
      std::copy(presented.pixels.begin(), presented.pixels.end(), backBuffer.pixels.begin());
      backBufferStale = false;
    }
    if (!backClearPending) return;
    backClearPending = false;
    if (!cover) {
      kit::Renderer::Clear(backBuffer);
      return;
    }
    kit::Renderer::ClearRect(backBuffer, 0, 0, kScreenWidth, cover->top);
    kit::Renderer::ClearRect(backBuffer, 0, cover->bottom, kScreenWidth, kScreenHeight - cover->bottom);
    kit::Renderer::ClearRect(backBuffer, 0, cover->top, cover->left, cover->bottom - cover->top);
    kit::Renderer::ClearRect(backBuffer, cover->right, cover->top, kScreenWidth - cover->right,
                             cover->bottom - cover->top);
  }

  // The target of a draw, settled when it is the back buffer.
  Surface* DrawingTarget(const Cover* cover = nullptr) {
    Surface* to = Target();
    if (to == &backBuffer) SettleBackBuffer(cover);
    return to;
  }

  // What an unscaled opaque draw in the plain mode at full brightness writes: every pixel of its
  // rectangle cut to the picture and the screen, whatever lay under it. Nothing for other draws.
  std::optional<Cover> OpaqueCover(const ImageSlot& slot, const kit::DrawCall& call) const {
    if (call.transparent && slot.surface->alpha) return std::nullopt;
    if (state.blendMode != 0 || state.red < 255 || state.green < 255 || state.blue < 255) return std::nullopt;
    if (call.sourceWidth != call.destWidth || call.sourceHeight != call.destHeight) return std::nullopt;
    if (call.sourceWidth <= 0 || call.sourceHeight <= 0) return std::nullopt;
    int left = call.destX + std::max(0, -call.sourceX);
    int top = call.destY + std::max(0, -call.sourceY);
    int right = call.destX + std::min(call.sourceWidth, slot.width - call.sourceX);
    int bottom = call.destY + std::min(call.sourceHeight, slot.height - call.sourceY);
    Cover cover{std::max(left, 0), std::max(top, 0), std::min(right, kScreenWidth),
                std::min(bottom, kScreenHeight)};
    if (cover.left >= cover.right || cover.top >= cover.bottom) return std::nullopt;
    return cover;
  }

  // The surface drawn into, as it is.
  Surface* TargetSurface() {
    if (target == kBackBuffer) return &backBuffer;
    ImageSlot* slot = Slot(target);
    if (!slot) {
      target = kBackBuffer;
      return &backBuffer;
    }
    return slot->surface.get();
  }

  // The surface drawn into, with every cell a grid has still to paint into it painted, and every
  // grid painted that reads it: a draw lands over what was drawn before it.
  Surface* Target() {
    Surface* to = TargetSurface();
    if (!unpainted.empty()) PaintBefore(*to);
    return to;
  }

  void PaintBefore(Surface& written) {
    std::vector<Surface*> grids;
    for (auto& [surface, grid] : unpainted)
      if (surface == &written || std::any_of(grid.held.begin(), grid.held.end(),
                                             [&written](const auto& held) { return held.get() == &written; }))
        grids.push_back(surface);
    for (Surface* surface : grids)
      PaintArea(*surface, 0, 0, surface->width, surface->height);
  }

  // Paints what a grid has still to paint into the rectangle from (left, top) to (right, bottom)
  // of the surface, right and bottom exclusive.
  void PaintArea(Surface& surface, long long left, long long top, long long right, long long bottom) {
    auto it = unpainted.find(&surface);
    if (it == unpainted.end()) return;
    UnpaintedGrid& grid = it->second;
    auto cells = [](long long from, long long to, int origin, int size, int count) {
      // Division rounds toward zero: a start left of or above the grid comes out at cell 0 or less.
      long long first = (from - origin) / size, last = (to - 1 - origin) / size;
      return std::pair<long long, long long>{std::max(first, 0LL), std::min(last, count - 1LL)};
    };
    if (left >= right || top >= bottom || right <= grid.x || bottom <= grid.y) return;
    auto [firstColumn, lastColumn] = cells(left, right, grid.x, grid.cellWidth, grid.columns);
    auto [firstRow, lastRow] = cells(top, bottom, grid.y, grid.cellHeight, grid.rows);
    std::vector<kit::PlacedDraw> area;
    for (long long row = firstRow; row <= lastRow; ++row)
      for (long long column = firstColumn; column <= lastColumn; ++column) {
        auto cell = static_cast<std::size_t>(row * grid.columns + column);
        if (cell >= grid.drawOfCell.size() || grid.drawOfCell[cell] < 0) continue;
        area.push_back(grid.draws[static_cast<std::size_t>(grid.drawOfCell[cell])]);
        grid.drawOfCell[cell] = -1;
      }
    Paint(it, area);
  }

  // Paints some of a grid's draws, which none of them overlaps: the order among them counts for
  // nothing.
  void Paint(std::unordered_map<Surface*, UnpaintedGrid>::iterator it,
             std::span<const kit::PlacedDraw> draws) {
    UnpaintedGrid& grid = it->second;
    if (!renderer.DrawInRows(*it->first, draws, grid.state))
      for (const kit::PlacedDraw& draw : draws)
        renderer.Draw(*it->first, draw.source, draw.call, grid.state);
    grid.drawsLeft -= draws.size();
    if (grid.drawsLeft == 0) unpainted.erase(it);
  }

  // A present's share of each grid's draws, in the grid's order past those painted already.
  void PaintDue() {
    std::vector<Surface*> due;
    for (auto& [surface, grid] : unpainted)
      if (++grid.presents > 0) due.push_back(surface);
    for (Surface* surface : due) {
      auto it = unpainted.find(surface);
      UnpaintedGrid& grid = it->second;
      std::size_t share = (grid.draws.size() + kPaintPresents - 1) / kPaintPresents;
      std::vector<kit::PlacedDraw> draws;
      for (; grid.nextDraw < grid.draws.size() && draws.size() < share; ++grid.nextDraw) {
        auto cell = static_cast<std::size_t>(grid.cellOfDraw[grid.nextDraw]);
        if (grid.drawOfCell[cell] < 0) continue;
        draws.push_back(grid.draws[grid.nextDraw]);
        grid.drawOfCell[cell] = -1;
      }
      Paint(it, draws);
    }
  }

  int AddImage(ImageSlot slot) {
    if (nextImage == std::numeric_limits<int>::max()) return -1;
    int handle = nextImage++;
    images.emplace(handle, std::move(slot));
    return handle;
  }

  int Draw(int image, const kit::DrawCall& call) {
    if (!started) return -1;
    ImageSlot* known = Known(image);
    if (!known) return -1;
    // The rows the draw reads: a frame of a sheet waits only for its own rows to be decoded.
    int rows = std::clamp(call.sourceY + call.sourceHeight, 0, known->height);
    ImageSlot* slot = Slot(image, rows, !call.transparent);
    if (!slot) return -1;
    if (!unpainted.empty()) {
      long long left = std::clamp<long long>(call.sourceX, 0, slot->width);
      long long right =
          std::clamp<long long>(static_cast<long long>(call.sourceX) + call.sourceWidth, 0, slot->width);
      long long top = std::clamp<long long>(call.sourceY, 0, slot->height);
      PaintArea(*slot->surface, slot->x + left, slot->y + top, slot->x + right, slot->y + rows);
    }
    Surface* to = Target();
    // A picture drawn into itself would read what it is writing.
    if (to == slot->surface.get()) return -1;
    if (to == &backBuffer) {
      std::optional<Cover> cover = backClearPending ? OpaqueCover(*slot, call) : std::nullopt;
      SettleBackBuffer(cover ? &*cover : nullptr);
    }
    kit::SourceRect source{slot->surface.get(), slot->x, slot->y, slot->width, slot->height};
    renderer.Draw(*to, source, call, state);
    LetGo(*slot);
    return 0;
  }

  // Whether every picture of a grid lies inside its own cell, so that no draw touches another's pixels.
  static bool CellsApart(int cellWidth, int cellHeight, std::span<const kit::PlacedDraw> draws) {
    if (cellWidth <= 0 || cellHeight <= 0) return false;
    return std::all_of(draws.begin(), draws.end(), [&](const kit::PlacedDraw& draw) {
      return draw.call.destWidth <= cellWidth && draw.call.destHeight <= cellHeight;
    });
  }

  int DrawGrid(int x, int y, int cellWidth, int cellHeight, int columns, std::span<const int> handles,
               bool transparent) {
    if (!started || columns <= 0) return -1;
    Surface* to = Target();
    // Each cell's draw; one that would land beyond the range of a coordinate draws nothing anyway.
    auto cellCall = [&](std::size_t i, const ImageSlot& slot) -> std::optional<kit::DrawCall> {
      constexpr long long kFar = 1 << 30;
      long long cellX = x + static_cast<long long>(i % static_cast<std::size_t>(columns)) * cellWidth;
      long long cellY = y + static_cast<long long>(i / static_cast<std::size_t>(columns)) * cellHeight;
      if (cellX < -kFar || cellX > kFar || cellY < -kFar || cellY > kFar) return std::nullopt;
      return kit::DrawCall{
          0,          0,           slot.width, slot.height, static_cast<int>(cellX), static_cast<int>(cellY),
          slot.width, slot.height, transparent};
    };
    // The back buffer's pending clear is settled by the first draw into it.
    if (to == &backBuffer) {
      for (std::size_t i = 0; i < handles.size(); ++i) {
        const ImageSlot* known = handles[i] > 0 ? Known(handles[i]) : nullptr;
        if (!known) continue;
        if (std::optional<kit::DrawCall> call = cellCall(i, *known)) Draw(handles[i], *call);
      }
      return 0;
    }
    // Each picture asked of the cache once, and held until the grid is drawn. A grid has few
    // pictures, most often the one of the cell before.
    struct Held {
      const ImageSlot* slot = nullptr;
      std::shared_ptr<Surface> surface;
    };
    std::unordered_map<int, Held> held;
    int lastHandle = 0;
    const Held* last = nullptr;
    std::vector<kit::PlacedDraw> draws;
    draws.reserve(handles.size());
    std::vector<int> cellOfDraw;
    cellOfDraw.reserve(handles.size());
    for (std::size_t i = 0; i < handles.size(); ++i) {
      // No handle at or below 0 is ever issued: most cells of a repaint are left as they are.
      if (handles[i] <= 0) continue;
      if (!last || handles[i] != lastHandle) {
        auto [at, added] = held.try_emplace(handles[i]);
        if (added) {
          at->second.slot = Known(handles[i]);
          ImageSlot* slot =
              at->second.slot ? Slot(handles[i], at->second.slot->height, !transparent) : nullptr;
          if (slot) {
            at->second.surface = slot->surface;
            LetGo(*slot);
          }
        }
        lastHandle = handles[i];
        last = &at->second;
      }
      const ImageSlot* known = last->slot;
      Surface* surface = last->surface.get();
      // A picture drawn into itself would read what it is writing.
      if (!known || !surface || surface == to) continue;
      std::optional<kit::DrawCall> call = cellCall(i, *known);
      // A cell beyond the target's edges draws nothing, and left out it never keeps a grid waiting.
      if (!call || call->destX >= to->width || call->destY >= to->height ||
          call->destX + call->destWidth <= 0 || call->destY + call->destHeight <= 0)
        continue;
      draws.push_back({kit::SourceRect{surface, known->x, known->y, known->width, known->height}, *call});
      cellOfDraw.push_back(static_cast<int>(i));
    }
    // A picture of another grid still to be painted is painted first: it is read now.
    for (auto& [handle, picture] : held)
      if (picture.surface && unpainted.count(picture.surface.get()) != 0)
        PaintArea(*picture.surface, 0, 0, picture.surface->width, picture.surface->height);
    // Every cell's draw is unscaled, so whether it goes a row at a time is its picture's.
    bool inRows = std::all_of(held.begin(), held.end(), [&](const auto& entry) {
      const Surface* surface = entry.second.surface.get();
      return !surface || kit::Renderer::GoesInRows(*surface, transparent, state);
    });
    if (inRows && CellsApart(cellWidth, cellHeight, draws)) {
      UnpaintedGrid grid;
      grid.x = x;
      grid.y = y;
      grid.cellWidth = cellWidth;
      grid.cellHeight = cellHeight;
      grid.columns = columns;
      grid.rows = static_cast<int>((handles.size() + static_cast<std::size_t>(columns) - 1) /
                                   static_cast<std::size_t>(columns));
      grid.drawOfCell.assign(handles.size(), -1);
      for (std::size_t i = 0; i < cellOfDraw.size(); ++i)
        grid.drawOfCell[static_cast<std::size_t>(cellOfDraw[i])] = static_cast<int>(i);
      grid.draws = std::move(draws);
      grid.cellOfDraw = std::move(cellOfDraw);
      grid.drawsLeft = grid.draws.size();
      for (auto& [handle, picture] : held)
        if (picture.surface) grid.held.push_back(std::move(picture.surface));
      grid.state = state;
      if (grid.drawsLeft > 0) unpainted[to] = std::move(grid);
      return 0;
    }
    if (renderer.DrawInRows(*to, draws, state)) return 0;
    for (const kit::PlacedDraw& draw : draws)
      renderer.Draw(*to, draw.source, draw.call, state);
    return 0;
  }

  // A loaded file's pixels are let go as soon as a call is done with them: the cache can then
  // release a picture not drawn lately even inside one frame (a city's tiles painted at its load).
  static void LetGo(ImageSlot& slot) {
    if (slot.pending) slot.surface.reset();
  }

  kit::TextRenderer& Text() {
    if (!text) {
      if (!ttfStarted) ttfStarted = TTF_Init() == 0;
      text = std::make_unique<kit::TextRenderer>();
    }
    return *text;
  }
};

Kit::Kit(KitOptions options) : impl_(std::make_unique<Impl>(std::move(options))) {}

Kit::~Kit() {
  if (impl_->started) PlatformEnd();
}

int Kit::ChangeWindowMode(int windowed) {
  impl_->windowed = windowed != 0;
  if (impl_->window) impl_->window->SetFullScreen(!impl_->windowed);
  return 0;
}

int Kit::PlatformInit() {
  Impl& d = *impl_;
  if (d.started) return 0;
  InitDecoders();
  if (d.options.backend == KitBackend::Window) {
    std::string error;
    std::filesystem::path shots =
        d.options.screenshotFolder.empty() ? kit::DefaultScreenshotFolder() : d.options.screenshotFolder;
    d.window = kit::Window::Open(d.options.fullScreen.value_or(!d.windowed), d.options.windowScale, shots,
                                 error, d.options.scaling);
    if (!d.window) {
      std::fprintf(stderr, "tsumiki: cannot open the game window: %s\n", error.c_str());
      return -1;
    }
    d.startTicks = SDL_GetTicks64();
    d.unshownFrames = 0;
    d.shownFrames = 0;
    d.ReadWindowClock();
  }
  bool ahead = d.options.decodeAhead.value_or(d.options.backend == KitBackend::Window);
  d.pictures = std::make_unique<kit::PictureCache>(d.root, ahead, d.options.pictureBudgetBytes);
  gCloseSignal = 0;
  struct sigaction action {};
  action.sa_handler = OnCloseSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, &d.oldInterrupt);
  sigaction(SIGTERM, &action, &d.oldTerminate);
  sigaction(SIGHUP, &action, &d.oldHangUp);
  // A warning written to a closed pipe fails with EPIPE instead of ending the game unsaved.
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, &d.oldPipe);
  GuardStandardStreams();
  d.started = true;
  d.frame = 0;
  d.input = FrameInput{};
  d.closed = false;
  d.target = kBackBuffer;
  d.state = kit::DrawState{};
  kit::Renderer::Clear(d.backBuffer);
  kit::Renderer::Clear(d.presented);
  d.backClearPending = false;
  d.backBufferStale = false;
  return 0;
}

int Kit::PlatformEnd() {
  Impl& d = *impl_;
  if (!d.started) return -1;
  d.started = false;
  sigaction(SIGINT, &d.oldInterrupt, nullptr);
  sigaction(SIGTERM, &d.oldTerminate, nullptr);
  sigaction(SIGHUP, &d.oldHangUp, nullptr);
  sigaction(SIGPIPE, &d.oldPipe, nullptr);
  d.images.clear();
  if (d.pictures) d.pictures->Stop();
  d.pictures.reset();
  d.text.reset();
  if (d.ttfStarted) TTF_Quit();
  d.ttfStarted = false;
  d.window.reset();
  return 0;
}

int Kit::PumpMessages() {
  Impl& d = *impl_;
  if (!d.started) return -1;
  if (gCloseSignal) d.closed = true;
  if (d.window) {
    if (d.window->Pump()) d.closed = true;
    if (!d.options.input) {
      d.ReadWindowClock();
      return d.closed ? 1 : 0;
    }
  }
  if (d.input.close) d.closed = true;
  int result = d.closed ? 1 : 0;
  ++d.frame;
  d.input = d.options.input ? d.options.input(d.frame) : FrameInput{};
  return result;
}

int Kit::PresentFrame() {
  Impl& d = *impl_;
  if (!d.started) return -1;
  // Nothing drawn or cleared since the last present: that frame shows again as it is.
  if (!d.backBufferStale || d.backClearPending) {
    d.SettleBackBuffer();
    d.presented.ExchangePixels(d.backBuffer);
    d.backBufferStale = true;
  }
  d.presentWait = 0;
  // The frame's pictures are let go: the cache may now release those not drawn lately.
  for (auto& [handle, slot] : d.images)
    if (slot.pending) slot.surface.reset();
  // This frame's share of the decodes spread over frames, within the frame it is part of.
  d.pictures->DecodeDue();
  d.PaintDue();
  d.pictures->WakeWorkers();
  if (d.window) {
    // Tab as the keyboard holds it, in a replay too: a viewer may hurry a replay along.
    if (d.fastForward.Shows(d.window->IsKeyDown(kit::kFastForwardKey))) {
      d.window->Present(d.presented);
      d.presentWait = d.window->LastPaceMicroseconds();
      ++d.shownFrames;
    } else {
      ++d.unshownFrames;
    }
  }
  return 0;
}

std::int64_t Kit::LastPresentWaitMicroseconds() const {
  return impl_->presentWait;
}

bool Kit::IsKeyDown(int keyCode) {
  Impl& d = *impl_;
  if (!d.started || keyCode < 0 || keyCode >= kKeyCount) return false;
  if (!d.Scripted()) return d.window->IsKeyDown(keyCode);
  auto in = [keyCode](const std::vector<int>& codes) {
    return std::find(codes.begin(), codes.end(), keyCode) != codes.end();
  };
  return in(d.input.heldKeys) || in(d.input.tappedKeys);
}

void Kit::ReadKeyboard(std::uint8_t keys[kKeyCount]) {
  for (int code = 0; code < kKeyCount; ++code)
    keys[code] = 0;
  Impl& d = *impl_;
  if (!d.started) return;
  if (!d.Scripted()) {
    for (int code = 0; code < kKeyCount; ++code)
      keys[code] = d.window->IsKeyDown(code) ? 1 : 0;
    return;
  }
  for (const std::vector<int>* codes : {&d.input.heldKeys, &d.input.tappedKeys})
    for (int code : *codes)
      if (code >= 0 && code < kKeyCount) keys[code] = 1;
}

int Kit::NowMilliseconds() {
  ++impl_->clockReads;
  return FrameClock();
}

int Kit::FrameClock() const {
  const Impl& d = *impl_;
  if (!d.Scripted()) return d.windowClock;
  if (d.input.clock) return *d.input.clock;
  return static_cast<int>((kClockStart + static_cast<long long>(d.frame) * 1000 / 60) & 0x7FFFFFFF);
}

std::uint64_t Kit::ClockReads() const {
  return impl_->clockReads;
}

int Kit::SetImageColorDepth(int bits) {
  if (bits != 16 && bits != 32) return -1;
  // Pictures are kept at 32 bits whatever is asked: the depth only ever saved memory.
  impl_->colorDepth = bits;
  return 0;
}

int Kit::CreateOffscreenImage(int width, int height, int withAlpha) {
  Impl& d = *impl_;
  if (!d.started || width <= 0 || height <= 0) return -1;
  if (static_cast<long long>(width) * height > kMaxImagePixels) return -1;
  ImageSlot slot;
  auto spare = std::find_if(d.spareImages.begin(), d.spareImages.end(), [&](const auto& s) {
    return s->width == width && s->height == height && s->alpha == (withAlpha != 0);
  });
  if (spare != d.spareImages.end()) {
    slot.surface = std::move(*spare);
    d.spareImages.erase(spare);
    kit::Renderer::Clear(*slot.surface);
  } else {
    slot.surface = std::make_shared<Surface>(width, height, withAlpha != 0);
  }
  slot.surface->drawTarget = true;
  slot.width = width;
  slot.height = height;
  slot.offscreen = true;
  return d.AddImage(std::move(slot));
}

Color Kit::MakeColor(int red, int green, int blue) {
  auto channel = [](int v) { return static_cast<Color>(std::clamp(v, 0, 255)); };
  return (channel(red) << 16) | (channel(green) << 8) | channel(blue);
}

int Kit::LoadImageFile(std::string_view path, int) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  std::shared_ptr<kit::Picture> picture = d.pictures->Find(path);
  if (!picture) return -1;
  ImageSlot slot;
  d.pictures->Size(*picture, slot.width, slot.height);
  slot.pending = std::move(picture);
  return d.AddImage(std::move(slot));
}

int Kit::PreloadImageFile(std::string_view path) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  d.pictures->Preload(path);
  return 0;
}

int Kit::ForgetImageFile(std::string_view path) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  return d.pictures->Forget(path) ? 0 : -1;
}

int Kit::DecodeImageNow(int image, int rows, int transparent) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  ImageSlot* slot = d.Known(image);
  if (!slot || !slot->pending) return -1;
  int needed = slot->y + std::clamp(rows, 1, slot->height);
  return d.pictures->DecodeNow(*slot->pending, needed, transparent == 0) ? 0 : -1;
}

int Kit::DecodeImageWithin(int image, int rows, int transparent, int frames) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  ImageSlot* slot = d.Known(image);
  if (!slot || !slot->pending) return -1;
  int needed = slot->y + std::clamp(rows, 1, slot->height);
  d.pictures->DecodeWithin(*slot->pending, needed, transparent == 0, frames);
  return 0;
}

int Kit::DecodedImageRows(int image) const {
  const ImageSlot* slot = impl_->Known(image);
  if (!slot || !slot->pending) return 0;
  return std::clamp(impl_->pictures->RowsDecoded(*slot->pending) - slot->y, 0, slot->height);
}

int Kit::UnpaintedImageCells(int image) const {
  const ImageSlot* slot = impl_->Known(image);
  if (!slot || !slot->offscreen || !slot->surface) return 0;
  auto it = impl_->unpainted.find(slot->surface.get());
  return it == impl_->unpainted.end() ? 0 : static_cast<int>(it->second.drawsLeft);
}

int Kit::ReleaseImage(int image, int) {
  Impl& d = *impl_;
  auto it = d.images.find(image);
  if (it == d.images.end()) return -1;
  ImageSlot& slot = it->second;
  // Cells never painted need never be: nothing can read them any more.
  if (slot.surface && slot.surface.use_count() == 1) d.unpainted.erase(slot.surface.get());
  // Kept only when no sub-image shares it, and only a few small ones: the budget of the pictures
  // is not to be spent on spares.
  constexpr std::size_t kSpareImages = 4;
  constexpr std::size_t kSparePixels = std::size_t{1} << 20;
  if (slot.offscreen && slot.surface && slot.surface.use_count() == 1 &&
      slot.surface->pixels.size() <= kSparePixels) {
    if (d.spareImages.size() == kSpareImages) d.spareImages.erase(d.spareImages.begin());
    d.spareImages.push_back(std::move(slot.surface));
  }
  d.images.erase(it);
  if (d.target == image) d.target = kBackBuffer;
  return 0;
}

int Kit::CreateSubImage(int x, int y, int width, int height, int sourceImage) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  ImageSlot* source = d.Slot(sourceImage);
  if (!source || width <= 0 || height <= 0 || x < 0 || y < 0) return -1;
  if (x + width > source->width || y + height > source->height) return -1;
  ImageSlot slot;
  slot.pending = source->pending;
  if (!slot.pending) slot.surface = source->surface;
  Impl::LetGo(*source);
  slot.x = source->x + x;
  slot.y = source->y + y;
  slot.width = width;
  slot.height = height;
  return d.AddImage(std::move(slot));
}

bool Kit::ImageSize(int image, int& width, int& height) const {
  ImageSlot* slot = impl_->Slot(image);
  if (!slot) return false;
  width = slot->width;
  height = slot->height;
  Impl::LetGo(*slot);
  return true;
}

int Kit::SetDrawTarget(int target) {
  Impl& d = *impl_;
  if (target == kBackBuffer) {
    d.target = target;
    return 0;
  }
  ImageSlot* slot = d.Slot(target);
  // Only off-screen images take drawing; a loaded picture is shared through the cache.
  if (!slot || !slot->offscreen) return -1;
  d.target = target;
  return 0;
}

int Kit::ClearDrawTarget() {
  Impl& d = *impl_;
  if (!d.started) return -1;
  Surface* to = d.TargetSurface();
  // What a grid had still to paint into it is cleared over; a grid that reads it is painted first.
  d.unpainted.erase(to);
  if (!d.unpainted.empty()) d.PaintBefore(*to);
  if (to == &d.backBuffer) {
    d.backClearPending = true;
    d.backBufferStale = false;
    return 0;
  }
  kit::Renderer::Clear(*to);
  return 0;
}

int Kit::DrawImage(int x, int y, int image, int transparent) {
  ImageSlot* slot = impl_->Known(image);
  if (!slot) return -1;
  kit::DrawCall call{0, 0, slot->width, slot->height, x, y, slot->width, slot->height, transparent != 0};
  return impl_->Draw(image, call);
}

int Kit::DrawImageRegion(int x, int y, int sourceX, int sourceY, int width, int height, int image,
                         int transparent, int mirror) {
  kit::DrawCall call{
      sourceX, sourceY,         width, height, mirror ? x + width : x, y, mirror ? -width : width,
      height,  transparent != 0};
  return impl_->Draw(image, call);
}

int Kit::DrawImageGrid(int x, int y, int cellWidth, int cellHeight, int columns, std::span<const int> images,
                       int transparent) {
  return impl_->DrawGrid(x, y, cellWidth, cellHeight, columns, images, transparent != 0);
}

int Kit::DrawImageStretched(int x1, int y1, int x2, int y2, int image, int transparent) {
  ImageSlot* slot = impl_->Known(image);
  if (!slot) return -1;
  kit::DrawCall call{0, 0, slot->width, slot->height, x1, y1, x2 - x1, y2 - y1, transparent != 0};
  return impl_->Draw(image, call);
}

int Kit::DrawImageRegionStretched(int x1, int y1, int x2, int y2, int sourceX, int sourceY, int width,
                                  int height, int image, int transparent) {
  kit::DrawCall call{sourceX, sourceY, width, height, x1, y1, x2 - x1, y2 - y1, transparent != 0};
  return impl_->Draw(image, call);
}

int Kit::DrawImageFile(int x, int y, std::string_view path, int transparent) {
  int image = LoadImageFile(path, 0);
  if (image < 0) return -1;
  int result = DrawImage(x, y, image, transparent);
  ReleaseImage(image, 0);
  return result;
}

int Kit::SetDrawBrightness(int red, int green, int blue) {
  kit::DrawState& s = impl_->state;
  s.red = std::clamp(red, 0, 255);
  s.green = std::clamp(green, 0, 255);
  s.blue = std::clamp(blue, 0, 255);
  return 0;
}

int Kit::SetBlendMode(int mode, int parameter) {
  if (mode < 0 || mode > 2) return -1;
  impl_->state.blendMode = mode;
  impl_->state.blendParameter = std::clamp(parameter, 0, 255);
  return 0;
}

int Kit::DrawTextLine(int x, int y, std::string_view text, Color color, Color edgeColor) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  return d.Text().Draw(d.renderer, *d.DrawingTarget(), x, y, text, color, edgeColor, 0, d.state);
}

int Kit::CreateFontToHandle(const FontOptions& font) {
  Impl& d = *impl_;
  if (!d.started) return -1;
  return d.Text().CreateFont(font.face, font.size, font.thickness, font.fontType, font.edgeSize, font.italic);
}

int Kit::DrawTextWithFont(int x, int y, std::string_view text, Color color, int font, Color edgeColor, int) {
  Impl& d = *impl_;
  if (!d.started || font <= 0) return -1;
  return d.Text().Draw(d.renderer, *d.DrawingTarget(), x, y, text, color, edgeColor, font, d.state);
}

int Kit::TextWidth(std::string_view text, int font) {
  Impl& d = *impl_;
  if (!d.started || font < 0) return -1;
  return d.Text().Width(text, font);
}

const std::filesystem::path& Kit::GameFolder() const {
  return impl_->options.gameFolder;
}

const GameRoot& Kit::Root() const {
  return impl_->root;
}

std::uint32_t Kit::PixelAt(int image, int x, int y) const {
  Impl& d = *impl_;
  const Surface* surface = nullptr;
  int left = 0, top = 0, width = 0, height = 0;
  if (image == kBackBuffer) {
    d.SettleBackBuffer();
    surface = &d.backBuffer;
    width = kScreenWidth;
    height = kScreenHeight;
  } else if (ImageSlot* slot = d.Slot(image)) {
    surface = slot->surface.get();
    left = slot->x;
    top = slot->y;
    width = slot->width;
    height = slot->height;
    if (x >= 0 && y >= 0 && x < width && y < height)
      d.PaintArea(*slot->surface, left + x, top + y, left + x + 1, top + y + 1);
  }
  if (!surface || x < 0 || y < 0 || x >= width || y >= height) return 0;
  std::uint32_t p =
      surface->pixels[static_cast<std::size_t>(top + y) * static_cast<std::size_t>(surface->width) +
                      static_cast<std::size_t>(left + x)];
  if (!surface->alpha) return p | 0xFF000000u;
  return kit::Unpremultiply(p);
}

std::uint32_t Kit::ScreenPixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight) return 0;
  return impl_->presented.pixels[static_cast<std::size_t>(y) * kScreenWidth + static_cast<std::size_t>(x)] |
         0xFF000000u;
}

bool Kit::SaveScreenshot(const std::filesystem::path& pngFile) const {
  std::vector<std::uint32_t> pixels(impl_->presented.pixels.begin(), impl_->presented.pixels.end());
  for (std::uint32_t& p : pixels)
    p |= 0xFF000000u;
  return WritePng(pngFile, kScreenWidth, kScreenHeight, pixels);
}

KitBackend Kit::Backend() const {
  return impl_->options.backend;
}

bool Kit::WindowFullScreen() const {
  return impl_->window && impl_->window->FullScreen();
}

int Kit::WindowScale() const {
  return impl_->window ? impl_->window->Scale() : 0;
}

int Kit::ShownFrames() const {
  return impl_->shownFrames;
}

bool Kit::ReadWindowPixels(std::vector<std::uint32_t>& pixels) const {
  if (!impl_->window) return false;
  pixels.resize(static_cast<std::size_t>(kScreenWidth) * kScreenHeight);
  return impl_->window->ReadBack(pixels.data());
}

bool Kit::ReadWindowOutput(std::vector<std::uint32_t>& pixels, int& width, int& height) const {
  return impl_->window && impl_->window->ReadOutput(pixels, width, height);
}

}  // namespace tsumiki
