#!/usr/bin/env bash
# The standalone app's share of one core with its window open, on a private JACK
# server (dummy backend) under Xvfb, measured as CPU time over a span of wall time.
#
#   bench/measure-editor-cpu.sh <app> [rest|playing] [seconds] [turns] [other app]
#
# rest:    the default state: KEYS on and no note, so nothing sounds.
# playing: KEYS off, DENSITY 120, SIZE 2000 ms: the pool holds its 192 drops.
# Prints the process's CPU seconds over the span and its share of one core.
# With a number of turns (and another build), the app (and the other, taking
# turns with it) runs that many times and the medians close the list.
# HOME points at a scratch folder: the user's own settings are never touched.
# Without a display it runs itself again under a virtual one of its own (xvfb-run).
# A figure is printed only from a span the app lived through on JACK: otherwise
# the script says what went wrong and fails.
set -euo pipefail
shopt -s inherit_errexit

app=${1:?the standalone app}
mode=${2:-rest}
span=${3:-20}
turns=${4:-1}
other=${5:-}

fail() { echo "measure-editor-cpu: $*" >&2; exit 1; }

if [ -z "${DISPLAY:-}" ]; then
    command -v xvfb-run >/dev/null || fail "no display, and no xvfb-run to make one (Debian's xvfb)"
    exec xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$0" "$@"
fi
for build in "$app" ${other:+"$other"}; do
    [ -x "$build" ] || fail "no app at $build"
done

scratch=$(mktemp -d)
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config
export JACK_DEFAULT_SERVER=vesk-measure-$$ JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
mkdir -p "$XDG_CONFIG_HOME"

# Everything this script starts, ended by its pid (the server asked first, so
# that it leaves JACK's registry clean) and waited for.
jack=
pid=
cleanup() {
    if [ -n "$pid" ]; then kill -KILL "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
    if [ -n "$jack" ]; then kill -TERM "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT

# Waits (polling every tenth of a second, for at most that many seconds) until the
# command succeeds.
within() {
    local seconds=$1
    shift
    for ((tenth = 0; tenth < seconds * 10; ++tenth)); do
        "$@" && return 0
        sleep 0.1
    done
    return 1
}

# Whether the process runs: one that has ended stays a zombie until it is waited for.
alive() { [ -r "/proc/$1/stat" ] && [ "$(sed -E 's/^.*\) //' "/proc/$1/stat" | cut -d' ' -f1)" != Z ]; }
# jack_lsp now and then never returns from closing its client: it is given 10 s.
ports() { timeout -k 1 10 jack_lsp 2>/dev/null | grep -q "$1"; }

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
within 30 ports '^system:playback_1$' || fail "jackd $JACK_DEFAULT_SERVER did not list its ports within 30 s$(alive "$jack" || echo ': it ended')"

python3 - "$mode" "$XDG_CONFIG_HOME/VESK TOLVANE.settings" <<'PY'
import struct, sys
mode, path = sys.argv[1], sys.argv[2]
params = { "keysOn": 0, "density": 120, "size": 2000, "spray": 1 } if mode == "playing" else {}
xml = '<?xml version="1.0" encoding="UTF-8"?>\r\n<VESK_TOLVANE presetName="INIT" factory="0" version="0.2.1">'
xml += "".join('<PARAM id="%s" value="%s"/>' % (k, v) for k, v in params.items()) + "</VESK_TOLVANE>"
text = xml.encode() + b"\0"
# The framework's wrapping: the marker "VC2!", the length of the XML text, the text and a closing zero;
# stored in the framework's own text form of a memory block: the size, a dot, then six bits a
# character, least significant bits first, from its own table.
blob = struct.pack("<II", 0x21324356, len(text) - 1) + text
table = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"
bits = int.from_bytes(blob, "little")
state = str(len(blob)) + "." + "".join(table[(bits >> (6 * i)) & 63] for i in range((len(blob) * 8 + 5) // 6))
setup = ('<DEVICESETUP deviceType="JACK" audioOutputDeviceName="system" audioInputDeviceName="system" '
         'audioDeviceRate="48000" audioDeviceBufferSize="256"/>')
from xml.sax.saxutils import quoteattr
with open(path, "w") as f:
    f.write('<?xml version="1.0" encoding="UTF-8"?>\n<PROPERTIES>\n')
    f.write('  <VALUE name="audioSetup">' + setup + '</VALUE>\n')
    f.write('  <VALUE name="shouldMuteInput" val="1"/>\n')
    f.write('  <VALUE name="filterState" val=%s/>\n' % quoteattr(state))
    f.write('</PROPERTIES>\n')
PY

# User and system time, in ticks, from a stat file of /proc: its fields after the
# program's name (which holds a blank: "VESK TOLVANE") start with the state, and
# the times are the 12th and 13th of them.
ticksOf() { sed -E 's/^.*\) //' "$1" | awk '{ print $12 + $13 }'; }

# One span of one build; sets `line`, or fails saying why.
measure() {
    "$1" >/dev/null 2>&1 &
    pid=$!
    within 60 ports '^VESK TOLVANE:out_2$' || fail "$1 did not open its JACK ports within 60 s$(alive "$pid" || echo ': it ended')"
    sleep 8 # start-up, the first layout and the first paints
    alive "$pid" || fail "$1 ended before the span"

    local ticks before beforeMessages after afterMessages
    ticks=$(getconf CLK_TCK)
    before=$(ticksOf "/proc/$pid/stat")
    beforeMessages=$(ticksOf "/proc/$pid/task/$pid/stat")
    sleep "$span"
    alive "$pid" || fail "$1 ended during the span"
    after=$(ticksOf "/proc/$pid/stat")
    afterMessages=$(ticksOf "/proc/$pid/task/$pid/stat")
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=

    line=$(awk -v a="$before" -v b="$after" -v c="$beforeMessages" -v d="$afterMessages" -v t="$ticks" -v s="$span" -v m="$mode" \
        'BEGIN { printf "%s: %.2f s of CPU in %d s: %.1f %% of one core (the message thread %.1f %%)\n",
                 m, (b - a) / t, s, 100 * (b - a) / t / s, 100 * (d - c) / t / s }')
}

median() { sort -g | awk '{ v[NR] = $1 } END { print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2) }'; }
results=$scratch/results
for ((turn = 1; turn <= turns; ++turn)); do
    for build in "$app" ${other:+"$other"}; do
        measure "$build"
        echo "$line ${other:+[$([[ $build == "$app" ]] && echo first || echo other)]}"
        echo "$build|$line" >>"$results"
    done
done
if ((turns > 1)); then
    for build in "$app" ${other:+"$other"}; do
        share() { grep -F "$build|" "$results" | sed -E "s/.*: ([0-9.]+) % of one core.*/\1/"; }
        thread() { grep -F "$build|" "$results" | sed -E "s/.*message thread ([0-9.]+) %.*/\1/"; }
        echo "median of $turns, $build: $(share | median) % (message thread $(thread | median) %)"
    done
fi
