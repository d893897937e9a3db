#include "kit/window.h"

#include <SDL.h>
#ifndef __EMSCRIPTEN__
#include <SDL_syswm.h>
#include <dlfcn.h>
#endif

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <deque>
#include <functional>
#include <future>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "kit/frame_schedule.h"
#include "kit/keyboard_map.h"
#include "kit/keys.h"
#include "kit/kit.h"
#include "kit/surface.h"

namespace fs = std::filesystem;

namespace tsumiki::kit {
namespace {

constexpr int kWidth = 640;
constexpr int kHeight = 480;
// Vsync is believed only after this many presents have come no faster than 60 a second.
constexpr int kVsyncProbeFrames = 30;
constexpr double kFastestTrustedFrameMs = 15.0;
constexpr Sint16 kStickThreshold = 16000;

#ifndef __EMSCRIPTEN__
// Whether OpenGL in this window can run on a GPU: an X server that offers direct rendering (DRI3,
// DRI2 or NVIDIA's own GLX); anything but X is given the benefit of the doubt. Asked through the
// X library SDL has loaded, before any OpenGL is: a software one (llvmpipe, softpipe, swrast)
// brings Mesa and LLVM, about 70 MB, into the process only to do what SDL's software renderer does.
bool MayHaveGpu(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return true;
  void* x11 = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!x11) return true;
  using QueryExtension = int (*)(Display*, const char*, int*, int*, int*);
  auto query = reinterpret_cast<QueryExtension>(dlsym(x11, "XQueryExtension"));
  bool direct = query == nullptr;
  for (const char* name : {"DRI3", "DRI2", "NV-GLX"}) {
    int opcode = 0, event = 0, errorBase = 0;
    if (query && query(info.info.x11.display, name, &opcode, &event, &errorBase)) direct = true;
  }
  dlclose(x11);
  return direct;
}
#endif

}  // namespace

// Every SDL call about the window (its events, its renderer, its texture) is made on one thread of
// the window's own, which opens it and closes it: the game thread hands it each frame and goes on,
// so that it never waits on the display server. The game thread asks for everything else (a pump,
// a read-back, full screen) as a task, which it waits for: the fields written by a task are read
// by the game thread only after the task has run.
struct Window::Impl {
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  SDL_Texture* texture = nullptr;
  fs::path screenshotFolder;
  bool closeRequested = false;
  bool held[256] = {};
  // Keys and buttons that went down since the previous pump: they read as held until the next
  // pump even when they are up again, so a press and release between two frames (a quick tap, a
  // loaded machine, a tool sending keys) counts in the frame after them, and only in that one.
  bool wentDown[256] = {};
  bool enterSwallowed = false;  // Return pressed with Alt toggled full screen; hidden until released
  std::vector<SDL_GameController*> controllers;

  bool vsync = false;
  int probed = 0;
  std::uint64_t probeStart = 0;
  FrameSchedule schedule;  // in performance-counter ticks
  std::int64_t lastPaceMicroseconds = 0;

  // The hand-over. A frame is copied into `filling` by the game thread, traded for `pending` under
  // the lock and traded again for `showing` by the window thread, which uploads it: a frame that
  // comes before the one before it was taken replaces it, so the game thread never waits for the
  // display unless vsync paces it.
  std::thread owner;
  std::mutex mutex;
  std::condition_variable wake;      // for the window thread: a task, a frame or the end
  std::condition_variable finished;  // for the game thread: a task has run, a frame was taken
  std::deque<std::function<void()>> tasks;
  std::uint64_t tasksPosted = 0;
  std::uint64_t tasksRun = 0;
  bool stopping = false;
  bool closed = false;
  bool framePending = false;
  std::vector<std::uint32_t> filling;  // game thread
  std::vector<std::uint32_t> pending;  // under the lock
  std::vector<std::uint32_t> showing;  // window thread: the frame last uploaded

  ~Impl() {
    if (owner.joinable()) {
      {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
      }
      wake.notify_one();
      owner.join();
    } else {
      Close();
    }
  }

  // On the window thread: everything SDL made for the window goes, and SDL with it.
  void Close() {
    if (closed) return;
    closed = true;
    for (SDL_GameController* controller : controllers)
      SDL_GameControllerClose(controller);
    controllers.clear();
    if (texture) SDL_DestroyTexture(texture);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    texture = nullptr;
    renderer = nullptr;
    window = nullptr;
    SDL_Quit();
  }

