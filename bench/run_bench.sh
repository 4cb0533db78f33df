#!/usr/bin/env bash
# Compares the conversion engine with the ffmpeg command on identical
# settings: a 60-second 1280x720 clip to MP4 H.264/AAC, same bit rates,
# size, frame rate, one thread. Prints the wall-time ratio engine/ffmpeg and
# both output sizes.
#
#   bench/run_bench.sh [BUILD_DIR]      (RUNS=3 by default)
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${1:-$ROOT/build}"
RUNS="${RUNS:-3}"

cmake -S "$ROOT" -B "$BUILD" -G Ninja >/dev/null
cmake --build "$BUILD" --target qx_bench_convert >/dev/null
BENCH="$BUILD/bin/qx_bench_convert"

WORK="$(mktemp -d /tmp/qx-bench.XXXXXX)"
trap 'rm -rf "$WORK"' EXIT

CLIP="$WORK/clip.mp4"
echo "Making a 60 s 1280x720 clip..."
ffmpeg -v error -nostdin -y \
    -f lavfi -i "testsrc2=size=1280x720:rate=25:duration=60" \
    -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=60,aformat=channel_layouts=stereo" \
    -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac -b:a 192k "$CLIP"

# The settings both sides use.
W=1280 H=720 FPS=25 VKBPS=2000 AKBPS=128 RATE=44100 CH=2

now() { date +%s.%N; }

engine_run() {
    "$BENCH" "$CLIP" "$WORK/engine.mp4" mp4 h264 mpeg4aac $W $H $FPS $VKBPS $AKBPS $RATE $CH 2>/dev/null >/dev/null
}

ffmpeg_run() {
    ffmpeg -v error -nostdin -y -threads 1 -i "$CLIP" -filter_threads 1 \
        -c:v libx264 -threads 1 -b:v ${VKBPS}k -s ${W}x${H} -r $FPS \
        -c:a aac -b:a ${AKBPS}k -ar $RATE -ac $CH "$WORK/ffmpeg.mp4"
}

engine_total=0
ffmpeg_total=0
engine_best=
ffmpeg_best=
for ((i = 1; i <= RUNS; i++)); do
    t0=$(now); engine_run; t1=$(now)
    e=$(awk "BEGIN{print $t1 - $t0}")
    t0=$(now); ffmpeg_run; t1=$(now)
    f=$(awk "BEGIN{print $t1 - $t0}")
    printf "run %d: engine %.2f s, ffmpeg %.2f s\n" "$i" "$e" "$f"
    engine_total=$(awk "BEGIN{print $engine_total + $e}")
    ffmpeg_total=$(awk "BEGIN{print $ffmpeg_total + $f}")
    engine_best=$(awk -v b="$engine_best" -v x="$e" 'BEGIN { print (b == "" || x + 0 < b + 0) ? x : b }')
    ffmpeg_best=$(awk -v b="$ffmpeg_best" -v x="$f" 'BEGIN { print (b == "" || x + 0 < b + 0) ? x : b }')
done

# The best runs are the least disturbed by other load on the machine.
awk -v e="$engine_total" -v f="$ffmpeg_total" -v n="$RUNS" -v eb="$engine_best" -v fb="$ffmpeg_best" \
    'BEGIN { printf "mean: engine %.2f s, ffmpeg %.2f s\nbest: engine %.2f s, ffmpeg %.2f s\n", e / n, f / n, eb, fb
             printf "ratio engine/ffmpeg: %.3f (means), %.3f (best runs)\n", e / f, eb / fb }'
echo "output size: engine $(stat -c %s "$WORK/engine.mp4") bytes, ffmpeg $(stat -c %s "$WORK/ffmpeg.mp4") bytes"
