#!/usr/bin/env bash
# Draws the product's libraries and what each links, as CMake's own graph of the targets reports
# it (test and benchmark targets left out), for this tree or for an earlier revision:
#
#   scripts/structure.sh [REVISION] [OUTPUT.png]
#
# Without REVISION the working tree is drawn. OUTPUT defaults to libraries.png in the current
# folder. Needs graphviz's dot (installed through scripts/deps.sh); an earlier revision may want a
# Qt module the tree no longer uses (Qt Charts, before the charts were drawn by the tool's own
# scales), installed the same way.
set -euo pipefail
cd "$(dirname "$0")/.."
revision=${1:-}
output=$(realpath -m "${2:-libraries.png}")
scripts/deps.sh graphviz >/dev/null
if [ -n "$revision" ]; then scripts/deps.sh qt6-charts-dev libqt6opengl6-dev >/dev/null; fi

work=$(mktemp -d)
cleanup() {
    if [ -n "$revision" ]; then git worktree remove --force "$work/source" >/dev/null 2>&1 || true; fi
    rm -rf "$work"
}
trap cleanup EXIT

source_dir=$(pwd)
if [ -n "$revision" ]; then
    git worktree add --detach "$work/source" "$revision" >/dev/null 2>&1
    source_dir="$work/source"
fi
mkdir -p "$work/build"
# Only the libraries of the product: no programs, no outside libraries.
cat > "$work/build/CMakeGraphVizOptions.cmake" <<'OPTIONS'
set(GRAPHVIZ_EXTERNAL_LIBS FALSE)
set(GRAPHVIZ_EXECUTABLES FALSE)
set(GRAPHVIZ_INTERFACE_LIBS FALSE)
set(GRAPHVIZ_GENERATE_PER_TARGET FALSE)
set(GRAPHVIZ_GENERATE_DEPENDERS FALSE)
set(GRAPHVIZ_IGNORE_TARGETS "^climate_(warnings|version|sim_core)$;^fuzz_")
OPTIONS
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCLIMATE_TESTS=OFF \
      --graphviz="$work/build/graph/targets.dot" >/dev/null
# Top to bottom, the window and the command line above what they build on.
title=$(git log -1 --format='%h %ad' --date=short ${revision:-HEAD})
[ -n "$revision" ] || title="$title (working tree)"
sed -e '/^subgraph clusterLegend {/,/^}/d' \
    -e "s|^digraph \"\([^\"]*\)\" {|digraph \"\\1\" {\n  label=\"Libraries at $title\"; labelloc=t; node [fontname=\"Helvetica\"];|" \
    "$work/build/graph/targets.dot" > "$work/graph.dot"
dot -Tpng -Gdpi=110 "$work/graph.dot" -o "$output"
printf '%s\n' "$output"
