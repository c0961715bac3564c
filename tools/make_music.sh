#!/usr/bin/env bash
# Synthesises the background music loop, resources/sound/music_loop.ogg, from scratch with sox.
#
# The piece: 32 bars of 4/4 at 75 beats a minute (102.4 s) in D major. Soft detuned pads hold a
# slow chord progression, a low sine bass gives each bar its root, a quiet music-box figure
# walks the chord tones, and a gentle bell melody comes and goes:
#   bars  1-8   pads, bass and the figure (Dmaj7 Bm7 Gmaj7 A9sus4 F#m7 Em7 Gmaj9 A7sus4)
#   bars  9-16  the same chords with the bell melody
#   bars 17-24  a bridge (Gmaj7 F#m7 Em7 A7sus4 Bm9 F#m7 Gmaj7 A) with a second, higher melody
#   bars 25-32  the first chords again, the melody thinning out to a few notes, back to bar 1
#
# Seamless loop: every note is rendered where it starts, then the whole piece is laid out twice
# in a row and the reverb runs over both passes; the second pass is cut out. Its first bars
# therefore already carry the pad releases, bell tails and reverb of the end of the piece, so the
# last sample runs straight into the first as if the piece went on. Nothing is faded at the seam.
#
# Needs sox with the Ogg Vorbis writer, ffmpeg and jq (Debian: apt-get install -y sox
# libsox-fmt-all ffmpeg jq); ffmpeg measures the loudness the loop is brought to.
# Runs are repeatable: sox's random source is fixed (-R), dithering is off (-D), and every note is
# a plain oscillator with a fixed envelope, so the same tool versions give the same file.
#
# Usage: tools/make_music.sh [OUTPUT.ogg]   (default: resources/sound/music_loop.ogg)
# Ends by printing the length, peak and RMS level and file size, and two checks of the seam
# (the sample step across the join, and the high frequencies around it, each next to the same
# measure in the middle of the loop).
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/resources/sound/music_loop.ogg}"

for tool in sox soxi awk od ffmpeg jq; do
  command -v "$tool" >/dev/null || {
    echo "make_music: '$tool' is missing; install it with: apt-get install -y sox libsox-fmt-all ffmpeg jq" >&2
    exit 1
  }
done
sox -h 2>/dev/null | grep -q ' vorbis' || {
  echo "make_music: this sox cannot write Ogg Vorbis; install it with: apt-get install -y libsox-fmt-all" >&2
  exit 1
}

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$WORK/notes" "$WORK/bars" "$(dirname "$OUT")"

RATE=44100
BEAT=35280            # samples in one beat at 75 bpm
BAR=$((BEAT * 4))     # samples in one bar
BARS=32
LOOP=$((BAR * BARS))  # 4 515 840 samples, 102.4 s
SPAN=$((BAR * 3))     # each bar's notes are rendered into three bars so their tails fit
# Its integrated loudness, well under the effects.
TARGET_LUFS=$(jq -r '.music.music_loop' "$ROOT/resources/data/loudness.json")
QUALITY=5             # Vorbis quality (the soft tones need few bits; 5 keeps the pads clean)

# Mix levels of one note of each voice (the figure's level is set per section below).
PAD_VOL=0.09
BASS_VOL=0.1
MELODY_VOL=0.15

SOX=(sox -R -D -V1)
MONO=(-r "$RATE" -c 1 -e floating-point -b 32)
STEREO=(-r "$RATE" -c 2 -e floating-point -b 32)

# ---------------------------------------------------------------------------------------------
# The score. Pad voicings and bass notes are MIDI numbers; melody and figure notes are
# "BEAT:MIDI" (beats from the start of the bar, quarter-beat steps).

PAD=(
  "50 57 61 66" "50 57 59 66" "50 55 59 66" "50 57 59 64"
  "52 57 61 66" "50 55 59 64" "50 57 59 66" "50 55 57 64"
)
BASS=(38 35 43 45 42 40 43 45)
PAD_BRIDGE=(
  "50 55 59 66" "52 57 61 64" "50 55 59 62" "50 55 57 64"
  "50 54 57 61" "49 52 57 61" "50 54 59 62" "49 52 57 64"
)
BASS_BRIDGE=(43 42 40 45 47 42 43 45)

