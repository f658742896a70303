#!/usr/bin/env bash
# Lints every QML file of the tree with qmllint; any warning fails. Needs a built tree (BUILD_DIR, default
# build): qmllint reads the build's description of the module "vantrel" and its resource lists, which place
# the test pages beside the shell's components as at run time.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${BUILD_DIR:-$root/build}"

qmllint="$(qtpaths6 --query QT_HOST_BINS)/qmllint"
if [ ! -x "$qmllint" ]; then
    echo "qmllint not found at $qmllint (package qt6-declarative-dev-tools)" >&2
    exit 1
fi

cmake --build "$build_dir" --target velomir_qmllint_types

# BrokenTestPage.qml uses a type that does not exist, for the test of a page that fails to load.
mapfile -t files < <(git -C "$root" ls-files '*.qml' | grep -v '/BrokenTestPage\.qml$' | sed "s|^|$root/|")
resources=()
while IFS= read -r qrc; do
    resources+=(--resource "$qrc")
done < <(find "$build_dir" -path '*/.rcc/*.qrc' -print | sort)

# Every category warns and fails, but one: unqualified access. The pages reach by design what they do not
# declare: the ids of the shell (rootWindow, commonTools, mainView), the id mouseArea of the delegate that
# uses a list row, and the context properties the view models publish (theme, the list models). qmllint also
# takes a file's own ids for unqualified inside its delegates.
"$qmllint" \
    --unqualified disable \
    --unused-imports warning \
    --multiline-strings warning \
    -I "$build_dir/qmllint" \
    -I "$root/qml" \
    "${resources[@]}" \
    "${files[@]}"
