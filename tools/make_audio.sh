#!/usr/bin/env bash
# Builds the synthesiser and rewrites the generated sounds and music under content/Audio:
# effects as WAV in Audio/SFX, music loops as OGG in Audio/Music (encoded with oggenc from
# vorbis-tools, installed here when missing; without it the loops are written as WAV).
# Usage: tools/make_audio.sh   (build folder: $ORVANTA_AUDIO_BUILD or build-audio-tool)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ORVANTA_AUDIO_BUILD:-$root/build-audio-tool}"
music="$root/content/Audio/Music"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
cmake --build "$build" --target gen_audio

if ! command -v oggenc >/dev/null 2>&1 && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null 2>&1; then
  apt-get install -y --no-install-recommends vorbis-tools >/dev/null || true
fi

if ! command -v oggenc >/dev/null 2>&1; then
  echo "make_audio: oggenc not found; writing the music as WAV" >&2
  "$build/tools/synth/gen_audio" "$root/content"
  exit 0
fi

wavs="$(mktemp -d)"
trap 'rm -rf "$wavs"' EXIT
"$build/tools/synth/gen_audio" "$root/content" --music-wav "$wavs"
mkdir -p "$music"
for wav in "$wavs"/*.wav; do
  name="$(basename "${wav%.wav}")"
  # A fixed stream serial keeps the files byte-identical from run to run.
  oggenc --quiet --serial 1 --quality 4 --output "$music/$name.ogg" "$wav"
  rm -f "$music/$name.wav"  # a WAV of the same name would be loaded instead
done
