#!/bin/sh
# Renders spoken_lines.txt into WAV files, as spoken_questions_test.cpp renders them itself
# where it can run flite and sox:  render_spoken.sh LINES FOLDER
set -eu
lines=$1
out=$2
rm -rf "$out" && mkdir -p "$out"

key() {
    printf %s "$1" | tr -c 'A-Za-z0-9' '_'
}

say() { # voice, words, file
    flite -voice "$1" -t "$2" -o "$3" >/dev/null 2>&1
}

grep -v '^#' "$lines" | while read -r kind rest; do
    case $kind in
    say)
        voice=${rest%% *}
        words=${rest#* }
        say "$voice" "$words" "$out/$voice-$(key "$words").wav"
        ;;
    pause)
        seconds=${rest%% *}
        rest=${rest#* }
        first=${rest% | *}
        second=${rest#* | }
        ms=$(awk "BEGIN { printf \"%d\", $seconds * 1000 + 0.5 }")
        file="$out/pause-$(key "$first")-$ms-$(key "$second").wav"
        say awb "$first" "$out/a.wav"
        say awb "$second" "$out/b.wav"
        sox "$out/a.wav" "$out/a.t.wav" reverse silence 1 0.01 0.5% reverse pad 0 "$seconds"
        sox "$out/b.wav" "$out/b.t.wav" silence 1 0.01 0.5%
        sox "$out/a.t.wav" "$out/b.t.wav" "$file"
        rm -f "$out"/a.wav "$out"/b.wav "$out"/a.t.wav "$out"/b.t.wav
        ;;
    esac
done
touch "$out/rendered"
