#include "platform/host_path.h"

#include "base/ascii.h"

namespace qwk {
namespace {

// The end of the component that starts at `start`.
std::size_t ComponentEnd(std::string_view path, std::size_t start, HostPathStyle style) {
  while (start < path.size() && !IsHostSeparator(path[start], style)) ++start;
  return start;
}

bool SameHostText(std::string_view first, std::string_view second, HostPathStyle style) {
  if (HostNamesKeepCase(style)) return first == second;
  if (first.size() != second.size()) return false;
  for (std::size_t i = 0; i < first.size(); ++i) {
    const bool bothSeparators =
        IsHostSeparator(first[i], style) && IsHostSeparator(second[i], style);
    if (!bothSeparators && AsciiUpper(first[i]) != AsciiUpper(second[i])) return false;
  }
  return true;
}

}  // namespace

std::size_t HostRootLength(std::string_view path, HostPathStyle style) {
  if (style == HostPathStyle::kPosix) return path.starts_with('/') ? 1 : 0;
  if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' &&
      IsHostSeparator(path[2], style)) {
    return 3;
  }
  // \\server\share: both names there, the separator after the share with it.
  if (path.size() < 2 || !IsHostSeparator(path[0], style) || !IsHostSeparator(path[1], style)) {
    return 0;
  }
  const std::size_t serverEnd = ComponentEnd(path, 2, style);
  if (serverEnd == 2 || serverEnd == path.size()) return 0;
  const std::size_t shareEnd = ComponentEnd(path, serverEnd + 1, style);
  if (shareEnd == serverEnd + 1) return 0;
  return shareEnd == path.size() ? shareEnd : shareEnd + 1;
}

bool IsHostRoot(std::string_view path, HostPathStyle style) {
  const std::size_t root = HostRootLength(path, style);
  return root > 0 && root == path.size();
}

std::string HostJoin(std::string_view directory, std::string_view name, HostPathStyle style) {
  std::string path(directory);
  if (path.empty() || !IsHostSeparator(path.back(), style)) path += HostSeparator(style);
  path += name;
  return path;
}

std::string HostParent(std::string_view path, HostPathStyle style) {
  const std::size_t root = HostRootLength(path, style);
  std::size_t end = path.size();
  while (end > root && !IsHostSeparator(path[end - 1], style)) --end;
  // The separator before the last name goes too, unless it is the root's.
  while (end > root && IsHostSeparator(path[end - 1], style)) --end;
  std::string parent(path.substr(0, end));
  // A share named without its closing separator keeps that form's root.
  if (end == root && root > 0 && !IsHostSeparator(parent.back(), style)) {
    parent += HostSeparator(style);
  }
  return parent;
}

bool HostPathLiesUnder(std::string_view path, std::string_view root, HostPathStyle style) {
  if (root.empty()) return false;
  if (path.size() < root.size() || !SameHostText(path.substr(0, root.size()), root, style)) {
    return false;
  }
  // "/" and "C:\" end in their separator; every other root ends in a name.
  if (path.size() == root.size() || IsHostSeparator(root.back(), style)) return true;
  return IsHostSeparator(path[root.size()], style);
}

}  // namespace qwk
