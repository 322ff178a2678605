#pragma once

// The process-wide state that a test changes (the drives, the DOS machine,
// the open modes, the upper-case table), put back as it was when the saver
// goes: one saver a fixture, declared as a member, in place of a copy and an
// assignment for each value.

#include <tuple>

namespace qwk::test {

template <typename... T>
class SavedState {
 public:
  explicit SavedState(T&... values) : places_(values...), copies_(values...) {}
  ~SavedState() { places_ = copies_; }
  SavedState(const SavedState&) = delete;
  SavedState& operator=(const SavedState&) = delete;

 private:
  std::tuple<T&...> places_;
  std::tuple<T...> copies_;
};

}  // namespace qwk::test
