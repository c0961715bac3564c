#!/usr/bin/env bash
# Synthesises every sound effect of the game into resources/sound/ from scratch.
#
# Needs sox, espeak-ng, ffmpeg and jq (Debian: apt-get install -y sox espeak-ng ffmpeg jq); ffmpeg
# measures the loudness that the last stage sets from resources/data/loudness.json. The output is mono,
# 22050 Hz, 16-bit WAV. Runs are repeatable: sox's random source is fixed (-R), dithering is off
# (-D), and every noise grain is cut from one shared noise buffer at a fixed offset.
#
# Usage: tools/make_sounds.sh [OUTPUT_DIR]   (default: resources/sound in this repo)
# Ends with a table of each clip's length, loudness and true peak.
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
OUT="${1:-$ROOT/resources/sound}"
LEVELS="$ROOT/resources/data/loudness.json"

for tool in sox soxi espeak-ng ffmpeg jq; do
  command -v "$tool" >/dev/null || {
    echo "make_sounds: '$tool' is missing; install it with: apt-get install -y sox espeak-ng ffmpeg jq" >&2
    exit 1
  }
done

# Every clip the game loads; each run deletes and rebuilds exactly these.
CLIPS=(click choose spin placed placed_failed break_single break_1 break_2 break_3 break_4 break_5
  voice_1 voice_2 voice_3 lose highscore)

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT
mkdir -p "$OUT"
for name in "${CLIPS[@]}"; do rm -f "$OUT/$name.wav"; done

RATE=22050
# Intermediate files are 32-bit float so mixing and filtering keep their headroom; only the final
# step rounds to 16 bits.
SOX=(sox -R -D -V2)
TMP=(-r "$RATE" -c 1 -e floating-point -b 32)
FINAL=(-r "$RATE" -c 1 -e signed-integer -b 16)

# Six seconds of white noise; grains are trimmed from it at distinct offsets so no two grains are
# the same stretch of noise.
"${SOX[@]}" -n "${TMP[@]}" "$WORK/noise.wav" synth 6 whitenoise

# tone OUT DURATION WAVE FREQ [EFFECT...] — a raw oscillator; DURATION also sets the decay speed
# when the caller adds "fade l 0 DURATION DURATION" (about 100 dB over the whole length).
tone() {
  local out="$1" dur="$2" wave="$3" freq="$4"
  shift 4
  "${SOX[@]}" -n "${TMP[@]}" "$out" synth "$dur" "$wave" "$freq" "$@"
}

# ping OUT DURATION FREQ — a percussive sine: 2 ms attack, exponential-like decay over DURATION.
ping() {
  tone "$1" "$2" sine "$3" fade q 0.002 fade l 0 "$2" "$2"
}

# chime OUT FREQ DURATION DELAY — a glassy bell note: the fundamental plus two inharmonic partials
# that die away faster, started DELAY seconds into the clip.
chime() {
  local out="$1" f="$2" dur="$3" delay="$4"
  local f2 f3 d2 d3
  f2=$(awk -v f="$f" 'BEGIN { printf "%.2f", f * 2.76 }')
  f3=$(awk -v f="$f" 'BEGIN { printf "%.2f", f * 5.40 }')
  d2=$(awk -v d="$dur" 'BEGIN { printf "%.3f", d * 0.5 }')
  d3=$(awk -v d="$dur" 'BEGIN { printf "%.3f", d * 0.22 }')
  ping "$WORK/c1.wav" "$dur" "$f"
  local parts=(-v 0.67 "$WORK/c1.wav")
  # Partials above 10 kHz would fold back below the Nyquist limit as off-key tones; leave them out.
  if awk -v f="$f2" 'BEGIN { exit !(f < 10000) }'; then
    ping "$WORK/c2.wav" "$d2" "$f2"
    parts+=(-v 0.23 "$WORK/c2.wav")
  fi
  if awk -v f="$f3" 'BEGIN { exit !(f < 10000) }'; then
    ping "$WORK/c3.wav" "$d3" "$f3"
    parts+=(-v 0.1 "$WORK/c3.wav")
  fi
  if [ "${#parts[@]}" -eq 3 ]; then
    "${SOX[@]}" "$WORK/c1.wav" "${TMP[@]}" "$out" pad "$delay"
  else
    "${SOX[@]}" -m "${parts[@]}" "${TMP[@]}" "$out" pad "$delay"
  fi
}

# grain OUT OFFSET LENGTH LOW HIGH DELAY — a short burst of band-passed noise: one shard of glass.
grain() {
  local out="$1" offset="$2" len="$3" low="$4" high="$5" delay="$6"
  "${SOX[@]}" "$WORK/noise.wav" "${TMP[@]}" "$out" trim "$offset" "$len" \
    highpass "$low" lowpass "$high" fade q 0.001 fade l 0 "$len" "$len" pad "$delay"
}

