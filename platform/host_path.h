#pragma once

// The host's path syntax, the one place that knows it: the separator, what
// makes a path absolute, where its root ends, how a name is joined on, and
// whether letter case tells names apart. Everything else in the platform
// builds and takes host paths through these, so no other file holds a '/'
// or a "C:\" of the host's.
//
// A POSIX host has one root, "/". A Windows host has a root per drive, "C:\",
// and one per network share, "\\server\share\"; it takes '/' as a separator
// too, and its file systems ignore letter case. Each function takes the
// style as its last argument, defaulting to the host's own, so the Windows
// rules are tested on every host.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace qwk {

enum class HostPathStyle : std::uint8_t { kPosix, kWindows };

#if defined(_WIN32)
inline constexpr HostPathStyle kHostPathStyle = HostPathStyle::kWindows;
#else
inline constexpr HostPathStyle kHostPathStyle = HostPathStyle::kPosix;
#endif

// The separator the host writes: '/' or '\'.
constexpr char HostSeparator(HostPathStyle style = kHostPathStyle) {
  return style == HostPathStyle::kWindows ? '\\' : '/';
}

// A separator the host reads: '/' on both, and '\' on Windows.
constexpr bool IsHostSeparator(char ch, HostPathStyle style = kHostPathStyle) {
  return ch == '/' || (style == HostPathStyle::kWindows && ch == '\\');
}

// The length of the root that an absolute path starts with, separator
// included where the path has one: "/" 1, "C:\BBS" 3, "\\srv\bbs\x" 10;
// "\\srv\bbs" is all root. 0 for a path that is not absolute ("bbs", "C:bbs",
// "\bbs" on Windows, which all depend on a current directory).
std::size_t HostRootLength(std::string_view path, HostPathStyle style = kHostPathStyle);

inline bool IsAbsoluteHostPath(std::string_view path, HostPathStyle style = kHostPathStyle) {
  return HostRootLength(path, style) > 0;
}

// The path is a root and nothing more ("/", "C:\", "\\srv\bbs\").
bool IsHostRoot(std::string_view path, HostPathStyle style = kHostPathStyle);

// Joins a host directory and one name ("/" + "X" is "/X", "C:\" + "X" is
// "C:\X").
std::string HostJoin(std::string_view directory, std::string_view name,
                     HostPathStyle style = kHostPathStyle);

// The directory above an absolute path without a trailing separator; a root
// is its own parent ("/srv" gives "/", "C:\BBS\DATA" gives "C:\BBS", "C:\"
// gives "C:\").
std::string HostParent(std::string_view path, HostPathStyle style = kHostPathStyle);

// Names on the host differ in letter case alone: on POSIX, not on Windows.
constexpr bool HostNamesKeepCase(HostPathStyle style = kHostPathStyle) {
  return style == HostPathStyle::kPosix;
}

// `path` is `root` or lies below it, on component boundaries only (/srv/bbs2
// does not lie under /srv/bbs), letter case compared as the host compares
// it (ASCII letters alike on Windows). Both absolute, without a trailing
// separator except a root's own.
bool HostPathLiesUnder(std::string_view path, std::string_view root,
                       HostPathStyle style = kHostPathStyle);

}  // namespace qwk
