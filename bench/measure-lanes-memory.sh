#!/usr/bin/env bash
# How Ardour 7.3's memory grows over a long session while automation lanes of the
# plug-in play: ardour7-lua (no window) on a private JACK server (dummy backend)
# with the VST3 and the LV2 of a build each on a MIDI track, four lanes of each in
# Play, the transport rolling (bench/ArdourLanesMemory.lua). Ardour's resident
# memory is read once a minute; the growth is the slope of a straight line fitted
# through the readings from the second minute on.
#
#   bench/measure-lanes-memory.sh [build folder] [minutes]
#
# build folder: default build; minutes: default 12, at least 10.
# Prints the readings, then the growth in MB a minute, and only when every
# reading came, all eight lanes played and the transport rolled throughout.
# HOME points at a scratch folder: the user's own settings are never touched.
set -euo pipefail

build=$(cd "${1:-build}" && pwd)
minutes=${2:-12}
[ "$minutes" -ge 10 ] || { echo "at least 10 minutes" >&2; exit 2; }
here=$(cd "$(dirname "$0")" && pwd)

vst3=$build/VeskTolvane_artefacts/Release/VST3/vesk-tolvane.vst3
lv2=$build/VeskTolvane_artefacts/Release/LV2
[ -d "$vst3" ] && [ -d "$lv2/vesk-tolvane.lv2" ] || { echo "no VST3 or LV2 in $build (build VeskTolvane_VST3 and VeskTolvane_LV2)" >&2; exit 2; }
uri=$(sed -n 's/^set(VESK_LV2_URI "\(.*\)")$/\1/p' "$here/../cmake/Plugin.cmake")

scratch=$(mktemp -d)
export HOME=$scratch XDG_CONFIG_HOME=$scratch/.config XDG_DATA_HOME=$scratch/.local/share XDG_CACHE_HOME=$scratch/.cache
export JACK_DEFAULT_SERVER=vesk-lanes-$$ JACK_NO_AUDIO_RESERVATION=1 JACK_NO_START_SERVER=1
export VST3_PATH=$(dirname "$vst3") LV2_PATH=$lv2:/usr/lib/lv2
export VESK_SESSION_DIR=$scratch/session VESK_MINUTES=$minutes
export VESK_VST3_ID=ABCDEF019182FAEB516E647256736B74 VESK_LV2_URI=$uri
mkdir -p "$XDG_CONFIG_HOME"

jackd --no-realtime -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 >/dev/null 2>&1 &
jack=$!
cleanup() { kill "$jack" 2>/dev/null || true; wait "$jack" 2>/dev/null || true; rm -rf "$scratch"; }
trap cleanup EXIT
for _ in $(seq 100); do jack_lsp >/dev/null 2>&1 && break; sleep 0.1; done

# Ardour finds a VST3 only once its scanner has described the bundle in its cache.
env LD_LIBRARY_PATH=/usr/lib/ardour7 timeout 120 /usr/lib/ardour7/ardour-vst3-scanner -q -f "$vst3"

log=$scratch/ardour.log
timeout $(( (minutes + 5) * 60 )) ardour7-lua "$here/ArdourLanesMemory.lua" >"$log" 2>&1 || true

grep '^VESK rss=' "$log" | sed 's/^VESK rss=/minute, kB: /' || true

python3 - "$log" "$minutes" <<'PY'
import sys
lines = open(sys.argv[1], errors="replace").read().splitlines()
minutes = int(sys.argv[2])
found = {}
for line in lines:
    if line.startswith("VESK "):
        key, _, value = line[5:].partition("=")
        found.setdefault(key, []).append(value)
readings = []
for value in found.get("rss", []):
    minute, _, kb = value.partition(" ")
    if kb.isdigit():
        readings.append((int(minute), int(kb)))
problems = []
if found.get("done") != ["true"]:
    problems.append("the script did not end")
if found.get("lanes") != ["8"]:
    problems.append("lanes playing: %s, not 8" % found.get("lanes"))
if len(readings) != minutes + 1:
    problems.append("%d readings of %d" % (len(readings), minutes + 1))
if any(r != "true" for r in found.get("rolling", ["false"])):
    problems.append("the transport did not roll throughout")
if problems:
    print("no figure: " + "; ".join(problems))
    sys.exit(1)
points = [(m, kb / 1024.0) for m, kb in readings if m >= 1]
n = len(points)
mx = sum(m for m, _ in points) / n
my = sum(v for _, v in points) / n
slope = sum((m - mx) * (v - my) for m, v in points) / sum((m - mx) ** 2 for m, _ in points)
print("growth from minute 1 to %d: %.3f MB a minute (resident %.1f MB at minute 1, %.1f MB at minute %d)"
      % (minutes, slope, points[0][1], points[-1][1], minutes))
PY
