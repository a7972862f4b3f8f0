#!/usr/bin/env python3
"""Writes the self-contained web folder from the wasm build, the page in web/ and content/.

    make_web_folder.py --wasm-dir DIR --out build/web [--cache DIR] [--content content]

The content goes in packs, one file of several content files end to end, described in
build.json: the first pack holds the start screen and the first planet; each other planet
(background, warp picture, music) has a pack of its own, fetched while the player plays.
Files are encoded for the web where that is smaller and looks or sounds the same: pictures are
recompressed losslessly (the same pixels), effects become Ogg Vorbis. Encoded files are kept in
the cache folder by the hash of their source, so a rebuild only encodes what changed.
The wasm, js and packs are named by their content's hash; the service worker gets the build's
version and the list of what it must cache for offline play.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
PAGE_FILES = ["index.html", "shell.js", "shell.css", "manifest.webmanifest"]
ICONS = ["icon-192.png", "icon-512.png"]


def tiny_png() -> bytes:
    """A 1 x 1 transparent PNG."""
    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))
    header = struct.pack(">IIBBBBB", 1, 1, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(b"\x00\x00\x00\x00\x00")) + chunk(b"IEND", b""))


TINY_PNG = tiny_png()


def sha(data: bytes) -> str:
    return hashlib.sha256(data).hexdigest()


def planet_files(content: Path):
    """{area id: (order, [content paths])} for every planet after the first."""
    planets = {}
    for record in sorted((content / "Areas").glob("*.json")):
        area = json.loads(record.read_text())
        if area.get("order", 0) == 0:
            continue
        refs = [area.get(k, "") for k in ("background", "warpPlanet", "music")]
        paths = []
        for ref in refs:
            if ":" not in ref:
                continue
            kind, base = ref.split(":", 1)
            folder = content / Path(base).parent
            stem = Path(base).name
            for f in sorted(folder.glob(stem + "*")):
                name = f.name
                # the picture, its larger drawings (stem@2x.png) and its meta file
                if name.split(".")[0].split("@")[0] == stem:
                    paths.append(f.relative_to(content).as_posix())
        planets[area["id"]] = (area["order"], paths)
    return planets


def larger_from(content: Path, rel: str) -> int:
    """The screen size from which a larger drawing (X@2x.png) is used; 0 for any other file."""
    name = Path(rel).name
    if "@" not in name or not name.endswith(".png"):
        return 0
    stem, suffix = name[: -len(".png")].split("@", 1)
    meta = content / Path(rel).parent / (stem + ".meta.json")
    if not meta.exists():
        return 0
    for entry in json.loads(meta.read_text()).get("larger", []):
        if entry.get("suffix") == "@" + suffix:
            return int(entry.get("fromScreen", 0)) or 1
    return 0


def encode(src: Path, rel: str, cache: Path):
    """(web path, bytes) of one content file, encoded for the web where that is smaller."""
    data = src.read_bytes()
    ext = src.suffix.lower()
    if ext not in (".png", ".wav"):
        return rel, data
    key = sha(data)[:24]
    out_ext = ".ogg" if ext == ".wav" else ".png"
    cached = cache / (key + out_ext)
    if not cached.exists():
        with tempfile.TemporaryDirectory() as tmp:
            tmp_out = Path(tmp) / ("out" + out_ext)
            if ext == ".png":
                # Lossless: the same pixels, better compressed (the generators write fast PNGs).
                cmd = ["optipng", "-quiet", "-o1", "-strip", "all", "-out", str(tmp_out), str(src)]
            else:
                # Effects: Vorbis at high quality; the game decodes short Ogg files whole at load,
                # as it does WAV files.
                cmd = ["oggenc", "--quiet", "-q", "6", "-o", str(tmp_out), str(src)]
            subprocess.run(cmd, check=True)
            cache.mkdir(parents=True, exist_ok=True)
            shutil.copyfile(tmp_out, cached)
    encoded = cached.read_bytes()
    if len(encoded) >= len(data):
        return rel, data
    if ext == ".wav":
        rel = rel[: -len(".wav")] + ".ogg"
    return rel, encoded


def write_pack(out_dir: Path, name: str, entries, first: bool):
    blob = bytearray()
    files = []
    for rel, data in entries:
        files.append({"path": rel, "offset": len(blob), "size": len(data)})
        blob += data
    digest = sha(bytes(blob))[:12]
    url = f"content/{name}.{digest}.pack"
    (out_dir / url).write_bytes(bytes(blob))
    return {"name": name, "url": url, "size": len(blob), "first": first, "files": files}


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--wasm-dir", required=True, help="folder with orvanta.js and orvanta.wasm")
    ap.add_argument("--out", required=True)
    ap.add_argument("--content", default=str(ROOT / "content"))
    ap.add_argument("--page", default=str(ROOT / "web"))
    ap.add_argument("--icons", default=str(ROOT / "web" / "icons"))
    ap.add_argument("--cache", default=str(ROOT / "build" / "web-cache" / "encoded"))
    ap.add_argument("--name", default="orvanta", help="base name of the js and wasm")
    ap.add_argument("--font", action="append", default=[
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"],
        help="a font file the game falls back to, put in the first pack at the same path")
    args = ap.parse_args()

    content, page, out = Path(args.content), Path(args.page), Path(args.out)
    cache = Path(args.cache)
    wasm_dir = Path(args.wasm_dir)
    for tool in ("optipng", "oggenc"):
        if not shutil.which(tool):
            sys.exit(f"make_web_folder: {tool} is missing (scripts/web.sh installs it)")
    if out.exists():
        shutil.rmtree(out)
    (out / "content").mkdir(parents=True)
    (out / "icons").mkdir()

    # The game: named by content so a new build never meets an old cached copy.
    built = {}
    for kind in ("js", "wasm"):
        data = (wasm_dir / f"{args.name}.{kind}").read_bytes()
        url = f"{args.name}.{sha(data)[:12]}.{kind}"
        (out / url).write_bytes(data)
        built[kind] = {"url": url, "size": len(data)}

    # Content packs.
    planets = planet_files(content)
    later = {p for _, (_, paths) in planets.items() for p in paths}
    all_files = sorted(
        p.relative_to(content).as_posix() for p in content.rglob("*") if p.is_file())
    jobs = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for rel in all_files:
            jobs[rel] = pool.submit(encode, content / rel, rel, cache)
        encoded = {rel: job.result() for rel, job in jobs.items()}
    # The first planet's warp picture is shown only on arriving there again: it comes last.
    first_warp = [r for r in all_files if r.startswith("Planets/Warp/") and r not in later]
    groups = [("first", [r for r in all_files if r not in later and r not in first_warp], True)]
    # The planet records name their pictures and music, and a record whose files are missing is
    # skipped when the records load: the first pack holds the small sidecars of the later files
    # and a stand-in for each file a record names (a 1 x 1 picture, an empty sound), which the
    # later pack overwrites when it arrives, before the journey gets there.
    stand_ins = []
    for rel in sorted(later | set(first_warp)):
        if rel.endswith(".meta.json"):
            groups[0][1].append(rel)
        elif not larger_from(content, rel):
            stand_ins.append(rel)
    for rel in stand_ins:
        web_rel = encoded[rel][0]
        encoded["stand-in:" + rel] = (web_rel, TINY_PNG if rel.endswith(".png") else b"")
        groups[0][1].append("stand-in:" + rel)
    # The fonts at the absolute paths the game's font library falls back to.
    for font in args.font:
        if Path(font).is_file():
            encoded[font] = (font, Path(font).read_bytes())
            groups[0][1].append(font)
    for area, (order, paths) in sorted(planets.items(), key=lambda kv: kv[1][0]):
        groups.append((area, [r for r in paths if not r.endswith(".meta.json")], False))
    groups.append(("first-warp", [r for r in first_warp if not r.endswith(".meta.json")], False))
    packs = []
    for name, paths, first in groups:
        # Larger drawings (X@2x.png) go in a pack of their own, fetched only by a screen whose
        # longer side asks for them.
        larger = [r for r in paths if larger_from(content, r)]
        packs.append(write_pack(out, name, [encoded[r] for r in paths if r not in larger], first))
        for size in sorted({larger_from(content, r) for r in larger}):
            pack = write_pack(out, f"{name}@{size}",
                              [encoded[r] for r in larger if larger_from(content, r) == size], first)
            pack["fromScreen"] = size
            packs.append(pack)

    # The page.
    for name in PAGE_FILES:
        shutil.copyfile(page / name, out / name)
    for name in ICONS:
        shutil.copyfile(Path(args.icons) / name, out / "icons" / name)

    build = {"wasm": built["wasm"], "js": built["js"], "packs": packs}
    page_bytes = b"".join((out / n).read_bytes() for n in PAGE_FILES)
    version = sha(json.dumps(build, sort_keys=True).encode() + page_bytes)[:16]
    build = {"version": version, **build}
    (out / "build.json").write_text(json.dumps(build, indent=1) + "\n")

    precache = ["./", "index.html", "shell.js", "shell.css", "manifest.webmanifest", "build.json"]
    precache += [f"icons/{n}" for n in ICONS]
    precache += [built["js"]["url"], built["wasm"]["url"]]
    precache += [p["url"] for p in packs if p["first"] and not p.get("fromScreen")]
    sw = (page / "sw.js").read_text()
    sw = sw.replace("__BUILD_VERSION__", version).replace("__PRECACHE__", json.dumps(precache))
    (out / "sw.js").write_text(sw)

    source_size = sum((content / r).stat().st_size for r in all_files)
    packed = sum(p["size"] for p in packs)
    print(f"web: {out} version {version}: wasm {built['wasm']['size']} B, js {built['js']['size']} B, "
          f"content {packed} B in {len(packs)} packs (from {source_size} B; first pack "
          f"{packs[0]['size']} B)")


if __name__ == "__main__":
    main()
