#!/usr/bin/env bash
# Single-file benchmark: a 60-second 1280x720 clip to MP4 H.264/AAC, the same
# bit rates, size and frame rate on every side. Three pairs, in one run:
#   1. one thread:      the engine alone against the ffmpeg command
#                       (wall-time ratio and both output sizes);
#   2. worker cost:     a Tovo worker against the engine alone, one thread
#                       each (CPU-time ratio: what the worker adds); the
#                       engine runs 10 steps nicer here, as the worker's
#                       lowest-priority conversion thread does, so that other
#                       load on the machine treats both sides alike;
#   3. default threads: a lone file through the conversion service and Tovo
#                       against the ffmpeg command with its default threads
#                       (wall-time ratio, and each side's peak memory).
#
#   bench/run_bench.sh [BUILD_DIR]      (RUNS=3 by default)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target qx_bench_convert qx_bench_service Tovo >/dev/null
BENCH="$BUILD/bin/qx_bench_convert"
SERVICE="$BUILD/bin/qx_bench_service"

WORK="$(mktemp -d /tmp/qx-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT
# The workers' conversion logs go here.
export XDG_DATA_HOME="$WORK/data"
mkdir -p "$XDG_DATA_HOME/Ravix Video Converter"

CLIP="$WORK/clip.mp4"
echo "Making a 60 s 1280x720 clip..."
ffmpeg -v error -nostdin -y \
    -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60,aformat=channel_layouts=stereo" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 192k "$CLIP"

# The settings every side uses.
W=1280 H=720 FPS=25 VKBPS=2000 AKBPS=128 RATE=44100 CH=2

# Each prints "wall S cpu S peak_rss_kb K [threads N]".
engine_run() {  # THREADS [NICE_PREFIX...]
    local threads="$1"
    shift
    "$SERVICE" measure "$@" "$BENCH" "$CLIP" "$WORK/engine.mp4" mp4 h264 mpeg4aac $W $H $FPS $VKBPS $AKBPS $RATE $CH \
        "$threads" 2>/dev/null | tail -n 1
}
ffmpeg_run() {  # extra options before the input (none: default threads)
    "$SERVICE" measure ffmpeg -v error -nostdin -y "$@" -i "$CLIP" \
        -c:v libx264 -b:v ${VKBPS}k -s ${W}x${H} -r $FPS \
        -c:a aac -b:a ${AKBPS}k -ar $RATE -ac $CH "$WORK/ffmpeg.mp4"
}
ffmpeg_one_thread() {
    "$SERVICE" measure ffmpeg -v error -nostdin -y -threads 1 -i "$CLIP" -filter_threads 1 \
        -c:v libx264 -threads 1 -b:v ${VKBPS}k -s ${W}x${H} -r $FPS \
        -c:a aac -b:a ${AKBPS}k -ar $RATE -ac $CH "$WORK/ffmpeg1.mp4"
}
worker_run() {  # THREADS
    "$SERVICE" worker "$1" "$CLIP" "$WORK/worker.mp4" 2>/dev/null
}
service_run() {
    "$SERVICE" queue "$WORK" "$CLIP" 2>/dev/null
}
field() { awk -v k="$1" '{ for (i = 1; i < NF; ++i) if ($i == k) print $(i + 1) }'; }

declare -a E1 F1 W1 EC WC S F SM FM
for ((i = 1; i <= RUNS; i++)); do
    r=$(engine_run 1);        E1+=($(field wall <<<"$r"))
    r=$(engine_run 1 nice -n 10); EC+=($(field cpu <<<"$r"))
    r=$(ffmpeg_one_thread);   F1+=($(field wall <<<"$r"))
    r=$(worker_run 1);        W1+=($(field wall <<<"$r")); WC+=($(field cpu <<<"$r"))
    r=$(service_run);         S+=($(field wall <<<"$r")); SM+=($(field peak_rss_kb <<<"$r")); threads=$(field threads <<<"$r")
    r=$(ffmpeg_run);          F+=($(field wall <<<"$r")); FM+=($(field peak_rss_kb <<<"$r"))
    printf "run %d: 1 thread: engine %.2f s, ffmpeg %.2f s | worker %.2f s, cpu worker %.2f s, nicer engine %.2f s | default threads: service %.2f s (%s threads, %d MB), ffmpeg %.2f s (%d MB)\n" \
        "$i" "${E1[-1]}" "${F1[-1]}" "${W1[-1]}" "${WC[-1]}" "${EC[-1]}" "${S[-1]}" "$threads" $((SM[-1] / 1024)) "${F[-1]}" $((FM[-1] / 1024))
done

# Means and the best runs (the least disturbed by other load).
stats() { printf "%s\n" "$@" | awk '{ s += $1; if (NR == 1 || $1 < b) b = $1 } END { printf "%f %f", s / NR, b }'; }
read -r e1m e1b <<<"$(stats "${E1[@]}")"; read -r f1m f1b <<<"$(stats "${F1[@]}")"
read -r ecm ecb <<<"$(stats "${EC[@]}")"; read -r wcm wcb <<<"$(stats "${WC[@]}")"
read -r sm sb <<<"$(stats "${S[@]}")";    read -r fm fb <<<"$(stats "${F[@]}")"
max() { printf "%s\n" "$@" | sort -n | tail -1; }
awk -v a="$e1m" -v b="$f1m" -v c="$e1b" -v d="$f1b" 'BEGIN { printf "one thread, engine/ffmpeg wall: %.3f (means), %.3f (best runs)\n", a / b, c / d }'
awk -v a="$wcm" -v b="$ecm" -v c="$wcb" -v d="$ecb" 'BEGIN { printf "one thread, Tovo/engine CPU: %.3f (means), %.3f (best runs)\n", a / b, c / d }'
awk -v a="$sm" -v b="$fm" -v c="$sb" -v d="$fb" -v t="$threads" 'BEGIN { printf "default threads, service (%s threads)/ffmpeg wall: %.3f (means), %.3f (best runs)\n", t, a / b, c / d }'
awk -v a="$(max "${SM[@]}")" -v b="$(max "${FM[@]}")" 'BEGIN { printf "peak memory: worker %d MB, ffmpeg %d MB, ratio %.2f\n", a / 1024, b / 1024, a / b }'
echo "output size (one thread): engine $(stat -c %s "$WORK/engine.mp4") bytes, ffmpeg $(stat -c %s "$WORK/ffmpeg1.mp4") bytes"
