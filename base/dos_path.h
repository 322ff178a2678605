#pragma once

// The parts of a DOS path text that every reader of one takes the same way:
// its components, the walk that resolves "." and "..", and the trailing
// backslash of a directory. What a path becomes (kept in its letter case for
// the host, upper case for the record, refused or cut short) is each
// reader's own.

#include <cstdint>
#include <string_view>

namespace qwk {

enum class PathSeparators : std::uint8_t {
  kBackslash,         // the texts the package stores and builds
  kBackslashOrSlash,  // what the DOS services take
};

constexpr bool IsPathSeparator(char ch, PathSeparators separators) {
  return ch == '\\' || (separators == PathSeparators::kBackslashOrSlash && ch == '/');
}

// Calls part(name) for every component of `path`, in order. A component ends
// at each separator and at the end of the text, so "A\B" has two, "A\" has A
// and an empty one after it, and "" has none. Stops at the first part that
// answers false; true when every component was taken.
template <typename Part>
constexpr bool ForEachComponent(std::string_view path, PathSeparators separators, Part part) {
  if (path.empty()) return true;
  for (;;) {
    std::size_t end = 0;
    while (end < path.size() && !IsPathSeparator(path[end], separators)) ++end;
    if (!part(path.substr(0, end))) return false;
    if (end == path.size()) return true;
    path.remove_prefix(end + 1);
  }
}

// The walk of a path's components as DOS resolves them: "." stays where it
// is, ".." goes back up (up()), and every other component, an empty one
// too, goes in (into(name), which may answer false to stop the walk). Going
// up from the root is the caller's to refuse or ignore.
template <typename Into, typename Up>
constexpr bool WalkDosPath(std::string_view path, PathSeparators separators, Into into, Up up) {
  return ForEachComponent(path, separators, [&](std::string_view name) {
    if (name == ".") return true;
    if (name == "..") {
      up();
      return true;
    }
    return into(name);
  });
}

// A directory's path without its one trailing backslash ("C:\BBS\" is
// C:\BBS), except where the backslash is the root itself: "\" and "C:\"
// stay as they are.
constexpr std::string_view WithoutTrailingBackslash(std::string_view path) {
  if (path.size() < 2 || path.back() != '\\' || path[path.size() - 2] == ':') return path;
  return path.substr(0, path.size() - 1);
}

}  // namespace qwk
