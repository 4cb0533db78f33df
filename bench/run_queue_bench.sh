#!/usr/bin/env bash
# Queue benchmark: nine 20-second 1280x720 clips to MP4 H.264/AAC (the
# settings of run_bench.sh), through the conversion service and real Tovo
# workers at the default limits (three at once), against the ffmpeg command
# converting them one after another with its default threads. Both sides in
# one run; prints the wall-time ratio service/ffmpeg and each side's peak
# memory per process.
#
#   bench/run_queue_bench.sh [BUILD_DIR]      (RUNS=3, CLIPS=9 by default)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"
CLIPS="${CLIPS:-9}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target qx_bench_service Tovo >/dev/null
SERVICE="$BUILD/bin/qx_bench_service"

WORK="$(mktemp -d /tmp/qx-qbench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
export XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_DATA_HOME/Ravix Video Converter" "$WORK/out"

echo "Making $CLIPS 20 s 1280x720 clips..."
SOURCES=()
for ((c = 1; c <= CLIPS; c++)); do
    clip="$WORK/clip$c.mp4"
    # Each its own picture (a different test pattern phase and tone).
    ffmpeg -v error -nostdin -y \
        -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=20,hue=h=$((c * 40))" \
        -f lavfi -i "sine=frequency=$((300 + c * 50)):sample_rate=44100:duration=20,aformat=channel_layouts=stereo" \
        -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 192k "$clip"
    SOURCES+=("$clip")
done

ffmpeg_queue() {  # prints the total wall time and the largest peak memory
    local total=0 peak=0 r
    for clip in "${SOURCES[@]}"; do
        r=$("$SERVICE" measure ffmpeg -v error -nostdin -y -i "$clip" \
            -c:v libx264 -b:v 2000k -s 1280x720 -r 25 -c:a aac -b:a 128k -ar 44100 -ac 2 "$WORK/out/ffmpeg.mp4")
        total=$(awk -v t="$total" -v r="$r" 'BEGIN { split(r, f, " "); print t + f[2] }')
        peak=$(awk -v p="$peak" -v r="$r" 'BEGIN { split(r, f, " "); print (f[6] > p ? f[6] : p) }')
    done
    echo "$total $peak"
}
field() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }

S=() F=() SM=() FM=()
for ((i = 1; i <= RUNS; i++)); do
    rm -f "$WORK"/out/*
    r=$("$SERVICE" queue "$WORK/out" "${SOURCES[@]}" 2>/dev/null)
    S+=($(field wall <<<"$r")); SM+=($(field peak_rss_kb <<<"$r")); threads=$(field threads <<<"$r"); cpu=$(field cpu <<<"$r")
    first=$(field first_launch_ms <<<"$r"); gap=$(field slot_gap_median_ms <<<"$r"); gapmax=$(field slot_gap_max_ms <<<"$r")
    read -r fw fp <<<"$(ffmpeg_queue)"
    F+=("$fw"); FM+=("$fp")
    printf "run %d: service %.2f s (%s threads per worker, cpu %.1f s, peak %d MB per worker; first launch after %s ms, freed slot to next launch %s ms median, %s ms at most), ffmpeg one after another %.2f s (peak %d MB)\n" \
        "$i" "${S[-1]}" "$threads" "$cpu" $((SM[-1] / 1024)) "$first" "$gap" "$gapmax" "$fw" $((fp / 1024))
done
stats() { printf "%s\n" "$@" | awk '{ s += $1; if (NR == 1 || $1 < b) b = $1 } END { printf "%f %f", s / NR, b }'; }
read -r sm sb <<<"$(stats "${S[@]}")"; read -r fm fb <<<"$(stats "${F[@]}")"
max() { printf "%s\n" "$@" | sort -n | tail -1; }
awk -v a="$sm" -v b="$fm" -v c="$sb" -v d="$fb" 'BEGIN { printf "queue, service/ffmpeg wall: %.3f (means), %.3f (best runs)\n", a / b, c / d }'
awk -v a="$(max "${SM[@]}")" -v b="$(max "${FM[@]}")" 'BEGIN { printf "peak memory per process: worker %d MB, ffmpeg %d MB, ratio %.2f\n", a / 1024, b / 1024, a / b }'
