// Versions for --version and the About box: the program's own, and those of the numerical
// libraries it runs on (as linked, not as compiled against).
#pragma once

#include <string>

namespace mw {

std::string programVersion();
std::string fftwVersion();  // "3.3.10"
std::string gslVersion();   // "2.7.1"

}  // namespace mw