  // The window thread's loop: tasks first, in their order, then the latest frame.
  void Serve() {
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      wake.wait(lock, [&] { return stopping || framePending || !tasks.empty(); });
      if (!tasks.empty()) {
        std::function<void()> task = std::move(tasks.front());
        tasks.pop_front();
        lock.unlock();
        task();
        lock.lock();
        ++tasksRun;
        finished.notify_all();
      } else if (framePending) {
        lock.unlock();
        ShowPendingFrame();
        lock.lock();
      } else {
        return;
      }
    }
  }

  // Runs the task on the window thread and waits for it (runs it here when there is no thread).
  void Run(std::function<void()> task) {
    if (!owner.joinable()) {
      task();
      return;
    }
    std::unique_lock<std::mutex> lock(mutex);
    tasks.push_back(std::move(task));
    std::uint64_t ticket = ++tasksPosted;
    wake.notify_one();
    finished.wait(lock, [&] { return tasksRun >= ticket; });
  }

  // Hands the task to the window thread without waiting for it.
  void Post(std::function<void()> task) {
    if (!owner.joinable()) {
      task();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(mutex);
      tasks.push_back(std::move(task));
      ++tasksPosted;
    }
    wake.notify_one();
  }

  // On the window thread: the frame handed over last, if it has not been shown yet, uploaded and
  // presented.
  void ShowPendingFrame() {
    {
      std::lock_guard<std::mutex> lock(mutex);
      if (!framePending) return;
      pending.swap(showing);
      framePending = false;
    }
    finished.notify_all();
    SDL_UpdateTexture(texture, nullptr, showing.data(), kWidth * 4);
    Render();
    SDL_RenderPresent(renderer);
  }

  WindowScaling scaling = WindowScaling::Integer;

  bool OpenHere(bool asFullScreen, int askedScale, std::string& error);
  void PumpHere();
  bool ReadBackHere(std::uint32_t* pixels);

  // Where the frame goes on the output, centred: the largest whole multiple of it that fits (never
  // below 1), or for fit and smooth the largest rectangle of its 4:3 shape that fits.
  SDL_Rect Placement() const {
    int outputWidth = kWidth, outputHeight = kHeight;
    SDL_GetRendererOutputSize(renderer, &outputWidth, &outputHeight);
    int width = kWidth, height = kHeight;
    if (scaling == WindowScaling::Integer) {
      int scale = std::max(1, std::min(outputWidth / kWidth, outputHeight / kHeight));
      width = kWidth * scale;
      height = kHeight * scale;
    } else {
      // Whole multiples of 4 x 3 keep the shape exact.
      int units = std::max(1, std::min(outputWidth / 4, outputHeight / 3));
      width = 4 * units;
      height = 3 * units;
    }
    return SDL_Rect{(outputWidth - width) / 2, (outputHeight - height) / 2, width, height};
  }

  void Render() {
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    SDL_RenderClear(renderer);
    SDL_Rect place = Placement();
    SDL_RenderCopy(renderer, texture, nullptr, &place);
  }

  // When the frame after this one is due, in performance-counter ticks: 0 when there is nothing
  // to wait for (vsync paces the game, the first frame, a restart of the count after a stall).
  std::uint64_t NextDeadline(std::uint64_t now) {
    std::uint64_t frequency = SDL_GetPerformanceFrequency();
    if (vsync) {
      // Some drivers claim vsync and present at once, and a display without a refresh rate fakes
      // one: the first presents show whether the waiting is real.
      if (probed == 0) probeStart = now;
      if (++probed == kVsyncProbeFrames) {
        double averageMs = static_cast<double>(now - probeStart) * 1000.0 / static_cast<double>(frequency) /
                           (kVsyncProbeFrames - 1);
        if (averageMs < kFastestTrustedFrameMs) {
          vsync = false;
          Post([this] { SDL_RenderSetVSync(renderer, 0); });
          schedule.Restart(now);
        }
      }
      return 0;
    }
    return schedule.Next(now, frequency);
  }

  // Sleeps until the performance counter reaches `deadline`, to the deadline itself rather than
  // for a length, and never spins: the kernel wakes the thread about 0.1 ms late (0.25 ms in a
  // hundred on an idle core: its 50 us timer slack and the core's way out of idle), which no frame
  // at 60 Hz shows, while spinning the last 1.5 ms away took most of the process's CPU time.
  // The counter (CLOCK_MONOTONIC_RAW on Linux) is not a clock that clock_nanosleep sleeps on, so
  // the deadline is carried onto CLOCK_MONOTONIC from two readings taken together; the two run
  // apart by NTP's adjustment (at most 0.05 %, 8 us a frame), and a wake-up that short of the
  // deadline sleeps again for the rest.
  static void WaitUntil(std::uint64_t deadline) {
#ifndef __EMSCRIPTEN__
    const std::uint64_t frequency = SDL_GetPerformanceFrequency();
    for (;;) {
      std::uint64_t now = SDL_GetPerformanceCounter();
      if (now >= deadline) return;
      timespec monotonic{};
      clock_gettime(CLOCK_MONOTONIC, &monotonic);
      timespec until = MonotonicDeadline(monotonic, deadline - now, frequency);
      int result = clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
      if (result != 0 && result != EINTR)  // no absolute sleep here: a sleep for the rest
        std::this_thread::sleep_for(std::chrono::nanoseconds(until.tv_nsec - monotonic.tv_nsec) +
                                    std::chrono::seconds(until.tv_sec - monotonic.tv_sec));
    }
#else
    // In a web page the browser paces the frames: there is never a deadline.
    (void)deadline;
#endif
  }

  // On the window thread: the frame last handed over, as a PNG.
  void SaveScreenshot() {
    ShowPendingFrame();
    if (showing.empty()) return;
    std::error_code ec;
    fs::create_directories(screenshotFolder, ec);
    std::time_t now = std::time(nullptr);
    char stamp[32];
    std::tm local{};
    localtime_r(&now, &local);
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    fs::path file = screenshotFolder / (std::string("tsumiki-") + stamp + ".png");
    for (int n = 2; fs::exists(file, ec); ++n)
      file = screenshotFolder / (std::string("tsumiki-") + stamp + "-" + std::to_string(n) + ".png");
    std::vector<std::uint32_t> pixels = showing;
    for (std::uint32_t& p : pixels)
      p |= 0xFF000000u;
    if (WritePng(file, kWidth, kHeight, pixels))
      std::fprintf(stderr, "tsumiki: screenshot saved as %s\n", file.c_str());
    else
      std::fprintf(stderr, "tsumiki: cannot save a screenshot as %s: %s\n", file.c_str(), SDL_GetError());
  }

  // What was asked for, not what the window reports: with no window manager the request has no
  // effect, and SDL's flag follows the window's state back and forth.
  bool fullScreen = false;
  int windowedScale = 1;  // the size out of full screen, in whole multiples of 640 x 480

  void NoteWindowedSize() {
    if (fullScreen || (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) return;
    int width = kWidth, height = kHeight;
    SDL_GetWindowSize(window, &width, &height);
    windowedScale = std::max(1, std::min(width / kWidth, height / kHeight));
  }

  void SetFullScreen(bool on) {
    fullScreen = on;
#ifndef __EMSCRIPTEN__
    // In a web page the page itself answers F11 and Alt+Enter with the browser's full screen.
    SDL_SetWindowFullscreen(window, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
#endif
  }

  void WentDown(int code) {
    if (code >= 0 && code < 256) wentDown[code] = true;
  }

  void ReadKeys() {
    std::fill(std::begin(held), std::end(held), false);
    int count = 0;
    const Uint8* state = SDL_GetKeyboardState(&count);
    for (int scancode = 0; scancode < count; ++scancode) {
      if (!state[scancode]) continue;
      int code = GameKeyOfScancode(scancode);
      if (code >= 0 && code < 256) held[code] = true;
    }
    if (enterSwallowed) {
      if (state[SDL_SCANCODE_RETURN])
        held[kKeyEnter] = false;
      else
        enterSwallowed = false;
    }
    for (SDL_GameController* pad : controllers) {
      for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button) {
        int code = GameKeyOfControllerButton(button);
        if (code >= 0 && SDL_GameControllerGetButton(pad, static_cast<SDL_GameControllerButton>(button)))
          held[code] = true;
      }
      Sint16 stickX = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX);
      Sint16 stickY = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY);
      if (stickY < -kStickThreshold) held[kKeyUp] = true;
      if (stickY > kStickThreshold) held[kKeyDown] = true;
      if (stickX < -kStickThreshold) held[kKeyLeft] = true;
      if (stickX > kStickThreshold) held[kKeyRight] = true;
    }
    for (int code = 0; code < 256; ++code)
      held[code] = held[code] || wentDown[code];
  }
};