# mix OUT IN... — sums the inputs, each scaled by 1/N so the sum cannot clip, then brings the
# peak back up to -1 dBFS.
mix() {
  local out="$1"
  shift
  if [ "$#" -eq 1 ]; then
    cp "$1" "$out"
    return
  fi
  "${SOX[@]}" -m "$@" "${TMP[@]}" "$out" gain -n -1
}

# finish IN NAME PEAK_DB FADE_OUT [EFFECT...] — optional effects, a 2 ms fade-in and a FADE_OUT
# seconds fade-out, peak normalised to PEAK_DB. The result waits in the work folder for the
# loudness stage at the end, which sets its final level.
finish() {
  local in="$1" name="$2" peak="$3" fade_out="$4"
  shift 4
  # Two passes: after effects such as reverb sox no longer knows the length, and fade needs it
  # to place the fade-out at the end.
  "${SOX[@]}" "$in" "${TMP[@]}" "$WORK/finish.wav" "$@"
  "${SOX[@]}" "$WORK/finish.wav" "${TMP[@]}" "$WORK/final_$name.wav" fade q 0.002 0 "$fade_out" gain -n "$peak"
}

# level NAME — brings the finished clip to its loudness level in data/loudness.json (momentary
# maximum, EBU R128, measured by tools/loudness.sh) and writes it as 16-bit into the output
# folder. Where the gain would lift the peak above -1.5 dBFS, a fast look-ahead limiter holds the
# peaks there; its 2 ms look-ahead is trimmed off again. The loudness after limiting is measured
# and the gain corrected, up to six passes.
level() {
  local name="$1" target gain peak m tp pass curve stage
  target=$(jq -r --arg n "$name" '.effects[$n] // empty' "$LEVELS")
  [ -n "$target" ] || { echo "make_sounds: $name has no level in $LEVELS" >&2; exit 1; }
  peak=$("${SOX[@]}" "$WORK/final_$name.wav" -n stats 2>&1 | awk '/^Pk lev dB/ { print $4 }')
  read -r m tp < <("$ROOT/tools/loudness.sh" --measure "$WORK/final_$name.wav")
  gain=$(awk -v t="$target" -v m="$m" 'BEGIN { printf "%.2f", t - m }')
  for pass in 1 2 3 4 5 6; do
    # The limiter's curve carries the gain itself: sox clips samples above full scale between
    # effects, so a gain effect in front of it would clip before the limiter could act.
    stage=(gain "$gain")
    if awk -v p="$peak" -v g="$gain" 'BEGIN { exit !(p + g > -1.5) }'; then
      curve=$(awk -v g="$gain" 'BEGIN { printf "3:-90,%.2f,%.2f,-1.5,0,-1.5", -90 + g, -1.5 - g }')
      stage=(compand 0.0002,0.01 "$curve" 0 -90 0.002 trim 0.002)
    fi
    "${SOX[@]}" "$WORK/final_$name.wav" "${FINAL[@]}" "$OUT/$name.wav" "${stage[@]}" 2>&1 | sed "s/^/[$name] /" >&2
    read -r m tp < <("$ROOT/tools/loudness.sh" --measure "$OUT/$name.wav")
    if awk -v t="$target" -v m="$m" 'BEGIN { exit !(t - m < 0.15 && m - t < 0.15) }'; then
      break
    fi
    gain=$(awk -v t="$target" -v m="$m" -v g="$gain" 'BEGIN { printf "%.2f", g + t - m }')
  done
}

# ---------------------------------------------------------------- UI ticks

# click: a crisp, short interface tick.
ping "$WORK/a.wav" 0.05 1900
grain "$WORK/b.wav" 0.10 0.006 2500 9000 0
mix "$WORK/click.wav" "$WORK/a.wav" "$WORK/b.wav"
finish "$WORK/click.wav" click -11 0.01

# choose: picking a piece up, and the debris hitting things; a tiny glassy tick, kept quiet.
ping "$WORK/a.wav" 0.06 2637
ping "$WORK/b.wav" 0.035 7277
mix "$WORK/choose.wav" "$WORK/a.wav" "$WORK/b.wav"
finish "$WORK/choose.wav" choose -14 0.01

# spin: the board reset waves and the score count; a dry, quick tick.
ping "$WORK/a.wav" 0.03 1568
grain "$WORK/b.wav" 0.20 0.004 3000 8000 0
mix "$WORK/spin.wav" "$WORK/a.wav" "$WORK/b.wav"
finish "$WORK/spin.wav" spin -15 0.01

# ---------------------------------------------------------------- placing