MELODY_B=(
  "0:69 1:73 1.5:76 2:78"
  "0.5:76 1:74 2:71"
  "0:74 1:71 1.5:69 2.5:71"
  "0:69 2:76 3:74"
  "0:78 1:76 1.5:73 2:69"
  "0:71 1:74 2:76"
  "0.5:78 1.5:76 2:74 3:71"
  "0:69 2:71 3:74"
)
MELODY_C=(
  "0:74 1:78 2:81 3.5:79"
  "0:78 1:76 2:73"
  "0:71 0.5:74 1.5:76 2.5:79"
  "0:78 2:76 3:74"
  "0:74 1:78 2:83"
  "0:81 1:78 1.5:76 2.5:73"
  "0:74 1:71 2:74 3:78"
  "0:76 2:73 3:69"
)
MELODY_D=("0:78 2:81" "1:78" "0:74 2:71" "0:76" "0:73 2:69" "0:71" "" "")

# The music-box figure: chord tones of the pad voicing, an octave up, on a lilting rhythm.
# figure PATTERN VOICING -> "BEAT:MIDI ..."; PATTERN is "BEAT:INDEX ..." into the voicing.
figure() {
  local pattern="$1" out="" step voicing
  read -ra voicing <<<"$2"
  for step in $pattern; do
    out+="${step%%:*}:$((voicing[${step##*:}] + 12)) "
  done
  echo "$out"
}
FIGURE_A="0:3 1.5:1 2:2 3:1"
FIGURE_B="0:2 2:3"
FIGURE_C="0.5:1 1.5:3 2.5:2 3.5:1"

# Assemble the 32 bars: pad voicing, bass, melody, figure, and their levels.
declare -a BAR_PAD BAR_BASS BAR_MELODY BAR_FIGURE BAR_FIGURE_VOL
for ((i = 0; i < BARS; i++)); do
  section=$((i / 8)) k=$((i % 8))
  if ((section == 2)); then
    BAR_PAD[i]="${PAD_BRIDGE[k]}" BAR_BASS[i]="${BASS_BRIDGE[k]}"
  else
    BAR_PAD[i]="${PAD[k]}" BAR_BASS[i]="${BASS[k]}"
  fi
  case $section in
    0) BAR_MELODY[i]="" BAR_FIGURE[i]="$(figure "$FIGURE_A" "${BAR_PAD[i]}")" BAR_FIGURE_VOL[i]=0.085 ;;
    1) BAR_MELODY[i]="${MELODY_B[k]}" BAR_FIGURE[i]="$(figure "$FIGURE_B" "${BAR_PAD[i]}")" BAR_FIGURE_VOL[i]=0.055 ;;
    2) BAR_MELODY[i]="${MELODY_C[k]}" BAR_FIGURE[i]="$(figure "$FIGURE_C" "${BAR_PAD[i]}")" BAR_FIGURE_VOL[i]=0.045 ;;
    3) BAR_MELODY[i]="${MELODY_D[k]}" BAR_FIGURE[i]="$(figure "$FIGURE_A" "${BAR_PAD[i]}")" BAR_FIGURE_VOL[i]=0.08 ;;
  esac
done

# ---------------------------------------------------------------------------------------------
# Instruments. Each note is rendered once per pitch into $WORK/notes at full level, mono.

hz() { awk -v m="$1" -v k="${2:-1}" 'BEGIN { printf "%.4f", k * 440 * 2 ^ ((m - 69) / 12) }'; }

# osc OUT SECONDS WAVE FREQ [EFFECT...] — one plain oscillator at full level.
osc() {
  local out="$1" dur="$2" wave="$3" freq="$4"
  shift 4
  "${SOX[@]}" "${MONO[@]}" -n "${MONO[@]}" "$out" synth "$dur" "$wave" "$freq" "$@"
}

# pad MIDI: two slightly detuned sines and a soft triangle, low-passed, with a slow swell (1.4 s)
# and a 3 s release that crosses into the next bar's chord. 5.8 s long.
pad() {
  local f="$WORK/notes/pad_$1.wav"
  [ -f "$f" ] && return
  osc "$WORK/p1.wav" 5.8 sine "$(hz "$1")"
  osc "$WORK/p2.wav" 5.8 sine "$(hz "$1" 1.0025)"
  osc "$WORK/p3.wav" 5.8 triangle "$(hz "$1" 0.9985)"
  "${SOX[@]}" -m -v 0.4 "$WORK/p1.wav" -v 0.4 "$WORK/p2.wav" -v 0.2 "$WORK/p3.wav" "${MONO[@]}" "$f" \
    lowpass 1100 tremolo 0.27 18 fade h 1.4 5.8 3.0 gain -n -1
}

