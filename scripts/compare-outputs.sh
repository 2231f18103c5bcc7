#!/usr/bin/env bash
# Every output the analyzer writes for the bundled examples, made by two builds and compared
# byte for byte: every approximation, graph and axis in text, --json, --csv and --plot, the
# dispersion and slope plots with the limits of several categories and of a customer's file
# drawn, the batch summary and its CSV, the HTML report (dated by SOURCE_DATE_EPOCH so that
# two runs can be compared) with each of those limits, and a route's report and graph with
# its budgets. A change to how numbers are written must leave all of them alone.
#
#   scripts/compare-outputs.sh OLD_DAR4410 NEW_DAR4410     compare two programs
#   scripts/compare-outputs.sh DAR4410 DIR                 write one program's outputs into DIR
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
examples="$here/examples"
export SOURCE_DATE_EPOCH=1700000000

# write_all DAR DIR: every output into DIR, one file per run and output, the exit status beside it.
write_all() {
    local dar=$1 out=$2 name
    local customer="$here/limits/examples/customer-limits.json"
    mkdir -p "$out"
    run() { # run TAG ARGS...: stdout, stderr and the status of one run
        local tag=$1
        shift
        (cd "$examples" && "$dar" "$@" >"$out/$tag.out" 2>"$out/$tag.err")
        echo $? >"$out/$tag.status"
    }
    for f in "$examples"/*.json; do
        name=$(basename "$f" .json)
        run "$name.sa" sa "$name.json"
        run "$name.sa.json" sa "$name.json" --json
        run "$name.sa.files" sa "$name.json" --csv "$out/$name.sa.csv" --plot "$out/$name.sa.svg" \
            --summary-csv "$out/$name.sa.summary.csv"
        for aprox in sellmeier3 quadratic sellmeier5; do
            for graph in delay dispersion slope; do
                for axis in wavelength frequency; do
                    local t="$name.$aprox.$graph.$axis"
                    run "$t" cd "$name.json" --aprox $aprox --graph $graph --axis $axis --check g652d
                    run "$t.json" cd "$name.json" --aprox $aprox --graph $graph --axis $axis --json
                    run "$t.files" cd "$name.json" --aprox $aprox --graph $graph --axis $axis \
                        --csv "$out/$t.csv" --plot "$out/$t.svg" --summary-csv "$out/$t.summary.csv"
                    [ $graph = delay ] && continue
                    run "$t.checked" cd "$name.json" --aprox $aprox --graph $graph --axis $axis \
                        --check g652d,g655c,g655d,g654e --plot "$out/$t.checked.svg"
                    run "$t.customer" cd "$name.json" --aprox $aprox --graph $graph --axis $axis \
                        --limits "$customer" --plot "$out/$t.customer.svg"
                done
            done
        done
    done
    local all=("$examples"/*.json)
    all=("${all[@]##*/}")
    for aprox in sellmeier3 quadratic sellmeier5; do
        run "batch.$aprox" cd "${all[@]}" --aprox $aprox --check g652d --summary-csv "$out/batch.$aprox.csv"
        run "batch.$aprox.json" cd "${all[@]}" --aprox $aprox --json
        for axis in wavelength frequency; do
            run "report.$aprox.$axis" report "${all[@]}" --aprox $aprox --axis $axis --check g652d \
                -o "$out/report.$aprox.$axis.html"
            run "report.$aprox.$axis.auto" report "${all[@]}" --aprox $aprox --axis $axis \
                --check auto -o "$out/report.$aprox.$axis.auto.html"
            run "report.$aprox.$axis.customer" report "${all[@]}" --aprox $aprox --axis $axis \
                --limits "$customer" -o "$out/report.$aprox.$axis.customer.html"
        done
    done
    run "batch.sa" sa "${all[@]}" --summary-csv "$out/batch.sa.csv"
    run "batch.sa.at" sa "${all[@]}" --at 1310,1383.5,1550 --json
    run "batch.at" cd "${all[@]}" --at 1285.25,1310,1550,1625 --json
    run "route" route smf-25km.json smf-40km-1490-off.json --max-total c=1700,l=2200,1550=1000 \
        --plot "$out/route.svg" --csv "$out/route.csv"
    run "route.json" route smf-25km.json smf-40km-1490-off.json --json
    run "route.negative" route nzdsf-50km.json g654-80km.json --at 1310,1550 \
        --max-total c=2500,1310=900 --plot "$out/route.negative.svg"
}

if [ $# -ne 2 ]; then
    echo "usage: $0 OLD_DAR4410 NEW_DAR4410 | $0 DAR4410 DIR" >&2
    exit 2
fi
if [ -x "$2" ] && [ ! -d "$2" ]; then
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    # Both into one folder in turn, so that a path an output names is the same in both.
    write_all "$(realpath "$1")" "$work/out" && mv "$work/out" "$work/old"
    write_all "$(realpath "$2")" "$work/out" && mv "$work/out" "$work/new"
    if diff -r "$work/old" "$work/new" >/dev/null; then
        echo "identical: $(ls "$work/new" | wc -l) outputs"
    else
        diff -r "$work/old" "$work/new" | head -40
        exit 1
    fi
else
    write_all "$(realpath "$1")" "$(realpath -m "$2")"
fi