# placed: a soft clack with a low body under it.
tone "$WORK/a.wav" 0.14 sine 210:70 fade q 0.002 fade l 0 0.14 0.14
ping "$WORK/b.wav" 0.05 880
grain "$WORK/c.wav" 0.30 0.02 300 3200 0
mix "$WORK/placed.wav" "$WORK/a.wav" "$WORK/b.wav" "$WORK/c.wav"
finish "$WORK/placed.wav" placed -6 0.01 lowpass 4000

# placed_failed: a dull low double blip, "bup-bup", falling; sustained, so peaked lower.
tone "$WORK/a.wav" 0.09 triangle 196 fade h 0.005 0.09 0.05
tone "$WORK/b.wav" 0.15 triangle 147 fade h 0.005 0.15 0.1 pad 0.11
mix "$WORK/placed_failed.wav" "$WORK/a.wav" "$WORK/b.wav"
finish "$WORK/placed_failed.wav" placed_failed -10 0.01 lowpass 900

# ---------------------------------------------------------------- breaking lines

# Pentatonic steps upwards from C6; each break clip picks its notes from here.
SCALE=(1046.50 1174.66 1318.51 1567.98 1760.00 2093.00 2349.32 2637.02 3135.96 3520.00 4186.01)
# Chime notes (indices into SCALE) for 1..5 lines: more notes, climbing higher.
BREAK_NOTES=("" "2 4" "1 3 5" "2 4 5 7" "3 5 6 7 8" "3 5 7 8 9 10")

# shatter OUT GRAINS SPREAD SEED — GRAINS shards of glass scattered over SPREAD seconds.
shatter() {
  local out="$1" n="$2" spread="$3" seed="$4"
  local files=() i
  for ((i = 0; i < n; i++)); do
    # Fixed pseudo-random placement from the grain's index and the clip's seed.
    local params
    params=$(awk -v i="$i" -v n="$n" -v s="$seed" -v sp="$spread" 'BEGIN {
      h = (i * 7919 + s * 104729) % 1000 / 1000.0;
      low = 2200 + 3800 * h; high = low * 2.2; if (high > 10500) high = 10500;
      len = 0.02 + 0.05 * ((i * 37 + s * 11) % 10) / 10.0;
      delay = sp * i / n + 0.006 * h;
      off = 0.05 + (0.11 * i + 0.37 * s) % 5.8;
      printf "%.3f %.3f %.0f %.0f %.4f", off, len, low, high, delay }')
    read -r off len low high delay <<<"$params"
    grain "$WORK/g$i.wav" "$off" "$len" "$low" "$high" "$delay"
    files+=("$WORK/g$i.wav")
  done
  mix "$out" "${files[@]}"
}

# make_break LINES NAME — the clear of LINES lines at once: a shatter and a rising chime
# arpeggio that both grow with the number of lines; from two lines on, a short room tail adds body.
make_break() {
  local lines="$1" name="$2"
  local ring step i idx files
  ring=$(awk -v n="$lines" 'BEGIN { printf "%.2f", 0.7 + 0.18 * n }')
  step=$(awk -v n="$lines" 'BEGIN { printf "%.3f", 0.05 - 0.004 * n }')
  shatter "$WORK/sh.wav" $((3 + 2 * lines)) "$(awk -v n="$lines" 'BEGIN { print 0.05 + 0.03 * n }')" "$lines"
  files=("$WORK/sh.wav")
  i=0
  for idx in ${BREAK_NOTES[$lines]}; do
    chime "$WORK/n$i.wav" "${SCALE[$idx]}" "$ring" "$(awk -v i="$i" -v s="$step" 'BEGIN { print 0.012 + i * s }')"
    files+=("$WORK/n$i.wav")
    i=$((i + 1))
  done
  mix "$WORK/$name.wav" "${files[@]}"
  local length
  length=$(awk -v n="$lines" 'BEGIN { print 0.5 + 0.15 * n }')
  if ((lines >= 2)); then
    finish "$WORK/$name.wav" "$name" -3 0.2 highpass 300 trim 0 "$length" gain -4 \
      reverb 35 60 $((40 + 10 * lines)) 100 10 -3
  else
    finish "$WORK/$name.wav" "$name" -3 0.15 highpass 300 trim 0 "$length"
  fi
}

# break_single: one block shattering on its own, smaller than a line clear.
shatter "$WORK/sh.wav" 3 0.04 9
chime "$WORK/n0.wav" 2637.02 0.45 0.008
mix "$WORK/break_single.wav" "$WORK/sh.wav" "$WORK/n0.wav"
finish "$WORK/break_single.wav" break_single -5 0.08 highpass 400 trim 0 0.35

for n in 1 2 3 4 5; do make_break "$n" "break_$n"; done

