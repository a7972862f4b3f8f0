#!/usr/bin/env bash
# Builds the synthesiser and rewrites the generated sounds and music of a content folder:
# effects as WAV in Audio/SFX, music loops as OGG in Audio/Music, encoded with oggenc
# (vorbis-tools, which scripts/setup.sh installs).
set -euo pipefail

usage() {
  cat <<'USAGE'
usage: tools/make_audio.sh [--out DIR] [--tool GEN_AUDIO]
Synthesises the sound effects (Audio/SFX/*.wav) and the music loops (Audio/Music/*.ogg) into a
content folder.
  --out DIR        content folder to write into (default: the repository's content/)
  --tool GEN_AUDIO use this gen_audio binary instead of building one
                   (build folder: $ORVANTA_AUDIO_BUILD, default build-audio-tool/)
Needs oggenc (Debian package vorbis-tools; scripts/setup.sh installs it).
USAGE
}

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
out="$root/content"
tool=""
while (($#)); do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --out) out="${2:?--out needs a folder}"; shift 2 ;;
    --tool) tool="${2:?--tool needs a binary}"; shift 2 ;;
    *) echo "make_audio: unknown argument '$1'" >&2; usage >&2; exit 2 ;;
  esac
done

if ! command -v oggenc >/dev/null 2>&1; then
  echo "make_audio: oggenc not found: run scripts/setup.sh (it installs vorbis-tools)" >&2
  exit 1
fi
if [[ -z $tool ]]; then
  build="${ORVANTA_AUDIO_BUILD:-$root/build-audio-tool}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DORVANTA_TESTS=OFF >/dev/null
  cmake --build "$build" --target gen_audio
  tool="$build/tools/synth/gen_audio"
fi

wavs="$(mktemp -d)"
trap 'rm -rf "$wavs"' EXIT
"$tool" "$out" --music-wav "$wavs"
music="$out/Audio/Music"
mkdir -p "$music"
for wav in "$wavs"/*.wav; do
  name="$(basename "${wav%.wav}")"
  # A fixed stream serial keeps the files byte-identical from run to run.
  oggenc --quiet --serial 1 --quality 4 --output "$music/$name.ogg" "$wav"
  rm -f "$music/$name.wav"  # a WAV of the same name would be loaded instead
done
