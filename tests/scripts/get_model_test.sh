#!/usr/bin/env bash
# scripts/get-model on a stand-in archive: offline, bad checksum and a broken archive each
# give one line, a non-zero status and no trace in the models folder; a good archive is
# unpacked into place.
set -uo pipefail
script="$(cd "$(dirname "$0")/../.." && pwd)/scripts/get-model"
fixtures="$(cd "$(dirname "$0")" && pwd)/fixtures"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
good_sha=$(sha256sum "$fixtures/stand-in-model.zip" | cut -d' ' -f1)
failures=0

check() { # name expected-status url sha expected-message
    local name=$1 expected=$2 url=$3 sha=$4 message=$5 models="$work/$1" status lines
    TARNSIM_MODELS_DIR="$models" TARNSIM_MODEL_URL="$url" TARNSIM_MODEL_SHA256="$sha" \
        "$script" >"$work/$name.out" 2>"$work/$name.err"
    status=$?
    lines=$(cat "$work/$name.out" "$work/$name.err" | wc -l)
    if [ "$expected" = ok ]; then
        [ $status -eq 0 ] && [ -f "$models/vosk-model-small-en-us-0.15/README" ] &&
            [ -z "$(find "$models" -maxdepth 1 -name '.get-model.*')" ] || {
            echo "FAIL $name: status $status"; failures=$((failures + 1)); }
    else
        [ $status -ne 0 ] && [ "$lines" -eq 1 ] && grep -q "$message" "$work/$name.err" &&
            [ -z "$(ls -A "$models" 2>/dev/null)" ] || {
            echo "FAIL $name: status $status, output:"; cat "$work/$name.out" "$work/$name.err"
            ls -A "$models"; failures=$((failures + 1)); }
    fi
}

check offline fail "http://127.0.0.1:9/model.zip" "$good_sha" "cannot download"
check missing-file fail "file://$fixtures/no-such.zip" "$good_sha" "cannot download"
check bad-checksum fail "file://$fixtures/stand-in-model.zip" "$(printf '0%.0s' {1..64})" "bad checksum"
check not-a-zip fail "file://$fixtures/not-a-zip.zip" \
    "$(sha256sum "$fixtures/not-a-zip.zip" | cut -d' ' -f1)" "cannot unpack"
check good ok "file://$fixtures/stand-in-model.zip" "$good_sha" ""
exit $failures
