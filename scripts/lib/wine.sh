# shellcheck shell=bash
# Sourced by scripts/test and scripts/windows-run: finding wine and starting a fresh prefix.

# Prints the wine loader's path; Debian's wine64 package puts it outside PATH.
find_wine() {
  local candidate
  for candidate in wine64 wine /usr/lib/wine/wine64; do
    if command -v "$candidate" >/dev/null 2>&1; then
      command -v "$candidate"
      return
    fi
  done
}

# Prints the path of the wineserver that belongs to the loader $1.
find_wineserver() {
  local server
  for server in "$(dirname "$1")/wineserver" "$(dirname "$1")/wineserver64"; do
    if [ -x "$server" ]; then
      echo "$server"
      return
    fi
  done
  command -v wineserver || true
}

# Creates the prefix $WINEPREFIX from nothing with the loader $1. A first start takes seconds;
# one that has not finished after ten minutes is stopped with every process of the prefix (the
# server $2 ends them). What the start printed goes to $WINEPREFIX.boot.log, and its end is shown
# when it fails, with the space left on its disk (a full disk shows only as DLLs that fail to load).
boot_wine_prefix() {
  local wine="$1" wineserver="$2" log="$WINEPREFIX.boot.log"
  rm -rf "$WINEPREFIX"
  if timeout -k 10 600 "$wine" wineboot -i >"$log" 2>&1; then
    return 0
  fi
  echo "== wine: wineboot failed or did not finish within 10 minutes; the end of $log:" >&2
  tail -n 40 "$log" >&2
  echo "== wine: free on $(dirname "$WINEPREFIX"): $(df -h --output=avail "$(dirname "$WINEPREFIX")" | tail -n 1 | tr -d ' ') (a prefix takes about 700 MB)" >&2
  "$wineserver" -k >/dev/null 2>&1 || true
  rm -rf "$WINEPREFIX"
  return 1
}
