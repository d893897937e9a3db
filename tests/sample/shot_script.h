// The input scripts of tools/screenshots, run as scripts/screenshots runs them: a fresh copy of the
// assembled sample game with the script's progress file, its battle and language, through
// tsumiki-run.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "run/run_process.h"

namespace tsumiki::testing {

struct ShotScript {
  std::filesystem::path file;
  std::string battle;    // "# battle: N", or empty
  std::string progress;  // "# progress: 1 2 ...": the battles already won
  std::string language;  // "# language: CODE", or empty
  long shot = 0;         // the frame kept, counted from 1 ("# shot:", negative from the end)
  long frames = 0;       // the frames of the whole script
};

// Reads the settings and counts the frames of tools/screenshots/<name>.txt.
ShotScript ReadShotScript(const std::string& name);
// The names of the scripts in tools/screenshots, sorted.
std::vector<std::string> ShotScriptNames();

struct ShotRun {
  ProcessResult result;
  std::filesystem::path trace;       // every frame's trace line
  std::filesystem::path screenshot;  // the kept frame as PNG, when one was asked for
};
// Runs the script in a copy of the sample game made in `folder`; the screenshot is taken only when
// withScreenshot is set.
ShotRun RunShotScript(const ShotScript& script, const std::filesystem::path& folder, bool withScreenshot);

}  // namespace tsumiki::testing
