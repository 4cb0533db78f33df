#!/usr/bin/env bash
# Start-up and idle benchmark, on one virtual X server (xvfb-run):
#   1. start-up: Quillex against a bare Qt dialog of the main window's client
#      size (qx_bench_bare_dialog), each started RUNS times: the time from the
#      program's exec to its window being mapped and drawn, and the CPU time
#      used until then (qx_bench_window);
#   2. idle: the CPU share of one core that Quillex uses over IDLE seconds
#      with an empty queue, and again after three short conversions, added
#      and started through the real window (xdotool) and done by real Tovo
#      workers, have finished.
# Every start has a throw-away HOME with the English language chosen; the
# start-up update check goes to a refused port on the loopback.
#
#   bench/run_idle_bench.sh [BUILD_DIR]      (RUNS=5, IDLE=30 by default)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${RUNS:-5}"
IDLE="${IDLE:-30}"

if [[ -z "${QX_IDLE_BENCH_X:-}" ]]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
    cmake --build "$BUILD" --target Quillex Tovo qx_bench_window qx_bench_bare_dialog >/dev/null
    export QX_IDLE_BENCH_X=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$BUILD"
fi

QUILLEX="$BUILD/bin/Quillex"
BARE="$BUILD/bin/qx_bench_bare_dialog"
WATCH="$BUILD/bin/qx_bench_window"
WORK="$(mktemp -d /tmp/qx-ibench.XXXXXX)"
KEPT=""
trap '[[ -n "$KEPT" ]] && kill "$KEPT" 2>/dev/null; rm -rf "$WORK"' EXIT
export QT_QPA_PLATFORM=xcb QUILLEX_UPDATE_HOST=127.0.0.1:9

# A fresh user: English chosen, the update check on (it goes nowhere).
new_home() {  # EXTRA_SETTING_LINES...
    local home
    home="$(mktemp -d "$WORK/home.XXXXXX")"
    mkdir -p "$home/.config/Ravix Software" "$home/.local/share" "$home/run"
    chmod 700 "$home/run"
    {
        echo "[Tovo]"
        echo "Language%20Path=/English.ini"
        echo "Selected%20language=0"
        echo "Check%20Update=1"
        printf "%s\n" "$@"
    } >"$home/.config/Ravix Software/Quillex.conf"
    echo "$home"
}
as_user() {  # HOME COMMAND...
    local home="$1"
    shift
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_RUNTIME_DIR="$home/run" "$@"
}
field() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }
cpu_ticks() { awk '{ sub(/.*\) /, ""); print $12 + $13 }' "/proc/$1/stat"; }
# The CPU share of one core that process PID uses over SECONDS, in percent.
cpu_share() {  # PID SECONDS
    local t0 c0 c1 t1
    t0=$(date +%s.%N); c0=$(cpu_ticks "$1")
    sleep "$2"
    c1=$(cpu_ticks "$1"); t1=$(date +%s.%N)
    awk -v c="$((c1 - c0))" -v hz="$(getconf CLK_TCK)" -v a="$t0" -v b="$t1" \
        'BEGIN { printf "%.2f", 100 * c / hz / (b - a) }'
}

echo "Making three 4 s 640x360 clips..."
for c in 1 2 3; do
    ffmpeg -v error -nostdin -y \
        -f lavfi -i "testsrc2=size=640x360:rate=25:duration=4,hue=h=$((c * 40))" \
        -f lavfi -i "sine=frequency=$((300 + c * 100)):sample_rate=44100:duration=4" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac "$WORK/clip$c.mp4"
done

# 1. Start-up, the two sides taking turns.
QV=() QC=() BV=() BC=()
for ((i = 1; i <= RUNS; i++)); do
    r=$(as_user "$(new_home)" "$WATCH" "$BARE")
    BV+=($(field visible_ms <<<"$r")); BC+=($(field cpu_ms <<<"$r"))
    r=$(as_user "$(new_home)" "$WATCH" "$QUILLEX")
    QV+=($(field visible_ms <<<"$r")); QC+=($(field cpu_ms <<<"$r"))
    printf "run %d: visible after: Quillex %.0f ms, bare dialog %.0f ms | CPU until then: Quillex %.0f ms, bare dialog %.0f ms\n" \
        "$i" "${QV[-1]}" "${BV[-1]}" "${QC[-1]}" "${BC[-1]}"
done
stats() { printf "%s\n" "$@" | awk '{ s += $1; if (NR == 1 || $1 < b) b = $1 } END { printf "%f %f", s / NR, b }'; }
read -r qvm qvb <<<"$(stats "${QV[@]}")"; read -r bvm bvb <<<"$(stats "${BV[@]}")"
read -r qcm qcb <<<"$(stats "${QC[@]}")"; read -r bcm bcb <<<"$(stats "${BC[@]}")"
awk -v a="$qvm" -v b="$bvm" -v c="$qvb" -v d="$bvb" 'BEGIN { printf "visible, Quillex/bare dialog: %.0f/%.0f ms = %.2f (means), %.0f/%.0f ms = %.2f (best runs)\n", a, b, a / b, c, d, c / d }'
awk -v a="$qcm" -v b="$bcm" -v c="$qcb" -v d="$bcb" 'BEGIN { printf "CPU to visible, Quillex/bare dialog: %.0f/%.0f ms = %.2f (means), %.0f/%.0f ms = %.2f (best runs)\n", a, b, a / b, c, d, c / d }'

# 2. Idle, with an empty queue and after three conversions. A chosen MP4
# profile, no guide, no sound; the output goes to the documents folder.
home=$(new_home "Device%20Type=IDS_GENERAL_VIDEO" "Brand=IDS_BRAND_MP4" "Model=IDS_MODEL_MP4_H264" \
    "Started%20Guide=0" "Show%20Started%20Guide=0" "Play%20Sound=0")
out="$home/Documents/Ravix Video Converter"
r=$(as_user "$home" "$WATCH" --keep "$QUILLEX")
KEPT=$(field pid <<<"$r")
sleep 2
echo "idle, empty queue: $(cpu_share "$KEPT" "$IDLE")% of a core over $IDLE s"

# Add the clips through the Add button's file chooser, then press Start.
# Positions in the window: the Add and Start buttons below the menu bar.
win=$(xdotool search --onlyvisible --pid "$KEPT" | head -1)
xdotool mousemove --window "$win" 25 61 click 1
for ((t = 0; t < 50; t++)); do
    (($(xdotool search --onlyvisible --pid "$KEPT" | wc -l) > 1)) && break
    sleep 0.2
done
sleep 1
xdotool type --delay 2 "\"$WORK/clip1.mp4\" \"$WORK/clip2.mp4\" \"$WORK/clip3.mp4\""
xdotool key Return
sleep 2
xdotool mousemove --window "$win" 356 463 click 1
# Done: three outputs and no worker left, twice in a row.
quiet=0
for ((t = 0; t < 600 && quiet < 2; t++)); do
    sleep 0.5
    n=$(find "$out" -name 'clip*.mp4' 2>/dev/null | wc -l)
    if ((n == 3)) && ! pgrep -P "$KEPT" >/dev/null; then quiet=$((quiet + 1)); else quiet=0; fi
done
if ((quiet < 2)); then
    echo "the three conversions did not finish" >&2
    exit 1
fi
sleep 2
echo "idle, after three conversions: $(cpu_share "$KEPT" "$IDLE")% of a core over $IDLE s"
kill "$KEPT"
KEPT=""
