// A started headless kit on a temporary game folder, and pictures made in code for it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "kit/kit.h"
#include "support/test_game.h"

namespace tsumiki::testing {

// Writes a PNG (or a JPEG when the name ends in .jpg) whose pixel (x, y) is colorAt(x, y), 0xAARRGGBB.
void WritePattern(const TempGameFolder& folder, std::string_view gameName, int width, int height,
                  const std::function<std::uint32_t(int, int)>& colorAt);

// Four 20 x 20 quarters: red top left, green top right, blue bottom left, white bottom right.
std::uint32_t QuarterColor(int x, int y);

// True when every channel of two 0xAARRGGBB colours differs by at most tolerance.
::testing::AssertionResult NearColor(std::uint32_t actual, std::uint32_t expected, int tolerance);

class KitTest : public ::testing::Test {
 protected:
  void SetUp() override { Start(); }
  void Start(bool decodeAhead = true);

  TempGameFolder folder;
  std::unique_ptr<Kit> kit;
};

}  // namespace tsumiki::testing
