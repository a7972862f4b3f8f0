#!/usr/bin/env python3
"""Films the game in a real window, played with real mouse clicks and keys (xdotool), as a new
player would meet it: the start panel fading in, the first-run hint, a refused tap, points
popping up, a warp with its banner (paused with the pause button, resumed with Escape), the end
of the run, the start panel again, the skins panel and the settings panel (its music slider
dragged, closed with Escape). Every step is a numbered PNG sequence.

Run it on an X display (Xvfb) as large as the screen asked for:
  Xvfb :77 -screen 0 1600x3400x24 &
  DISPLAY=:77 tools/bot/film_window.py BINARY OUT_DIR WIDTH HEIGHT [SAFE_AREA] [--seed N]
                                       [--warp-only]
The console steers the frames (`frames N`) and takes the pictures; the clicks go through the
window system. Game state is read through the console to pick where to click.
"""
import argparse
import json
import os
import select
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from play_bot import slot_index  # noqa: E402

ap = argparse.ArgumentParser()
ap.add_argument("binary")
ap.add_argument("out")
ap.add_argument("width", type=int)
ap.add_argument("height", type=int)
ap.add_argument("safe", nargs="?", default="")
ap.add_argument("--seed", default="1")
ap.add_argument("--warp-only", action="store_true", help="stop after the warp and its banner")
opt = ap.parse_args()
binary, out, W, H, safe, seed = opt.binary, opt.out, opt.width, opt.height, opt.safe, opt.seed
WARP_ONLY = opt.warp_only
os.makedirs(out, exist_ok=True)
prefs = os.path.join(out, "prefs.db")
if os.path.exists(prefs): os.remove(prefs)
env = dict(os.environ); env.pop("SDL_VIDEODRIVER", None); env["SDL_AUDIODRIVER"] = "dummy"
args = [binary, "--console", "--screen", "%dx%d" % (W, H), "--prefs", prefs, "--seed", seed]
if safe: args += ["--safe-area", safe]
p = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1, env=env)
ANSWER_TIMEOUT = 120  # seconds a console answer may take (a few hundred frames of a window)
def give_up(why):
    print("film_window: " + why, file=sys.stderr)
    p.kill(); p.wait()
    sys.exit(3)
def send(line):
    try:
        p.stdin.write(line + "\n"); p.stdin.flush()
    except BrokenPipeError:
        give_up("the game has ended (at '%s')" % line)
    ready, _, _ = select.select([p.stdout], [], [], ANSWER_TIMEOUT)
    answer = p.stdout.readline() if ready else ""
    if not answer:
        give_up("no answer to '%s' within %d s" % (line, ANSWER_TIMEOUT) if not ready else
                "the game has ended (at '%s')" % line)
    return json.loads(answer)
def xdo(*args, timeout=10):
    """One xdotool call with a time limit; None (and a note) when it did not finish."""
    try:
        return subprocess.run(["xdotool"] + [str(a) for a in args], capture_output=True, text=True,
                              timeout=timeout)
    except subprocess.TimeoutExpired:
        log.append("xdotool %s took over %d s" % (args[0], timeout))
        return None
log = []
def val(path, field):
    a = send("get %s %s" % (path, field)); return a.get("value") if a.get("ok") else None
send("frames 2")
wid = None
for _ in range(100):  # the window, polled: `search --sync` would wait forever for a lost one
    found = xdo("search", "--pid", p.pid, timeout=5)
    if found and found.stdout.split():
        wid = found.stdout.split()[-1]; break
    time.sleep(0.1)
if wid is None: give_up("no window of the game appeared within 10 s")
geo = xdo("getwindowgeometry", "--shell", wid)
g = dict(l.split("=") for l in (geo.stdout if geo else "").split() if "=" in l)
if "X" not in g: give_up("the window's geometry could not be read")
X0, Y0 = int(g["X"]), int(g["Y"])
def pointer_at(tx, ty):
    r = xdo("getmouselocation", "--shell", timeout=5)
    loc = dict(l.split("=") for l in (r.stdout if r else "").split() if "=" in l)
    return loc.get("X") == str(tx) and loc.get("Y") == str(ty)
def click_px(x, y):  # engine pixels, origin bottom-left
    tx, ty = int(X0 + x), int(Y0 + H - y)
    xdo("mousemove", tx, ty)
    for _ in range(50):  # at most a second for the pointer to arrive (it may already be there)
        if pointer_at(tx, ty): break
        time.sleep(0.02)
    else:
        log.append("pointer not at %d,%d after 1 s; clicked anyway" % (tx, ty))
    xdo("click", 1)
    time.sleep(0.15)  # the window system delivers the click in its own time
    send("frames 2")
def click_ui(path):
    o = send("get " + path)["object"]["transform"]["worldPosition"]; click_px(o[0], o[1])
ortho = None
def click_world(path):
    o = send("get " + path)["object"]["transform"]["worldPosition"]
    k = H / (2 * ortho)
    click_px(W / 2 + o[0] * k, H / 2 + o[1] * k)
shots = []
def shot(name):
    send("screenshot %s/%s.png" % (out, name)); shots.append(name)
def film(name, n, step):
    for k in range(n):
        shot("%s_%02d" % (name, k)); send("frames %d" % step)

