#!/usr/bin/env bash
# The menu entry and the metainfo pass their validators, and agree with each other and the version.
# Usage: validate_desktop_files.sh DESKTOP_ENTRY METAINFO VERSION
set -euo pipefail
desktop=$1 metainfo=$2 version=$3
fail() { echo "FAIL: $*" >&2; exit 1; }

# desktop-file-validate exits 0 on warnings; only its hints are acceptable (Game and Education are
# both main categories, which it mentions as a hint).
report=$(desktop-file-validate "$desktop" 2>&1) || fail "desktop-file-validate: $report"
if grep -v ': hint: ' <<<"$report" | grep -q .; then
    fail "desktop-file-validate: $report"
fi
grep -qx 'Categories=.*\bGame;.*' "$desktop" && grep -qx 'Categories=.*\bEducation;.*' "$desktop" \
    || fail "the menu entry is not in both Game and Education"

# --strict fails on warnings and infos as well as errors.
appstreamcli validate --no-net --strict "$metainfo" || fail "appstreamcli rejects $metainfo"

id=$(basename "$metainfo" .metainfo.xml)
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" \
    || fail "the metainfo does not launch $id.desktop"
[[ $(basename "$desktop") == "$id.desktop" ]] || fail "the menu entry is not named $id.desktop"
grep -qx "Icon=$id" "$desktop" || fail "the menu entry's icon is not $id"
grep -q "<release version=\"$version\"" "$metainfo" || fail "the metainfo has no release $version"
echo "desktop entry and metainfo: valid"
