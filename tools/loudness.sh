#!/usr/bin/env bash
# Measures the loudness of sound clips (EBU R128, with ffmpeg's ebur128 filter) and checks the
# game's clips against their levels in resources/data/loudness.json.
#
# Needs ffmpeg and jq (Debian: apt-get install -y ffmpeg jq).
#
# Usage:
#   tools/loudness.sh [FILE...]      a table of every clip in resources/sound (or the FILEs):
#                                    length, momentary maximum, integrated loudness, true peak
#   tools/loudness.sh --check [DIR]  exits 1 naming every clip off its level and every broken
#                                    balance rule (see the notes in loudness.json); the clips
#                                    are read from DIR instead of resources/sound when given
#   tools/loudness.sh --measure FILE prints "MOMENTARY_MAX TRUE_PEAK" (used by make_sounds.sh)
#
# Why the momentary maximum for effects: most effects are shorter than the 400 ms gating block,
# so their integrated loudness is undefined (ffmpeg reports -70 LUFS). Followed by 0.4 s of
# silence, every clip has a 400 ms window that holds its loudest part; for a clip shorter than the
# window that window's energy is spread over 400 ms, which is how short events add up to the ear.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SOUNDS="$ROOT/resources/sound"
TARGETS="$ROOT/resources/data/loudness.json"
SOUND_SETTINGS="$ROOT/resources/data/sound.json"

for tool in ffmpeg jq awk; do
  command -v "$tool" >/dev/null || {
    echo "loudness: '$tool' is missing; install it with: apt-get install -y ffmpeg jq" >&2
    exit 1
  }
done

# momentary_and_peak FILE — "M_MAX TRUE_PEAK" in LUFS and dBTP.
momentary_and_peak() {
  ffmpeg -hide_banner -nostats -nostdin -i "$1" \
    -af "apad=pad_dur=0.4,ebur128=framelog=info:peak=true" -f null - 2>&1 |
    awk '
      / t: / {
        for (i = 1; i <= NF; i++) if ($i ~ /^M:/) {
          v = $i; sub(/^M:/, "", v); if (v == "") v = $(i + 1)
          if (max == "" || v + 0 > max) max = v + 0
        }
      }
      /True peak:/ { getline; peak = $2 }
      END { if (max == "" || peak == "") exit 1; printf "%.1f %.1f\n", max, peak }'
}

# integrated FILE — integrated loudness in LUFS, or "-" when the clip is shorter than one block.
integrated() {
  ffmpeg -hide_banner -nostats -nostdin -i "$1" -af ebur128 -f null - 2>&1 |
    awk '/Integrated loudness:/ { getline; v = $2 } END { print (v == "" || v + 0 <= -70) ? "-" : v }'
}

length_of() {
  ffprobe -v error -show_entries format=duration -of default=nw=1:nk=1 "$1"
}

clip_file() {
  local name="$1"
  if [ -f "$SOUNDS/$name.wav" ]; then
    echo "$SOUNDS/$name.wav"
  else
    echo "$SOUNDS/$name.ogg"
  fi
}

table() {
  printf '%-20s %8s %14s %14s %10s\n' clip "length s" "M max LUFS" "integr. LUFS" "peak dBTP"
  local f m tp
  for f in "$@"; do
    read -r m tp < <(momentary_and_peak "$f")
    printf '%-20s %8.3f %14s %14s %10s\n' "$(basename "$f")" "$(length_of "$f")" "$m" \
      "$(integrated "$f")" "$tp"
  done
}