# ---------------------------------------------------------------- jingles

# horn OUT FREQ FREQ_END LENGTH [EFFECT...] — a mellow horn-like tone built from five
# harmonics (additive, so nothing aliases), gliding from FREQ to FREQ_END. Harmonics above 9 kHz
# are left silent.
horn() {
  local out="$1" f="$2" f_end="$3" len="$4"
  shift 4
  local synth=() mixdown="" k level
  local levels=(0.46 0.25 0.15 0.08 0.05) # sums to less than 1: no clipping
  for k in 1 2 3 4 5; do
    level=${levels[$((k - 1))]}
    if awk -v f="$f" -v k="$k" 'BEGIN { exit !(f * k > 9000) }'; then level=0; fi
    synth+=(sine "$(awk -v a="$f" -v b="$f_end" -v k="$k" 'BEGIN { printf "%.2f:%.2f", a * k, b * k }')")
    mixdown+="${mixdown:+,}${k}v${level}"
  done
  "${SOX[@]}" -c 5 -r "$RATE" -n "${TMP[@]}" "$out" synth "$len" "${synth[@]}" remix "$mixdown" "$@"
}

# note OUT FREQ START LENGTH — one jingle note: a horn tone with a soft attack and release,
# started START seconds into the clip.
note() {
  local out="$1" f="$2" start="$3" len="$4"
  horn "$out" "$f" "$f" "$len" fade q 0.015 "$len" 0.08 pad "$start"
}

# lose: a slow falling line, G4 F#4 F4, then E4 sagging and wavering as it fades. Its notes are
# held, so its peak sits lower than the other jingles to match them in loudness.
note "$WORK/l1.wav" 392.00 0.00 0.30
note "$WORK/l2.wav" 369.99 0.30 0.30
note "$WORK/l3.wav" 349.23 0.60 0.30
horn "$WORK/l4.wav" 329.63 305 0.75 tremolo 5.5 45 fade q 0.02 0.75 0.4 pad 0.9
mix "$WORK/lose.wav" "$WORK/l1.wav" "$WORK/l2.wav" "$WORK/l3.wav" "$WORK/l4.wav"
finish "$WORK/lose.wav" lose -6 0.3 gain -4 reverb 25 50 45 100 0 -4

# highscore: a fast rising C major arpeggio that lands on a held chord, with sparkles above.
files=()
i=0
for f in 523.25 659.25 783.99 1046.50; do
  note "$WORK/h$i.wav" "$f" "$(awk -v i="$i" 'BEGIN { print i * 0.085 }')" 0.22
  files+=("$WORK/h$i.wav")
  i=$((i + 1))
done
for f in 523.25 659.25 783.99 1046.50; do
  note "$WORK/h$i.wav" "$f" 0.34 1.0
  files+=("$WORK/h$i.wav")
  i=$((i + 1))
done
j=0
for f in 2093.00 2637.02 3135.96 4186.01; do
  chime "$WORK/h$i.wav" "$f" 0.8 "$(awk -v j="$j" 'BEGIN { print 0.34 + j * 0.07 }')"
  files+=("$WORK/h$i.wav")
  i=$((i + 1))
  j=$((j + 1))
done
mix "$WORK/highscore.wav" "${files[@]}"
finish "$WORK/highscore.wav" highscore -3 0.35 pad 0 0.15 gain -4 reverb 30 50 55 100 5 -4

# ---------------------------------------------------------------- voices

# voice NAME WORDS PITCH — a bright synthetic voice exclaiming WORDS, trimmed, lifted and warmed
# with a light chorus and a small room.
voice() {
  local name="$1" words="$2" pitch="$3"
  espeak-ng -v en-us+f3 -s 150 -p "$pitch" -a 160 -w "$WORK/v_raw.wav" "$words"
  "${SOX[@]}" "$WORK/v_raw.wav" "${TMP[@]}" "$WORK/v.wav" \
    silence 1 0.005 0.5% reverse silence 1 0.005 0.5% reverse \
    highpass 180 gain -6 equalizer 3000 1.2q 4 treble 3 chorus 0.7 0.8 30 0.3 0.25 2 -t \
    pad 0.01 0.05 reverb 20 50 35 100 0 -6
  finish "$WORK/v.wav" "$name" -3 0.01
}

voice voice_1 "Great!" 80
voice voice_2 "Amazing!" 78
voice voice_3 "Awesome!" 82

# ---------------------------------------------------------------- loudness

for name in "${CLIPS[@]}"; do level "$name"; done

# ---------------------------------------------------------------- report

files=()
for name in "${CLIPS[@]}"; do files+=("$OUT/$name.wav"); done
"$ROOT/tools/loudness.sh" "${files[@]}"
