# Sourced by test.sh and tools/try_sample.sh: installs the Debian packages a
# script lacks when it runs as root, and otherwise names them in one line.
#
#   qwk_install_missing SCRIPT PACKAGE...
#
# Returns at once when no package is given; fails when they cannot be
# installed.

# A package named NAME:ARCH is another architecture's (multiarch); ARCH is
# added to dpkg's architectures first when it is not one of them yet.
qwk_install_missing() {
  local script=$1
  shift
  [ $# -gt 0 ] || return 0
  local package arch known foreign=()
  known=" $(dpkg --print-architecture 2>/dev/null) $(dpkg --print-foreign-architectures 2>/dev/null | tr '\n' ' ') "
  for package in "$@"; do
    case $package in
      *:*)
        arch=${package#*:}
        arch=${arch%%=*}
        case "$known ${foreign[*]} " in *" $arch "*) ;; *) foreign+=("$arch") ;; esac
        ;;
    esac
  done
  if [ "$(id -u)" != 0 ] || ! command -v apt-get >/dev/null; then
    local add=
    for arch in "${foreign[@]}"; do add+="dpkg --add-architecture $arch && "; done
    if [ -n "$add" ]; then add+="apt-get update && "; fi
    echo "$script: missing packages; install them as root: ${add}apt-get install $*" >&2
    return 1
  fi
  for arch in "${foreign[@]}"; do
    echo "$script: adding the architecture $arch to dpkg" >&2
    dpkg --add-architecture "$arch" || return 1
  done
  echo "$script: installing $*" >&2
  export DEBIAN_FRONTEND=noninteractive
  # Only what is named: the build needs no recommended extras, and make is
  # named itself because cmake only recommends it.
  apt-get update -q >&2 && apt-get install -y -q --no-install-recommends "$@" >&2
}

# The package that holds the libFuzzer and sanitizer runtimes of the clang
# that is installed, or of the one apt would install: libclang-rt-N-dev on
# newer releases, libclang-common-N-dev on older ones.
qwk_fuzzer_runtime_package() {
  local major=
  if command -v clang++ >/dev/null; then
    major=$(clang++ -dumpversion 2>/dev/null | cut -d. -f1)
  else
    major=$(apt-cache depends clang 2>/dev/null | sed -n 's/^ *Depends: clang-\([0-9][0-9]*\)$/\1/p' | head -n 1)
  fi
  [ -n "$major" ] || return 1
  local name
  for name in "libclang-rt-$major-dev" "libclang-common-$major-dev"; do
    if [ -n "$(apt-cache search --names-only "^$name\$" 2>/dev/null)" ]; then
      echo "$name"
      return 0
    fi
  done
  return 1
}

# Whether clang links a fuzz target with the sanitizers, as fuzz/run.sh does.
qwk_clang_fuzzes() {
  command -v clang++ >/dev/null || return 1
  local probe
  probe=$(mktemp -d) || return 1
  printf 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }\n' \
    >"$probe/probe.cc"
  clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cc" -o "$probe/probe" >/dev/null 2>&1
  local rc=$?
  rm -rf "$probe"
  return $rc
}

# Whether a package (NAME or NAME:ARCH) is installed.
qwk_have_package() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q ' installed$'
}

# Whether a header is where the compiler looks for it.
qwk_have_header() {
  local dir
  for dir in /usr/include /usr/local/include; do
    [ -f "$dir/$1" ] && return 0
  done
  return 1
}
