#!/usr/bin/env bash
# bench.sh - installs what is needed (ImageMagick included), builds, and prints one table of the
# project's benchmarks:
#  - CopyTo8bpp and CopyTo4bpp of ImageMagick pictures (a plasma fractal with a fixed seed and a
#    screenshot-like picture of a few thousand colours, each at 256x256, 1024x1024, 1920x1080),
#    against ImageMagick's own "+dither -colors 256" and "+dither -colors 16" of the same files
#    (less ImageMagick's decode and encode of the file, timed in the same run) and against one
#    plain pass over the pixels;
#  - the pixel editor's rows of build/bin/PixelEditBenchmark.exe (repaints and the flood fill);
#  - the editor frame's handling of one Pen and one Eraser move (build/bin/EditorMoveBenchmark.exe)
#    with its console on a terminal, against the same move without a console.
# The programs' comment lines (behind "#") follow the table as notes.
# Every time is the best of several runs; ratio = project / reference. The benchmark programs run
# under Wine on the 24-bit display of the build tree (build/ or $BUILD_DIR).
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
export BUILD_DIR="${BUILD_DIR:-$root/build}"
export HOME="${HOME:-/root}"

QUOR_SETUP_BENCH=1 bash scripts/setup.sh || exit 1
bash scripts/build.sh >/dev/null || exit 1

convert=/usr/bin/convert
if [ ! -x "$convert" ]; then
    echo "bench: $convert (ImageMagick) is missing" >&2
    exit 1
fi
im_runs=5

source scripts/wine-env.sh --functions
prefix="$(quor_prefix_for 24 "$BUILD_DIR")"
started=0
quor_env_alive "$prefix" || started=1
work="$(mktemp -d "${TMPDIR:-/tmp}/quor-bench.XXXXXX")"
cleanup() {
    rm -rf "$work"
    [ "$started" = 1 ] && quor_env_stop "$prefix" >/dev/null 2>&1
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The pictures, as 24-bit BMP files.
make_plasma() { # width height file
    "$convert" -seed 1 -size "$1x$2" plasma:fractal -type TrueColor "BMP3:$3"
}
make_screenshot() { # width height file
    local w="$1" h="$2"
    "$convert" -size "${w}x${h}" xc:'#ECECEC' \
        -fill '#2B579A' -draw "rectangle 0,0 $((w - 1)),$((h / 20))" \
        -fill white -draw "rectangle $((w / 10)),$((h / 8)) $((w * 7 / 10)),$((h * 9 / 10))" \
        -fill '#D4D0C8' -draw "rectangle $((w * 3 / 4)),$((h / 8)) $((w - w / 40)),$((h * 9 / 10))" \
        \( -seed 2 -size "$((w / 2))x$((h / 2))" plasma:fractal -blur 0x1 -posterize 32 \) \
        -geometry "+$((w / 7))+$((h / 5))" -composite \
        \( -size "$((w / 5))x$((h / 3))" gradient:'#1E90FF-#FFA500' \) \
        -geometry "+$((w * 3 / 4 + w / 100))+$((h / 6))" -composite \
        -stroke '#C0392B' -strokewidth 1.5 -fill none \
        -draw "circle $((w / 3)),$((h * 3 / 4)) $((w / 3 + h / 10)),$((h * 3 / 4))" \
        -stroke '#27AE60' -draw "line $((w / 10)),$((h * 17 / 20)) $((w * 7 / 10)),$((h * 4 / 5))" \
        -type TrueColor "BMP3:$3"
}

names=()
files=()
for kind in plasma screenshot; do
    for size in 256x256 1024x1024 1920x1080; do
        file="$work/$kind-$size.bmp"
        "make_$kind" "${size%x*}" "${size#*x}" "$file" || { echo "bench: ImageMagick could not make $file" >&2; exit 1; }
        names+=("$kind $size")
        files+=("$file")
    done
done

now_ns() { date +%s%N; }

# ImageMagick: its reduction less its decode and encode of the same file, each the best of
# $im_runs runs (taken in turn, so that a busy moment of the machine falls on all three alike).
declare -A im256 im16
for i in "${!files[@]}"; do
    file="${files[$i]}"
    best_copy="" best256="" best16=""
    for ((run = 0; run < im_runs; run++)); do
        for what in copy 256 16; do
            t0=$(now_ns)
            case "$what" in
                copy) "$convert" "$file" "$work/out.bmp" ;;
                256) "$convert" "$file" +dither -colors 256 "$work/out.bmp" ;;
                16) "$convert" "$file" +dither -colors 16 "$work/out.bmp" ;;
            esac || { echo "bench: ImageMagick failed on $file" >&2; exit 1; }
            t=$(($(now_ns) - t0))
            case "$what" in
                copy) [ -z "$best_copy" ] || [ "$t" -lt "$best_copy" ] && best_copy=$t ;;
                256) [ -z "$best256" ] || [ "$t" -lt "$best256" ] && best256=$t ;;
                16) [ -z "$best16" ] || [ "$t" -lt "$best16" ] && best16=$t ;;
            esac
        done
    done
    name="${names[$i]}"
    im256[$name]=$(awk -v a="$best256" -v b="$best_copy" 'BEGIN { printf "%.3f", (a - b) / 1e6 }')
    im16[$name]=$(awk -v a="$best16" -v b="$best_copy" 'BEGIN { printf "%.3f", (a - b) / 1e6 }')
