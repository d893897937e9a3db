// picture_gen: writes every picture of the sample game into a game folder's "pict" folder.
//
//   picture_gen OUTPUT_FOLDER
//
// The pictures are drawn in memory and are the same on every run. Japanese lines inside
// pictures are rendered with the media kit's font; everything else is shapes.
#include <cstdio>
#include <filesystem>
#include <string>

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

  void Save(const std::string& relative, const Canvas& canvas) {
    fs::path file = root / relative;
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    bool jpeg = file.extension() == ".jpg";
    bool ok = jpeg ? tsumiki::WriteJpeg(file, canvas.Width(), canvas.Height(), canvas.ToArgb(), 92)
                   : tsumiki::WritePng(file, canvas.Width(), canvas.Height(), canvas.ToArgb());
    if (ok) {
      ++written;
    } else {
      ++failed;
      std::fprintf(stderr, "picture_gen: cannot write %s\n", file.string().c_str());
    }
  }
};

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
    int font = kit_.CreateFontToHandle(nullptr, size, 4, 1, -1, -1, 0, -1);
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

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: picture_gen OUTPUT_FOLDER\n");
    return 2;
  }
  Writer out{fs::path(argv[1]) / "pict"};

  for (int t = 0; t < kTileKinds; ++t) out.Save(ThreeDigits(t) + ".jpg", Tile(t));
  for (const Character& who : Cast()) {
    out.Save("manpic/" + who.base + "s.png", SpriteSheet(who));
    out.Save("manpic/" + who.base + "i.jpg", Portrait(who));
    out.Save("manpic/" + who.base + "cutin.jpg", CutIn(who));
  }
  out.Save("SWIN.png", DialogueWindow());
  out.Save("choiceup.png", ChoiceFrame(0));
  out.Save("choicecenter.png", ChoiceFrame(1));
  out.Save("choicedown.png", ChoiceFrame(2));
  out.Save("choicecursor.png", ChoiceCursor());
  out.Save("SstatusW.png", StatusWindow());
  out.Save("battlemap.jpg", BattleBackground());
  for (int h = 1; h <= 3; ++h) out.Save("step" + std::to_string(h) + ".jpg", StepBlock(h));
  for (int h = 0; h <= 3; ++h) out.Save("pointer" + std::to_string(h) + ".png", Pointer(h));
  for (int n : EffectNumbers()) out.Save("effects/" + std::to_string(n) + ".png", EffectSheet(n));
  out.Save("effects/hibana.png", SparksSheet());
  out.Save("effects/rain.png", RainSheet());
  out.Save("effects/youwin.png", WinSheet());
  {
    KitText text;
    out.Save("clear!.jpg", AllClear([&](const std::string& line, int size, Rgba colour, Rgba edge) {
      return text.Render(line, size, colour, edge);
    }));
  }
  std::printf("picture_gen: %d pictures in %s\n", out.written, out.root.string().c_str());
  return out.failed == 0 ? 0 : 1;
}
