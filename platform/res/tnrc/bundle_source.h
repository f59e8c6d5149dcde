// Writes the generated C++ source that holds a compiled bundle, and the build's dependency file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tnrc {

// The source defines the exported ResourceBundle under kResourceSymbol. False when it cannot
// be written.
bool WriteBundleSource(const std::string& path, const std::vector<uint8_t>& bundle,
                       const std::vector<std::string>& scripts);

// A make-style rule: target depends on every input.
bool WriteDepfile(const std::string& path, const std::string& target, const std::vector<std::string>& inputs);

}  // namespace tnrc