Window::Window(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Window::~Window() = default;

// On the thread that is to own the window: SDL started, the window and its renderer made and the
// first (black) frame shown; false, and error says why, when there is no display.
bool Window::Impl::OpenHere(bool asFullScreen, int askedScale, std::string& error) {
  // The kit turns SIGINT and SIGTERM into a close itself, in both back ends alike.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  bool driverChosen = set("SDL_VIDEODRIVER");
  // Without these SDL would fall back to its invisible off-screen driver, and a game nobody can
  // see is worse than a clear refusal. A web page always has its canvas.
#ifdef __EMSCRIPTEN__
  driverChosen = true;
#endif
  if (!driverChosen && !set("DISPLAY") && !set("WAYLAND_DISPLAY")) {
    error = "no display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    return false;
  }
  // Only the display system that is named is tried: a failed attempt at the other one prints
  // lines of its own, and a missing display should say so once.
  if (!driverChosen && !set("WAYLAND_DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!driverChosen && !set("DISPLAY")) SDL_SetHint(SDL_HINT_VIDEODRIVER, "wayland");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("no display could be opened (") + SDL_GetError() + ")";
    return false;
  }
  std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!driverChosen && (driver == "offscreen" || driver == "dummy")) {
    error = "no display could be opened";
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0)
    std::fprintf(stderr, "tsumiki: game controllers unavailable: %s\n", SDL_GetError());

  int scale = 1;
  SDL_Rect usable;
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
    scale = std::clamp(std::min(usable.w * 9 / 10 / kWidth, usable.h * 9 / 10 / kHeight), 1, 4);
  // The player's own choice stands even where the display is smaller: the window manager decides.
  if (askedScale > 0) scale = askedScale;
#ifdef __EMSCRIPTEN__
  // The page scales the 640 x 480 canvas by whole multiples itself.
  scale = 1;
  Uint32 flags = 0;
#else
  Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
#endif
  if (asFullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  fullScreen = asFullScreen;
  windowedScale = scale;
  window = SDL_CreateWindow("Tsumiki", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kWidth * scale,
                            kHeight * scale, flags);
  if (!window) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetWindowMinimumSize(window, kWidth, kHeight);

  // Vsync only where the display really refreshes about 60 times a second; anything else is paced here.
  SDL_DisplayMode mode{};
  bool sixtyHertz =
      SDL_GetCurrentDisplayMode(0, &mode) == 0 && mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
  Uint32 vsyncFlag = sixtyHertz ? SDL_RENDERER_PRESENTVSYNC : 0;
#ifdef __EMSCRIPTEN__
  // The page's canvas gets the frame's own pixels; the browser paces the frames.
  (void)vsyncFlag;
  renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
#else
  // Without a GPU the frame goes through SDL's software renderer onto the window's surface, with
  // the same nearest-pixel scaling; a renderer the player names (SDL_RENDER_DRIVER) is taken as is.
  const char* namedRenderer = std::getenv("SDL_RENDER_DRIVER");
  if ((namedRenderer && *namedRenderer) || MayHaveGpu(window))
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | vsyncFlag);
#endif
  if (!renderer) {
    // The window's own surface (shared memory with the X server), not a texture of an OpenGL
    // renderer that SDL would otherwise probe for, loading OpenGL after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!renderer) {
    error = SDL_GetError();
    return false;
  }
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  // SDL's software renderer claims vsync and never waits for the display.
  vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0 && (info.flags & SDL_RENDERER_SOFTWARE) == 0;
  // The frame's pixels as they are, alpha byte unread: the format of the window's own surface on X,
  // so that SDL's software renderer copies or stretches rows instead of converting every pixel.
  texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, kWidth, kHeight);
  if (!texture) {
    error = SDL_GetError();
    return false;
  }
  SDL_SetTextureScaleMode(texture,
                          scaling == WindowScaling::Smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  Render();
  SDL_RenderPresent(renderer);
  return true;
}

std::unique_ptr<Window> Window::Open(bool fullScreen, int askedScale, fs::path screenshotFolder,
                                     std::string& error, WindowScaling scaling) {
  auto impl = std::make_unique<Impl>();
  impl->screenshotFolder = std::move(screenshotFolder);
  impl->scaling = scaling;
  Impl* d = impl.get();
#ifdef __EMSCRIPTEN__
  // The web build has no threads: the page's canvas is drawn on the game thread.
  if (!d->OpenHere(fullScreen, askedScale, error)) return nullptr;
#else
  std::promise<bool> opened;
  std::future<bool> isOpen = opened.get_future();
  std::string openError;
  try {
    d->owner = std::thread([d, &opened, &openError, fullScreen, askedScale] {
      bool ok = d->OpenHere(fullScreen, askedScale, openError);
      // Open's own variables are not touched past this point: it may have returned.
      opened.set_value(ok);
      if (ok) d->Serve();
      d->Close();
    });
  } catch (const std::system_error& e) {
    error = std::string("no thread for the window: ") + e.what();
    return nullptr;
  }
  if (!isOpen.get()) {
    d->owner.join();
    error = openError;
    return nullptr;
  }
#endif
  return std::unique_ptr<Window>(new Window(std::move(impl)));
}

void Window::Present(const Surface& frame) {
  Impl& d = *impl_;
  std::uint64_t before = SDL_GetPerformanceCounter();
  bool threaded = d.owner.joinable();
  if (threaded && d.vsync) {
    // Vsync paces the game: a frame waits for the one before it to be taken, a display refresh.
    std::unique_lock<std::mutex> lock(d.mutex);
    d.finished.wait(lock, [&] { return !d.framePending; });
  }
  std::uint64_t handOver = SDL_GetPerformanceCounter();
  d.filling.assign(frame.pixels.begin(), frame.pixels.end());
  {
    std::lock_guard<std::mutex> lock(d.mutex);
    d.filling.swap(d.pending);
    d.framePending = true;
  }
  if (!threaded) d.ShowPendingFrame();
  std::uint64_t handedOver = SDL_GetPerformanceCounter();
  std::uint64_t deadline = 0;
#ifndef __EMSCRIPTEN__
  // In a web page the browser calls each frame on its display's refresh.
  deadline = d.NextDeadline(handedOver);
#endif
  std::uint64_t woken = handedOver;
  if (threaded) {
    // Where the game and window threads share their cores with other work, waking the window
    // thread gives it the game thread's core until it has shown the frame, a millisecond or two.
    // Until the deadline that is time the game would have slept anyway; only what runs past the
    // deadline is the game's loss, and counts as hand-over.
    d.wake.notify_one();
    woken = SDL_GetPerformanceCounter();
  }
  std::uint64_t lost = woken - std::clamp(deadline, handedOver, woken);
  Impl::WaitUntil(deadline);
  // Everything but the hand-over itself is waiting for the display or for the 1/60 s.
  std::uint64_t waited = (handOver - before) + (SDL_GetPerformanceCounter() - handedOver) - lost;
  d.lastPaceMicroseconds = static_cast<std::int64_t>(waited * 1000000 / SDL_GetPerformanceFrequency());
}

bool Window::Pump() {
  Impl& d = *impl_;
  d.Run([&d] { d.PumpHere(); });
  return d.closeRequested;
}

// On the window thread: the pending events handled and the keys read.
void Window::Impl::PumpHere() {
  Impl& d = *this;
  std::fill(std::begin(d.wentDown), std::end(d.wentDown), false);
  SDL_Event event;
  while (SDL_PollEvent(&event)) {
    switch (event.type) {
      case SDL_QUIT:
        d.closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) d.closeRequested = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) d.NoteWindowedSize();
        break;
      case SDL_KEYDOWN:
        if (event.key.repeat) break;
        if (event.key.keysym.scancode == SDL_SCANCODE_F11) {
          d.SetFullScreen(!d.fullScreen);
        } else if (event.key.keysym.scancode == SDL_SCANCODE_RETURN && (event.key.keysym.mod & KMOD_ALT)) {
          d.SetFullScreen(!d.fullScreen);
          d.enterSwallowed = true;
          break;
        } else if (event.key.keysym.scancode == SDL_SCANCODE_F12) {
          d.SaveScreenshot();
        }
        d.WentDown(GameKeyOfScancode(event.key.keysym.scancode));
        break;
      case SDL_KEYUP:
        if (event.key.keysym.scancode == SDL_SCANCODE_RETURN) d.enterSwallowed = false;
        break;
      case SDL_CONTROLLERBUTTONDOWN:
        d.WentDown(GameKeyOfControllerButton(event.cbutton.button));
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which))
          d.controllers.push_back(pad);
        break;
      case SDL_CONTROLLERDEVICEREMOVED: {
        SDL_GameController* gone = SDL_GameControllerFromInstanceID(event.cdevice.which);
        auto it = std::find(d.controllers.begin(), d.controllers.end(), gone);
        if (it != d.controllers.end()) {
          SDL_GameControllerClose(*it);
          d.controllers.erase(it);
        }
        break;
      }
      default:
        break;
    }
  }
  d.ReadKeys();
}

