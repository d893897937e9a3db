// The version the programs print for --version, set by the build from the project's version.
#pragma once

#ifndef TSUMIKI_VERSION
#define TSUMIKI_VERSION "unknown"
#endif

namespace tsumiki {

constexpr const char* kVersion = TSUMIKI_VERSION;

}  // namespace tsumiki
