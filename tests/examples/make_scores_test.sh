#!/bin/sh
# The example score files are what `vxscores --make` makes from the CSV
# files beside them, byte for byte.
#   make_scores_test.sh EXAMPLES_DIR VXSCORES
set -eu
examples=$1
vxscores=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$examples/make-scores" "$vxscores" "$scratch"
status=0
for name in VALLTIME.DAT VEXO.MB4 VEXO.SCR GAMEHIGH.DAT; do
  if ! cmp "$examples/$name" "$scratch/$name"; then
    echo "examples/$name differs from vxscores --make < examples/$name.csv" >&2
    status=1
  fi
done
exit $status
