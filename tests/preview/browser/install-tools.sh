#!/bin/sh
# Installs the npm packages of the page tests (package-lock.json: axe-core)
# into DIR/node_modules, unless the same lock is installed there already.
# Without npm or the registry the page tests cannot run: a warning on a
# developer's machine (the tests then skip), a failure under CI=true.
#
#   install-tools.sh SOURCE_DIR DIR
set -u
source_dir=$1
dir=$2
if cmp -s "$source_dir/package-lock.json" "$dir/package-lock.json" && [ -f "$dir/node_modules/axe-core/axe.min.js" ]; then
  exit 0
fi
missing() {
  echo "install-tools.sh: $1: the page tests cannot run" >&2
  [ "${CI:-}" = true ] && exit 1
  exit 0
}
command -v npm >/dev/null 2>&1 || missing "npm is not installed"
mkdir -p "$dir" && cp "$source_dir/package.json" "$source_dir/package-lock.json" "$dir/" || exit 1
rm -rf "$dir/node_modules"
# --ignore-scripts: no package runs code of its own at install time.
(cd "$dir" && timeout 300 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error) || missing "npm ci failed"
