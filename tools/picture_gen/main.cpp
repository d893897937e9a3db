// picture_gen: writes every picture of the sample game into a game folder's "pict" folder.
//
//   picture_gen OUTPUT_FOLDER
//   picture_gen --icons ICON_FOLDER    the program's icon, at every size of kIconSizes
//
// The pictures are drawn in memory and are the same on every run. Japanese lines inside
// pictures are rendered with the media kit's font; everything else is shapes.
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "kit/kit.h"
#include "picture_gen/figures.h"
#include "picture_gen/pictures.h"

namespace fs = std::filesystem;
using namespace picture_gen;

namespace {

struct Writer {
  fs::path root;
  int written = 0;
  int failed = 0;
  std::mutex lock;  // one file written at a time; the drawing runs in parallel

  void Save(const std::string& relative, const Canvas& canvas) {
    std::vector<std::uint32_t> pixels = canvas.ToArgb();
    std::lock_guard<std::mutex> hold(lock);
    fs::path file = root / relative;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    bool jpeg = file.extension() == ".jpg";
    bool ok = jpeg ? tsumiki::WriteJpeg(file, canvas.Width(), canvas.Height(), pixels, 92)
                   : tsumiki::WritePng(file, canvas.Width(), canvas.Height(), pixels);
    if (ok) {
      ++written;
    } else {
      ++failed;
      std::fprintf(stderr, "picture_gen: cannot write %s\n", file.string().c_str());
    }
  }
};

// Draws and saves the pictures on every core. Each job only reads shared constant data (the
// cast), so the output does not depend on the order in which the jobs run.
void RunAll(const std::vector<std::function<void()>>& jobs) {
  std::atomic<std::size_t> next{0};
  unsigned workers = std::max(1u, std::min(std::thread::hardware_concurrency(), 16u));
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i)
    threads.emplace_back([&] {
      for (std::size_t job = next++; job < jobs.size(); job = next++)
        jobs[job]();
    });
  for (std::thread& t : threads)
    t.join();
}

std::string ThreeDigits(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%03d", n);
  return name;
}

// Renders a line with the kit's default Japanese font into a canvas cut to the text.
class KitText {
 public:
  KitText() : kit_(tsumiki::KitOptions{}) { started_ = kit_.PlatformInit() >= 0; }
  ~KitText() {
    if (started_) kit_.PlatformEnd();
  }
  KitText(const KitText&) = delete;
  KitText& operator=(const KitText&) = delete;

  Canvas Render(const std::string& utf8, int size, Rgba colour, Rgba edge) {
    if (!started_) return Canvas(1, 1);
    constexpr int kWidth = 640;
    int height = size + 16;
    int image = kit_.CreateOffscreenImage(kWidth, height, 1);
    int font = kit_.CreateFontToHandle({.size = size, .thickness = 4, .fontType = 1});
    kit_.SetDrawTarget(image);
    kit_.DrawTextWithFont(4, 4, utf8, ToColour(colour), font, ToColour(edge), 0);
    kit_.SetDrawTarget(tsumiki::kBackBuffer);
    int left = kWidth, right = -1, top = height, bottom = -1;
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < kWidth; ++x)
        if ((kit_.PixelAt(image, x, y) >> 24) != 0) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right < 0) {
      kit_.ReleaseImage(image, 0);
      return Canvas(1, 1);
    }
    Canvas out(right - left + 1, bottom - top + 1);
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x <= right; ++x) {
        std::uint32_t p = kit_.PixelAt(image, x, y);
        out.Set(x - left, y - top, Rgb(p & 0xFFFFFF, static_cast<float>(p >> 24) / 255.0f));
      }
    kit_.ReleaseImage(image, 0);
    return out;
  }

 private:
  tsumiki::Color ToColour(Rgba c) {
    auto byte = [](float v) { return static_cast<int>(Clamp01(v) * 255.0f + 0.5f); };
    return kit_.MakeColor(byte(c.r), byte(c.g), byte(c.b));
  }
  tsumiki::Kit kit_;
  bool started_ = false;
};

// The icon theme's pictures of the program: ICON_FOLDER/hicolor/NxN/apps/tsumiki.png.
int WriteIcons(const fs::path& folder) {
  int failed = 0;
  for (int size : kIconSizes) {
    fs::path file =
        folder / "hicolor" / (std::to_string(size) + "x" + std::to_string(size)) / "apps" / "tsumiki.png";
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    Canvas icon = AppIcon(size);
    if (!tsumiki::WritePng(file, size, size, icon.ToArgb())) {
      std::fprintf(stderr, "picture_gen: cannot write %s\n", file.string().c_str());
      ++failed;
    }
  }
  return failed == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--icons") return WriteIcons(argv[2]);
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_gen OUTPUT_FOLDER | picture_gen --icons ICON_FOLDER\n");
    return 2;
  }
  Writer out;
  out.root = fs::path(argv[1]) / "pict";

  std::vector<std::function<void()>> jobs;
  auto job = [&](std::string name, std::function<Canvas()> draw) {
    jobs.push_back([&out, name = std::move(name), draw = std::move(draw)] { out.Save(name, draw()); });
  };
  // The largest first, so that no core is left with a big sheet at the end.
  job("effects/hibana.png", SparksSheet);
  job("effects/rain.png", RainSheet);
  job("effects/youwin.png", WinSheet);
  for (const Character& who : Cast()) {
    if (who.hasCutIn) job("manpic/" + who.base + "cutin.jpg", [&who] { return CutIn(who); });
    job("manpic/" + who.base + "s.png", [&who] { return SpriteSheet(who); });
    if (who.hasFace) job("manpic/" + who.base + "i.jpg", [&who] { return Portrait(who); });
  }
  for (int t = 0; t < kTileKinds; ++t)
    job(ThreeDigits(t) + ".jpg", [t] { return Tile(t); });
  job("SWIN.png", DialogueWindow);
  job("choiceup.png", [] { return ChoiceFrame(0); });
  job("choicecenter.png", [] { return ChoiceFrame(1); });
  job("choicedown.png", [] { return ChoiceFrame(2); });
  job("choicecursor.png", ChoiceCursor);
  job("SstatusW.png", StatusWindow);
  job("battlemap.jpg", BattleBackground);
  for (int h = 1; h <= 3; ++h)
    job("step" + std::to_string(h) + ".jpg", [h] { return StepBlock(h); });
  for (int h = 0; h <= 3; ++h)
    job("pointer" + std::to_string(h) + ".png", [h] { return Pointer(h); });
  for (int n : EffectNumbers())
    job("effects/" + std::to_string(n) + ".png", [n] { return EffectSheet(n); });
  RunAll(jobs);
  // The kit's font renders the Japanese lines of the all-clear picture, on this thread alone.
  {
    KitText text;
    out.Save("clear!.jpg", AllClear([&](const std::string& line, int size, Rgba colour, Rgba edge) {
               return text.Render(line, size, colour, edge);
             }));
  }
  std::printf("picture_gen: %d pictures in %s\n", out.written, out.root.string().c_str());
  return out.failed == 0 ? 0 : 1;
}
