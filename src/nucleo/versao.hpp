#pragma once
// The version of the three programs. The root CMakeLists.txt reads it from
// this line, so the build, the package and the programs name one version.
#include <string_view>

namespace trelvo::nucleo {

inline constexpr std::string_view kVersao = "0.9.0";

}  // namespace trelvo::nucleo
