/*
 * Turns a script's comment lines into settings and its other lines into a frame total, then turns
 * those settings into a progress file and arguments for one run. RunShotScript expects the frame
 * number already resolved by ReadShotScript. The input itself travels as the script's path, not
 * through the struct.
 */
#include "sample/shot_script.h"

#include <algorithm>
#include <fstream>
#include <optional>
#include <sstream>

#include "sample/sample_game.h"

namespace fs = std::filesystem;

namespace tsumiki::testing {

ShotScript ReadShotScript(const std::string& name) {
  ShotScript script;
  script.file = fs::path(TSUMIKI_SOURCE_DIR) / "tools" / "screenshots" / (name + ".txt");
  std::ifstream in(script.file);
  std::string line;
  bool shotGiven = false;
  while (std::getline(in, line)) {
    auto setting = [&](const std::string& key) -> std::optional<std::string> {
      std::string prefix = "# " + key + ":";
      if (line.rfind(prefix, 0) != 0) return std::nullopt;
      std::string value = line.substr(prefix.size());
      // A value of nothing but spaces becomes empty, as the search then gives npos and erase
      // removes the whole text.
      value.erase(0, value.find_first_not_of(' '));
      return value;
    };
    if (auto v = setting("battle")) script.battle = *v;
    if (auto v = setting("progress")) script.progress = *v;
    if (auto v = setting("language")) script.language = *v;
    if (auto v = setting("shot")) {
      script.shot = std::stol(*v);
      shotGiven = true;
    }
    if (line.empty() || line[0] == '#') continue;
    // stol stops after the leading number, so whatever follows it on the line leaves the total
    // unchanged.
    script.frames += std::stol(line);
  }
  if (!shotGiven) script.shot = script.frames;
  // This waits for the full total: with 120 frames, -1 gives 120 and -10 gives 111.
  if (script.shot < 0) script.shot = script.frames + script.shot + 1;
  return script;
}

std::vector<std::string> ShotScriptNames() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry :
       fs::directory_iterator(fs::path(TSUMIKI_SOURCE_DIR) / "tools" / "screenshots"))
    if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
  std::sort(names.begin(), names.end());
  return names;
}

ShotRun RunShotScript(const ShotScript& script, const fs::path& folder, bool withScreenshot) {
  CopySampleGame(folder);
  std::istringstream won(script.progress);
  std::vector<int> numbers;
  for (int n; won >> n;)
    numbers.push_back(n);
  std::ofstream progress(folder / "data" / "clearstage.txt", std::ios::trunc);
  // The count comes first, then one number per line: "3 5" is written as 2, 3, 5, and empty
  // progress as a lone 0.
  progress << numbers.size() << "\n";
  for (int n : numbers)
    progress << n << "\n";
  // Closing writes out the buffered text before the program starts on this folder.
  progress.close();
  ShotRun run;
  run.trace = folder / "trace.jsonl";
  std::vector<std::string> arguments = {"--game",  folder.string(),   "--input", script.file.string(),
                                        "--trace", run.trace.string()};
  if (withScreenshot) {
    run.screenshot = folder / "shot.png";
    arguments.push_back("--shot");
    arguments.push_back(std::to_string(script.shot) + "=" + run.screenshot.string());
  }
  if (!script.battle.empty()) {
    arguments.push_back("--battle");
    arguments.push_back(script.battle);
  }
  if (!script.language.empty()) {
    arguments.push_back("--language");
    arguments.push_back(script.language);
  }
  run.result = RunProgram(TSUMIKI_RUN_BINARY, arguments, folder / "errors.txt");
  return run;
}

}  // namespace tsumiki::testing
