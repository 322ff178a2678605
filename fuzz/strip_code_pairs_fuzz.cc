// StripCodePairs over any title: every byte 3 goes, with the byte after it,
// so none is left; every other byte stays in its order; stripping again
// changes nothing.

#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "util/text.h"

namespace qwk::fuzz {
namespace {

constexpr char kCodePairLead = 3;

std::string Reference(std::string_view title) {
  std::string shown;
  for (std::size_t i = 0; i < title.size(); ++i) {
    if (title[i] == kCodePairLead) {
      ++i;  // the code's own byte goes with it
      continue;
    }
    shown += title[i];
  }
  return shown;
}

}  // namespace
}  // namespace qwk::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace qwk;
  using namespace qwk::fuzz;
  const std::string_view title = AsText({data, size}).substr(0, 255);
  const Text stripped = StripCodePairs(Text(title));
  Check(stripped.View().find(kCodePairLead) == std::string_view::npos, "no byte 3 is left");
  Check(stripped.View() == Reference(title), "exactly the code pairs are removed");
  Check(StripCodePairs(stripped) == stripped, "a stripped title stays as it is");
  return 0;
}
