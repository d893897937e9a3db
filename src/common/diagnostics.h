// Warnings about data files: one line each on stderr, and collected for the content checker.
#pragma once

#include <string>

#include "records/diagnostics.h"

namespace tsumiki {

// "file:line:column: what (expected)", with control characters escaped.
std::string FormatDiagnostic(const Diagnostic& diagnostic);

}  // namespace tsumiki