bool Window::IsKeyDown(int keyCode) const {
  return keyCode >= 0 && keyCode < 256 && impl_->held[keyCode];
}

bool Window::ReadBack(std::uint32_t* pixels) {
  Impl& d = *impl_;
  bool read = false;
  d.Run([&] { read = d.ReadBackHere(pixels); });
  return read;
}

// On the window thread: the frame handed over last, as the window shows it.
bool Window::Impl::ReadBackHere(std::uint32_t* pixels) {
  Impl& d = *this;
  d.ShowPendingFrame();
  // Drawn again, not presented: what a present leaves in the back buffer is undefined.
  d.Render();
  int outputWidth = 0, outputHeight = 0;
  if (SDL_GetRendererOutputSize(d.renderer, &outputWidth, &outputHeight) != 0) return false;
  std::vector<std::uint32_t> output(static_cast<std::size_t>(outputWidth) *
                                    static_cast<std::size_t>(outputHeight));
  if (SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, output.data(), outputWidth * 4) !=
      0)
    return false;
  SDL_Rect place = d.Placement();
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // The middle of the block that shows frame pixel (x, y); at a size that is no whole multiple
      // the blocks differ by a pixel, and the middle still lies in the right one.
      int ox = place.x + (2 * x + 1) * place.w / (2 * kWidth);
      int oy = place.y + (2 * y + 1) * place.h / (2 * kHeight);
      std::uint32_t p = 0;
      if (ox >= 0 && oy >= 0 && ox < outputWidth && oy < outputHeight)
        p = output[static_cast<std::size_t>(oy) * static_cast<std::size_t>(outputWidth) +
                   static_cast<std::size_t>(ox)];
      pixels[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = p | 0xFF000000u;
    }
  }
  return true;
}

bool Window::ReadOutput(std::vector<std::uint32_t>& pixels, int& width, int& height) {
  Impl& d = *impl_;
  bool read = false;
  d.Run([&] {
    d.ShowPendingFrame();
    d.Render();
    if (SDL_GetRendererOutputSize(d.renderer, &width, &height) != 0) return;
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    read = SDL_RenderReadPixels(d.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, pixels.data(), width * 4) == 0;
  });
  return read;
}

bool Window::FullScreen() const {
  return impl_->fullScreen;
}

int Window::Scale() const {
  return impl_->windowedScale;
}

void Window::SetFullScreen(bool on) {
  Impl& d = *impl_;
  d.Run([&d, on] { d.SetFullScreen(on); });
}

std::int64_t Window::LastPaceMicroseconds() const {
  return impl_->lastPaceMicroseconds;
}

bool Window::UsesVsync() const {
  return impl_->vsync;
}

fs::path DefaultScreenshotFolder() {
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && *dataHome == '/') return fs::path(dataHome) / "tsumiki" / "screenshots";
  const char* home = std::getenv("HOME");
  if (home && *home) return fs::path(home) / ".local" / "share" / "tsumiki" / "screenshots";
  return fs::path("screenshots");
}

}  // namespace tsumiki::kit
