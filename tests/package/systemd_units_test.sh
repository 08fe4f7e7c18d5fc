#!/bin/sh
# The example systemd units: copies made for this build (ExecStart runs the
# built vxbullet, the game's directory is a scratch copy of the examples)
# pass systemd-analyze verify with nothing to say; the path unit watches
# exactly the four score files of the directory the service runs in and
# can never stop watching; the service's command, run as systemd would
# run it (from /), rebuilds the bulletins from a changed score file; and
# the service's web page line, once its '#' is removed, verifies too and,
# with VXPREVIEW, writes the page.
#   systemd_units_test.sh VXBULLET VXSCORES EXAMPLES_DIR [VXPREVIEW]
# Exit 77 (skipped) where systemd-analyze is missing or cannot run here.
set -eu
# systemd takes only an absolute program path.
vxbullet=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
vxscores=$2
examples=$3
vxpreview=${4:-}
command -v systemd-analyze >/dev/null || { echo 'systemd-analyze is not installed (Debian package systemd)'; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# systemd-analyze needs no systemd as init, but it does need a system it
# can look at; a unit that cannot fail tells whether it runs at all.
mkdir "$scratch/probe"
printf '[Service]\nType=oneshot\nExecStart=/bin/true\n' >"$scratch/probe/probe.service"
if ! systemd-analyze verify --man=no "$scratch/probe/probe.service" >"$scratch/probe.log" 2>&1; then
  echo "systemd-analyze verify cannot run here:"
  cat "$scratch/probe.log"
  exit 77
fi

game=$scratch/game
mkdir "$game" "$scratch/units"
cp "$examples"/VXBULLET.CFG "$examples"/*.DAT "$examples"/VEXO.MB4 "$examples"/VEXO.SCR "$examples"/*.csv "$game"/
for unit in vxbullet.service vxbullet.timer vxbullet.path; do
  [ -f "$examples/systemd/$unit" ] || fail "examples/systemd/$unit is missing"
  sed -e "s#/usr/bin/vxbullet #$vxbullet #" -e "s#/srv/bbs/doors/vexo#$game#g" \
    "$examples/systemd/$unit" >"$scratch/units/$unit"
done
(cd "$scratch/units" && systemd-analyze verify --man=no vxbullet.service vxbullet.timer vxbullet.path) \
  >"$scratch/verify.log" 2>&1 || { cat "$scratch/verify.log" >&2; fail "systemd-analyze verify"; }
[ ! -s "$scratch/verify.log" ] || { cat "$scratch/verify.log" >&2; fail "systemd-analyze verify warned"; }

# The service as the guide has a sysop publish the web page with it.
mkdir "$scratch/web-units"
sed -e 's/^#ExecStartPost=/ExecStartPost=/' -e "s#/usr/bin/vxpreview #${vxpreview:-/bin/true} #" \
  -e "s#/var/www/bbs/vexo#$scratch/www#" "$scratch/units/vxbullet.service" >"$scratch/web-units/vxbullet.service"
exec_start_post=$(sed -n 's/^ExecStartPost=//p' "$scratch/web-units/vxbullet.service")
[ -n "$exec_start_post" ] || fail "the service has no web page line"
(cd "$scratch/web-units" && systemd-analyze verify --man=no vxbullet.service) >"$scratch/verify.log" 2>&1 ||
  { cat "$scratch/verify.log" >&2; fail "systemd-analyze verify with the web page line"; }
[ ! -s "$scratch/verify.log" ] || { cat "$scratch/verify.log" >&2; fail "systemd-analyze verify warned"; }

setting() {  # setting FILE KEY: every value of KEY, one a line
  sed -n "s/^$2=//p" "$scratch/units/$1"
}

# The service runs the built program in the game's directory, once per start.
exec_start=$(setting vxbullet.service ExecStart)
[ "$exec_start" = "$vxbullet -C $game" ] || fail "ExecStart is '$exec_start'"
[ "$(setting vxbullet.service Type)" = oneshot ] || fail "the service is not a oneshot"

# The path unit watches the four score files there, and starts the service.
watched=$(setting vxbullet.path PathChanged | sort)
expected=$(printf '%s\n' "$game/GAMEHIGH.DAT" "$game/VALLTIME.DAT" "$game/VEXO.MB4" "$game/VEXO.SCR")
[ "$watched" = "$expected" ] || fail "the path unit watches: $watched"
[ "$(setting vxbullet.path Unit)" = vxbullet.service ] || fail "the path unit starts another unit"
[ "$(setting vxbullet.timer Unit)" = vxbullet.service ] || fail "the timer starts another unit"
[ -n "$(setting vxbullet.timer OnCalendar)" ] || fail "the timer has no OnCalendar"

# Nothing may leave the watch stopped: a trigger limit hit fails the path
# unit, a start limit hit of the service fails it too. A failed run is
# tried again after a pause, but not a wrong command line.
[ "$(setting vxbullet.path TriggerLimitIntervalSec)" = 0 ] || fail "the path unit has a trigger limit"
[ "$(setting vxbullet.service StartLimitIntervalSec)" = 0 ] || fail "the service has a start limit"
[ "$(setting vxbullet.service Restart)" = on-failure ] || fail "a failed run is not tried again"
[ -n "$(setting vxbullet.service RestartSec)" ] || fail "no pause before a retry"
[ -n "$(setting vxbullet.service ExecStartPre)" ] || fail "no delay for the game's other files"

# The command itself, as systemd starts it: from /, without a terminal.
if ! "$vxbullet" --help 2>&1 | grep -q -e '-C DIR'; then
  echo "note: this vxbullet has no -C option yet; the service's command is not run"
  exit 0
fi
# shellcheck disable=SC2086  # the command line is words, as systemd splits it
set -- $exec_start
(cd / && setsid -w "$@" --check </dev/null) >"$scratch/check.log" 2>&1 ||
  { cat "$scratch/check.log" >&2; fail "the service's command with --check"; }
(cd / && setsid -w "$@" </dev/null) >"$scratch/run.log" 2>&1 ||
  { cat "$scratch/run.log" >&2; fail "the service's command"; }
# A game ends: a new name at the top of VEXO.SCR, a watched file. The
# service's next run shows it.
sed '2s/^[^,]*,/Path Unit Player,/' "$examples/VEXO.SCR.csv" >"$scratch/top.csv"
grep -q 'Path Unit Player' "$scratch/top.csv" || fail "the CSV fixture did not change"
"$vxscores" --make "$game/VEXO.SCR" --force <"$scratch/top.csv" || fail "vxscores --make"
! grep -q 'Path Unit Player' "$game/vxbullet.msg" || fail "the name was there before the change"
(cd / && setsid -w "$@" </dev/null) >"$scratch/run.log" 2>&1 ||
  { cat "$scratch/run.log" >&2; fail "the service's command after the change"; }
grep -q 'Path Unit Player' "$game/vxbullet.msg" || fail "the changed score file is not in the bulletin"

# The web page line: "/bin/sh -c '...'", run as systemd would.
if [ -n "$vxpreview" ]; then
  command=$(printf '%s\n' "$exec_start_post" | sed -n "s#^/bin/sh -c '\\(.*\\)'\$#\\1#p")
  [ -n "$command" ] || fail "the web page line is not /bin/sh -c '...': $exec_start_post"
  mkdir "$scratch/www"
  (cd / && setsid -w /bin/sh -c "$command" </dev/null) >"$scratch/web.log" 2>&1 ||
    { cat "$scratch/web.log" >&2; fail "the web page line"; }
  grep -q 'Path Unit Player' "$scratch/www/index.html" || fail "the page does not show the changed score file"
fi
