// Reads a trace written by tsumiki-run: one JSON object a line. A line that is not valid JSON
// fails the test that reads it, so every end-to-end test also checks the trace is well formed.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "run/json_value.h"

namespace tsumiki::testing {

inline std::vector<JsonValue> ReadTraceFile(const std::filesystem::path& file) {
  std::vector<JsonValue> lines;
  std::ifstream in(file, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    std::optional<JsonValue> value = JsonReader::Parse(line);
    if (!value) {
      ADD_FAILURE() << "a trace line is not JSON: " << line.substr(0, 200);
      break;
    }
    lines.push_back(std::move(*value));
  }
  return lines;
}

}  // namespace tsumiki::testing