done

# The project's programs; their rows are case<TAB>project_ms<TAB>reference_name<TAB>reference_ms,
# their comment lines go to the notes.
notes="$work/notes"
: >"$notes"
run_program() { # exe [args...] -> rows on standard output
    local exe="$1" out="$work/program.out"
    shift
    if ! bash scripts/wine-test.sh 24 "$exe" "$@" >"$out" 2>"$work/program.err"; then
        echo "bench: $(basename "$exe") failed:" >&2
        cat "$out" "$work/program.err" >&2
        return 1
    fi
    rows_of "$exe" "$out"
}
# The same for a program run on a terminal (the pseudo-terminal of script, whose text is dropped):
# it writes its rows to the file named by its first argument.
run_program_on_terminal() { # exe -> rows on standard output
    local exe="$1" out="$work/program.out"
    : >"$out"
    if ! script -qec "$(printf '%q ' bash scripts/wine-test.sh 24 "$exe" "Z:${out//\//\\}")" /dev/null \
        >/dev/null 2>"$work/program.err"; then
        echo "bench: $(basename "$exe") failed:" >&2
        cat "$out" "$work/program.err" >&2
        return 1
    fi
    rows_of "$exe" "$out"
}
rows_of() { # exe file -> the file's rows on standard output, its comment lines to the notes
    awk -F '\t' -v prog="$(basename "$1")" -v notes="$notes" '
        { sub(/\r$/, "") }
        /^#/ { print >> notes; next }
        /^[[:space:]]*$/ { next }
        NF == 4 && $2 ~ /^[0-9.]+$/ && $4 ~ /^[0-9.]+$/ { print; next }
        { printf "bench: %s wrote a line that is no row: %s\n", prog, $0 > "/dev/stderr" }
    ' "$2"
}

rows="$work/rows"
: >"$rows"
args=()
for i in "${!files[@]}"; do
    args+=("${names[$i]}=Z:${files[$i]//\//\\}")
done
run_program "$BUILD_DIR/bin/ColorReductionBenchmark.exe" "${args[@]}" >"$work/reduction" || exit 1
while IFS=$'\t' read -r row_case ms ref ref_ms; do
    name="${row_case#* }"
    if [[ "$row_case" == CopyTo8bpp* ]]; then
        printf '%s\t%s\t%s\t%s\n' "$row_case" "$ms" "ImageMagick +dither -colors 256" "${im256[$name]}"
    else
        printf '%s\t%s\t%s\t%s\n' "$row_case" "$ms" "ImageMagick +dither -colors 16" "${im16[$name]}"
    fi
    printf '%s\t%s\t%s\t%s\n' "$row_case" "$ms" "$ref" "$ref_ms"
done <"$work/reduction" >>"$rows"

run_program "$BUILD_DIR/bin/PixelEditBenchmark.exe" >>"$rows" || exit 1
run_program_on_terminal "$BUILD_DIR/bin/EditorMoveBenchmark.exe" >>"$rows" || exit 1

echo
awk -F '\t' '
    BEGIN {
        printf "%-34s %12s  %-32s %12s %9s\n", "case", "project ms", "reference", "reference ms", "ratio"
    }
    {
        ratio = $4 > 0 ? sprintf("%9.3f", $2 / $4) : sprintf("%9s", "-")
        printf "%-34s %12.3f  %-32s %12.3f %s\n", $1, $2, $3, $4, ratio
        if ($1 ~ /^CopyTo/ && $3 == "one plain pass" && match($1, /[0-9]+x[0-9]+/)) {
            split(substr($1, RSTART, RLENGTH), wh, "x")
            perpixel[++n] = sprintf("%-34s %9.2f ns per pixel", $1, $2 * 1e6 / (wh[1] * wh[2]))
        }
    }
    END {
        if (n) {
            print ""
            for (i = 1; i <= n; i++)
                print perpixel[i]
        }
    }
' "$rows"
if [ -s "$notes" ]; then
    echo
    cat "$notes"
fi