# bell MIDI: a soft mallet tone, the fundamental with a quieter octave and twelfth that die away
# sooner; a 20 ms rounded attack so nothing clicks, then a long natural decay. 3.2 s long.
bell() {
  local f="$WORK/notes/bell_$1.wav"
  [ -f "$f" ] && return
  osc "$WORK/b1.wav" 3.2 sine "$(hz "$1")" fade q 0.02 3.2 3.18
  osc "$WORK/b2.wav" 1.6 sine "$(hz "$1" 2)" fade q 0.02 1.6 1.58
  osc "$WORK/b3.wav" 0.7 sine "$(hz "$1" 3)" fade q 0.02 0.7 0.68
  "${SOX[@]}" -m -v 0.78 "$WORK/b1.wav" -v 0.17 "$WORK/b2.wav" -v 0.05 "$WORK/b3.wav" "${MONO[@]}" "$f" \
    lowpass 3200 gain -n -1
}

# bass MIDI: a round sine with a little octave so small speakers still hint at it. 4.6 s long.
bass() {
  local f="$WORK/notes/bass_$1.wav"
  [ -f "$f" ] && return
  osc "$WORK/l1.wav" 4.6 sine "$(hz "$1")" fade h 0.25 4.6 3.4
  osc "$WORK/l2.wav" 4.6 sine "$(hz "$1" 2)" fade h 0.25 4.6 3.8
  "${SOX[@]}" -m -v 0.8 "$WORK/l1.wav" -v 0.2 "$WORK/l2.wav" "${MONO[@]}" "$f" gain -n -1
}

# place VOLUME LEFT RIGHT NOTEFILE BEAT -> mixer arguments for one note at BEAT in the bar,
# panned by the two channel gains.
place() {
  local offset delay=""
  offset=$(awk -v b="$5" -v n="$BEAT" 'BEGIN { printf "%d", b * n }')
  ((offset > 0)) && delay="pad ${offset}s"
  printf '%s\n' -v "$1" "|sox -V1 $4 -p remix 1v$2 1v$3 $delay"
}

# ---------------------------------------------------------------------------------------------
# Render each bar: all notes that start in it, into a stereo file three bars long.

for ((i = 0; i < BARS; i++)); do
  args=()
  # the four pad voices sit left, centre-right, centre-left and right
  pan_left=(0.85 0.55 0.75 0.45) pan_right=(0.45 0.75 0.55 0.85)
  j=0
  for m in ${BAR_PAD[i]}; do
    pad "$m"
    mapfile -t -O "${#args[@]}" args < <(place "$PAD_VOL" "${pan_left[j]}" "${pan_right[j]}" "$WORK/notes/pad_$m.wav" 0)
    j=$((j + 1))
  done
  bass "${BAR_BASS[i]}"
  mapfile -t -O "${#args[@]}" args < <(place "$BASS_VOL" 0.7 0.7 "$WORK/notes/bass_${BAR_BASS[i]}.wav" 0)
  for note in ${BAR_FIGURE[i]}; do
    bell "${note##*:}"
    mapfile -t -O "${#args[@]}" args < <(place "${BAR_FIGURE_VOL[i]}" 0.5 0.8 "$WORK/notes/bell_${note##*:}.wav" "${note%%:*}")
  done
  for note in ${BAR_MELODY[i]}; do
    bell "${note##*:}"
    mapfile -t -O "${#args[@]}" args < <(place "$MELODY_VOL" 0.78 0.62 "$WORK/notes/bell_${note##*:}.wav" "${note%%:*}")
  done
  "${SOX[@]}" -m "${args[@]}" "${STEREO[@]}" "$WORK/bars/$(printf '%02d' "$i").wav" pad 0 "${SPAN}s" trim 0 "${SPAN}s"
done

# ---------------------------------------------------------------------------------------------
# Lay the piece out twice. Bars i, i+3, i+6, ... never overlap (each is three bars long), so
# three interleaved chains of plain concatenations, offset by one bar each, hold every note.

sequence=()
for ((pass = 0; pass < 2; pass++)); do
  for ((i = 0; i < BARS; i++)); do sequence+=("$WORK/bars/$(printf '%02d' "$i").wav"); done
