#!/bin/sh
# The example score files are what `vxscores --make` makes from the CSV
# files beside them, byte for byte.
#   make_scores_test.sh EXAMPLES_DIR VXSCORES [EMULATOR...]
# EMULATOR: the command that starts VXSCORES in a cross build (qemu-user).
set -eu
examples=$1
vxscores=$2
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if [ $# -gt 0 ]; then
  # make-scores starts one program: a script that starts the emulator.
  {
    echo '#!/bin/sh'
    printf 'exec'
    for word in "$@" "$vxscores"; do printf " '%s'" "$word"; done
    echo ' "$@"'
  } >"$scratch/vxscores"
  chmod +x "$scratch/vxscores"
  vxscores=$scratch/vxscores
fi
"$examples/make-scores" "$vxscores" "$scratch"
status=0
for name in VALLTIME.DAT VEXO.MB4 VEXO.SCR GAMEHIGH.DAT; do
  if ! cmp "$examples/$name" "$scratch/$name"; then
    echo "examples/$name differs from vxscores --make < examples/$name.csv" >&2
    status=1
  fi
done
exit $status
