#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kiv::lib {

// The first launch URL that names a local diagram file: scheme "file", a
// hierarchical path, no host or "localhost", a path that converts, and a
// name ending in ".kiv" or ".bpmn" (letter case counts). Answers its path.
std::optional<std::string> first_startup_file(const std::vector<std::string>& urls);

}  // namespace kiv::lib