done
chains=()
for ((g = 0; g < 3; g++)); do
  files=()
  for ((i = g; i < ${#sequence[@]}; i += 3)); do files+=("${sequence[i]}"); done
  "${SOX[@]}" "${files[@]}" "${STEREO[@]}" "$WORK/chain_$g.wav" pad "$((g * BAR))s" 0
  chains+=(-v 1 "$WORK/chain_$g.wav")
done
"${SOX[@]}" -m "${chains[@]}" "${STEREO[@]}" "$WORK/dry.wav" trim 0 "$((2 * LOOP))s"

# Room and tone over both passes, then the second pass alone, brought to its integrated loudness
# (EBU R128, measured by ffmpeg) from data/loudness.json.
"${SOX[@]}" "$WORK/dry.wav" "${STEREO[@]}" "$WORK/wet.wav" \
  highpass 40 reverb 55 60 90 100 18 -3 lowpass 7000
"${SOX[@]}" "$WORK/wet.wav" "${STEREO[@]}" "$WORK/loop.wav" trim "${LOOP}s" "${LOOP}s" gain -n -10
measured=$(ffmpeg -hide_banner -nostats -nostdin -i "$WORK/loop.wav" -af ebur128 -f null - 2>&1 |
  awk '/Integrated loudness:/ { getline; print $2 }')
gain=$(awk -v t="$TARGET_LUFS" -v m="$measured" 'BEGIN { printf "%.2f", t - m }')
rm -f "$OUT"
"${SOX[@]}" "$WORK/loop.wav" -r "$RATE" -c 2 -C "$QUALITY" "$OUT" gain "$gain"

# ---------------------------------------------------------------------------------------------
# Report, measured on the decoded Ogg file.

"${SOX[@]}" "$OUT" -r "$RATE" -c 2 -e signed-integer -b 16 "$WORK/check.wav"
len=$(soxi -D "$OUT")
samples=$(soxi -s "$OUT")
peak=$(sox "$WORK/check.wav" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
rms=$(sox "$WORK/check.wav" -n stats 2>&1 | awk '/^RMS lev dB/ { print $4 }')
size=$(stat -c %s "$OUT")

# Seam, two ways. The largest sample-to-sample step across the join (last 10 ms, then first
# 10 ms) next to the largest in 20 ms from the middle of the loop; and the peak above 5 kHz in
# the 0.2 s around the join (a click would show there as a burst of highs) next to the same
# measure in the middle.
win=441
max_step() {
  od -An -v -t d2 -w4 "$1" | awk 'NR > 1 { d = $1 - l; if (d < 0) d = -d; e = $2 - r; if (e < 0) e = -e;
      if (d > m) m = d; if (e > m) m = e } { l = $1; r = $2 } END { print m + 0 }'
}
highs() {
  sox "$1" -n remix 1,2 highpass 5000 highpass 5000 trim 0.9 0.2 stats 2>&1 | awk '/^Pk lev dB/ { print $4 }'
}
sox "$WORK/check.wav" -t raw "$WORK/tail.raw" trim "$((samples - win))s"
sox "$WORK/check.wav" -t raw "$WORK/head.raw" trim 0 "${win}s"
cat "$WORK/tail.raw" "$WORK/head.raw" >"$WORK/seam.raw"
sox "$WORK/check.wav" -t raw "$WORK/mid.raw" trim "$((samples / 2 - win))s" "$((2 * win))s"
seam=$(max_step "$WORK/seam.raw")
inside=$(max_step "$WORK/mid.raw")
sox "$WORK/check.wav" "$WORK/tail.wav" trim "$((samples - RATE))s"
sox "$WORK/check.wav" "$WORK/head.wav" trim 0 "${RATE}s"
sox "$WORK/tail.wav" "$WORK/head.wav" "$WORK/seam.wav"
sox "$WORK/check.wav" "$WORK/mid.wav" trim "$((samples / 2 - RATE))s" "$((2 * RATE))s"
seam_highs=$(highs "$WORK/seam.wav")
mid_highs=$(highs "$WORK/mid.wav")

printf '%-16s %s\n' file "$OUT" length "$len s ($samples samples, stereo, $RATE Hz)" \
  peak "$peak dBFS" rms "$rms dBFS" loudness "$("$ROOT/tools/loudness.sh" "$OUT" | tail -1)" \
  size "$size bytes" \
  "seam step" "largest step across the join $seam, in the middle of the loop $inside (16-bit units)" \
  "seam highs" "peak above 5 kHz at the join $seam_highs dBFS, in the middle $mid_highs dBFS"