# 1. first launch: the start panel fading in, then play and the hint
if WARP_ONLY: send("set-pref HintDone int 1")
film("launch", 4, 3)
click_ui("/Canvas/StartPanel/SafeArea/PlayButton")
cam = send('get "/Main Camera" Camera')
ortho = cam["component"]["orthographicSize"] if "component" in cam else 6.35
film("hint", 8, 6)
circles = send("find Circle")["paths"]
def piece_info():
    piece = val("/Board/MainCircle", "MainCircle.tempSlice")
    obj = send("get " + piece).get("object") if piece else None
    if not obj or obj["children"] is None: return None
    return slot_index(obj["transform"]["worldRotation"]), len(obj["children"])
refused = warped = paused_banner = False
moves = 0
while moves < 300 and not val("/Managers/GameManager", "GameManager.gameIsOver"):
    info = piece_info()
    if info is None: send("frames 5"); continue
    s, n = info
    best, bf, refuse = None, -1, None
    for c in circles:
        free = val(c, "Circle.isEmpty")
        if free and all(free[(s + j) % 6] for j in range(n)):
            if 6 - sum(free) > bf: best, bf = c, 6 - sum(free)
        elif free and sum(free) < 6: refuse = c
    if not refused and refuse and moves >= 4:
        click_world(refuse); film("refused", 6, 3); refused = True
    if best is None: send("frames 5"); continue
    click_world(best)
    if moves == 2: film("score", 6, 4)
    for k in range(8):
        send("frames 4")
        if val("/Managers/GameManager", "GameManager.gameIsOver"): break
    moves += 1
    # a warp starts 0.55 s after the score reaches the next planet
    wp = send("get /AreaTheme Journey.pending")
    if wp.get("value") and not warped:
        warped = True
        film("warp", 14, 6)
        film("banner", 4, 8)
        # the pause button during the banner (real click), then resume with Escape
        click_ui("/Canvas/PlayDisplay/SafeArea/PauseButton")
        film("banner_paused", 3, 6)
        xdo("windowfocus", wid)
        xdo("key", "Escape"); time.sleep(0.2); send("frames 2")
        esc = send("get /Canvas/PausedPanel")["object"]["active"]
        log.append("escape resumed" if not esc else "escape not delivered; resumed by click")
        if esc: click_ui("/Canvas/PausedPanel/SafeArea/ResumeButton")
        film("banner_resumed", 4, 8)
        if WARP_ONLY:
            print(json.dumps({"log": log, "warped": True, "seed": seed})); send("quit"); sys.exit(0)
if WARP_ONLY:
    print(json.dumps({"warped": False, "seed": seed})); send("quit"); sys.exit(0)
film("end", 14, 6)
click_ui("/Canvas/EndPanel/SafeArea/HomeButton")
send("frames 3")
film("home", 3, 4)
# the interstitial a return home brings: filmed as it fades in, closed with a click once it may be
if send("ads")["screen"]["card"] != "none":
    film("interstitial", 4, 3)
    for _ in range(120):
        if send("ads")["screen"]["cardCanClose"]: break
        send("frames 10")
    click_ui("/AdManager/TestAds/Card/SafeArea/CloseButton")
    send("frames 20")
    log.append("interstitial closed" if send("ads")["screen"]["card"] == "none" else "interstitial still open")
click_ui("/Canvas/StartPanel/SafeArea/SkinsButton")
film("skins", 5, 3)
click_ui("/Canvas/SkinsPanel/SafeArea/Skin2")
film("skins_after", 3, 20)
click_ui("/Canvas/SkinsPanel/SafeArea/BackButton")
film("back", 3, 3)
click_ui("/Canvas/StartPanel/SafeArea/SettingsButton")
film("settings", 5, 3)
# a real drag of the music slider to its middle, then Escape closes the panel
track = send("get /Canvas/SettingsPanel/SafeArea/Settings/Music/Slider/Track")["object"]["transform"]["worldPosition"]
knob = send("get /Canvas/SettingsPanel/SafeArea/Settings/Music/Slider/Knob")["object"]["transform"]["worldPosition"]
sx, sy = int(X0 + knob[0]), int(Y0 + H - knob[1])
xdo("mousemove", sx, sy); xdo("mousedown", 1)
for k in range(1, 9):
    xdo("mousemove", int(sx + (X0 + track[0] - sx) * k / 8), sy); time.sleep(0.03); send("frames 1")
xdo("mouseup", 1); time.sleep(0.15); send("frames 2")
log.append("music volume after the drag: %s" % send("prefs")["prefs"].get("MusicVolume"))
film("settings_dragged", 2, 3)
xdo("windowfocus", wid); xdo("key", "Escape"); time.sleep(0.2); send("frames 2")
film("settings_closed", 3, 3)
print(json.dumps({"log": log, "moves": moves, "score": val("/Managers/ScoreManager", "ScoreManager.score"), "warped": warped,
                  "refused": refused, "shots": len(shots), "tokens": send("prefs")["prefs"].get("Token")}))
send("quit")
try:
    p.wait(timeout=20)
except subprocess.TimeoutExpired:
    give_up("the game did not quit within 20 s")