check() {
  local tolerance ceiling headroom failed=0 name target file m tp level
  tolerance=$(jq -r '.toleranceLU' "$TARGETS")
  ceiling=$(jq -r '.ceilingDBTP' "$TARGETS")
  headroom=$(jq -r '.musicHeadroomLU' "$TARGETS")
  declare -A momentary

  while read -r name target; do
    file=$(clip_file "$name")
    if [ ! -f "$file" ]; then
      echo "loudness: $name has a level in loudness.json but no clip in $SOUNDS" >&2
      failed=1
      continue
    fi
    read -r m tp < <(momentary_and_peak "$file")
    momentary[$name]=$m
    level=$m
    if jq -e --arg n "$name" '.music | has($n)' "$TARGETS" >/dev/null; then
      level=$(integrated "$file")
    fi
    if awk -v l="$level" -v t="$target" -v d="$tolerance" 'BEGIN { exit !(l == "-" || l - t > d || t - l > d) }'; then
      echo "loudness: $(basename "$file") measures $level LUFS, its level is $target (±$tolerance); regenerate it" >&2
      failed=1
    fi
    if awk -v p="$tp" -v c="$ceiling" 'BEGIN { exit !(p > c) }'; then
      echo "loudness: $(basename "$file") peaks at $tp dBTP, above the $ceiling dBTP ceiling" >&2
      failed=1
    fi
  done < <(jq -r '(.effects, .music) | to_entries[] | "\(.key) \(.value)"' "$TARGETS")

  # Every clear and failure plays on the same effects player, so their file levels compare as
  # they sound in the game.
  local quietest_clear="" loudest_failure="" clear failure
  for clear in $(jq -r '.clears[]' "$TARGETS"); do
    m=${momentary[$clear]:?"loudness: $clear is listed as a clear but has no level"}
    if [ -z "$quietest_clear" ] || awk -v a="$m" -v b="${momentary[$quietest_clear]}" 'BEGIN { exit !(a < b) }'; then
      quietest_clear=$clear
    fi
  done
  for failure in $(jq -r '.failures[]' "$TARGETS"); do
    m=${momentary[$failure]:?"loudness: $failure is listed as a failure but has no level"}
    if [ -z "$loudest_failure" ] || awk -v a="$m" -v b="${momentary[$loudest_failure]}" 'BEGIN { exit !(a > b) }'; then
      loudest_failure=$failure
    fi
  done
  if awk -v c="${momentary[$quietest_clear]}" -v f="${momentary[$loudest_failure]}" 'BEGIN { exit !(f > c) }'; then
    echo "loudness: the failure $loudest_failure (${momentary[$loudest_failure]} LUFS) is louder than the clear $quietest_clear (${momentary[$quietest_clear]} LUFS)" >&2
    failed=1
  fi

  # The music player's volume lowers the music in the game.
  local volume music_name music_in_game
  volume=$(jq -r '.players.background.volume' "$SOUND_SETTINGS")
  for music_name in $(jq -r '.music | keys[]' "$TARGETS"); do
    music_in_game=$(awk -v m="${momentary[$music_name]}" -v v="$volume" 'BEGIN { printf "%.1f", m + 20 * log(v) / log(10) }')
    if awk -v m="$music_in_game" -v c="${momentary[$quietest_clear]}" -v h="$headroom" 'BEGIN { exit !(m > c - h) }'; then
      echo "loudness: the music reaches $music_in_game LUFS in the game, less than $headroom LU under the clear $quietest_clear (${momentary[$quietest_clear]} LUFS)" >&2
      failed=1
    fi
  done

  if [ "$failed" -ne 0 ]; then
    exit 1
  fi
  echo "loudness: every clip is at its level; clears >= failures; the music sits under the effects"
}

case "${1:-}" in
  --check)
    [ $# -le 2 ] || { echo "usage: tools/loudness.sh --check [DIR]" >&2; exit 2; }
    SOUNDS="${2:-$SOUNDS}"
    check
    ;;
  --measure)
    [ $# -eq 2 ] || { echo "usage: tools/loudness.sh --measure FILE" >&2; exit 2; }
    momentary_and_peak "$2"
    ;;
  "") table "$ROOT"/resources/sound/*.wav "$ROOT"/resources/sound/*.ogg ;;
  -*) echo "usage: tools/loudness.sh [--check [DIR] | --measure FILE | FILE...]" >&2; exit 2 ;;
  *) table "$@" ;;
esac
