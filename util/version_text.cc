/*
 * Puts the caller's program name in front of one fixed block of version and licence text.
 */
#include "util/version_text.h"

namespace qwk {

std::string VersionText(std::string_view program) {
  std::string text(program);
  // QWKCONV_VERSION must expand to a string literal, as it is joined to its neighbours at compile
  // time.
  text += " " QWKCONV_VERSION
          "\n"
          "Copyright (C) 2026 the qwkconv authors.\n"
          "License MIT: <https://opensource.org/licenses/MIT>.\n"
          "This is free software: you are free to change and redistribute it.\n"
          "There is NO WARRANTY, to the extent permitted by law.\n";
  return text;
}

}  // namespace qwk
