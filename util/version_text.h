#pragma once

// What --version of each program prints, in the form Linux tools share: the
// name and version, the copyright line and the licence lines.

#include <string>
#include <string_view>

namespace qwk {

std::string VersionText(std::string_view program);

}  // namespace qwk
