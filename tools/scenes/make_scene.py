#!/usr/bin/env python3
"""Writes the game scene and the prefabs (content/Scenes, content/Prefabs) as JSON.

The board: a centre circle and six board circles on a hexagon around it, each circle's
neighbours being the circles beside it on the ring. Geometry in world units; the camera shows
10 units of height (orthographic size 5), and the board is 4.33 units wide, so it fits the
narrowest phones (9:19.5 shows 4.6 units across).
"""
import json
import math
import os
import sys

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "content")

CIRCLE_RING_RADIUS = 1.75   # centre of the board to the centre of a board circle
CIRCLE_RADIUS = 0.65        # matches the 260 px circle sprites at 200 px per unit
BOARD_Y = -0.35             # the board sits a little low, leaving room for the score and preview
PREVIEW_Y = 3.05            # preview spot, relative to the board

# Sorting orders of the world (higher on top).
ORDER = {"bg": -100, "halo": -2, "base": 0, "stroke": 1, "middle": 2, "pulse": 3, "piece": 5, "explosion": 20}


def obj(name, tag=None, position=None, rotation=None, scale=None, components=None, children=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        t["rotation"] = rotation
    if scale is not None:
        t["scale"] = scale
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def sprite(path, order, color=None):
    c = {"type": "SpriteRenderer", "sprite": "sprite:" + path, "sortingOrder": order}
    if color:
        c["color"] = color
    return c


def board_circle(index, angle_deg):
    a = math.radians(angle_deg)
    pos = [CIRCLE_RING_RADIUS * math.cos(a), CIRCLE_RING_RADIUS * math.sin(a), 0]
    prev_i = (index - 2) % 6 + 1
    next_i = index % 6 + 1
    return obj(
        "Circle%d" % index, tag="Circle", position=pos,
        components=[
            {"type": "Circle", "neighbours": ["#/Board/Circle%d" % prev_i, "#/Board/Circle%d" % next_i]},
            {"type": "Animation", "clip": "anim:Anim/CirclePop", "playAutomatically": False},
            {"type": "TapArea", "radius": CIRCLE_RADIUS},
        ],
        children=[
            obj("Base", components=[sprite("Board/CircleBase", ORDER["base"])]),
            obj("Stroke", components=[sprite("Board/CircleStroke", ORDER["stroke"], "#FFFFFF8C")]),
            obj("MiddleCircle", components=[sprite("Board/MiddleDisc", ORDER["middle"])], children=[
                obj("Pulse", scale=[1, 1, 1], components=[
                    sprite("Board/Pulse", ORDER["pulse"], "#FFFFFF00"),
                    {"type": "Animation", "clip": "anim:Anim/CirclePulse", "playAutomatically": False},
                ]),
            ]),
            obj("Halo", scale=[1.6, 1.6, 1], components=[sprite("FX/Glow", ORDER["halo"], "#6F8CFF1F")]),
        ])


def scene():
    # Board circles clockwise from the top; neighbours are the circles beside each on the ring.
    circles = [board_circle(i + 1, 90 - 60 * i) for i in range(6)]
    board = obj("Board", position=[0, BOARD_Y, 0], children=[
        obj("MainCircle", tag="MainCircle", components=[
            {"type": "MainCircle", "enabled": False,
             "slices": ["prefab:Pieces/Piece1", "prefab:Pieces/Piece2", "prefab:Pieces/Piece3"],
             "nextSpawnPos": "#/Board/NextPiece", "nextSliceColor": "#FFFFFFB3",
             "skin": "sprite:Board/Slice"},
        ], children=[
            obj("Base", components=[sprite("Board/CenterBase", ORDER["base"])]),
        ]),
        obj("NextPiece", position=[0, PREVIEW_Y, 0]),
    ] + circles)
    objects = [
        obj("Main Camera", tag="MainCamera", position=[0, 0, -10], components=[
            {"type": "Camera", "orthographicSize": 5, "backgroundColor": "#0B1026"},
        ]),
        obj("Bg", position=[0, 0, 10], scale=[1.06, 1.06, 1], components=[
            sprite("Backgrounds/classic", ORDER["bg"]),
        ]),
        board,
        obj("Managers", children=[
            obj("GameManager", components=[{"type": "GameManager"}]),
            obj("ScoreManager", components=[{"type": "ScoreManager"}]),
        ]),
    ]
    return {"objects": objects}


def piece(n):
    slices = [obj("Slice%d" % j, rotation=60 * j, components=[sprite("Board/Slice", ORDER["piece"])]) for j in range(n)]
    return {"objects": [obj("Piece%d" % n, components=[
        {"type": "Slice", "explosionParticle": "prefab:FX/Explosion"},
        {"type": "Animation", "clip": "anim:Anim/PieceAppear", "playAutomatically": False},
    ], children=slices)]}


def explosion():
    return {"objects": [obj("Explosion", components=[{
        "type": "ParticleEmitter", "sprite": "sprite:FX/Spark", "burstCount": 9, "lifetime": 0.55,
        "lifetimeRandom": 0.15, "speedMin": 1.2, "speedMax": 3.2, "sizeStart": 0.22, "sizeEnd": 0.04,
        "drag": 2.5, "sortingOrder": ORDER["explosion"]}])]}


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    write("Scenes/Game.json", scene())
    for n in (1, 2, 3):
        write("Prefabs/Pieces/Piece%d.json" % n, piece(n))
    write("Prefabs/FX/Explosion.json", explosion())
    return 0


if __name__ == "__main__":
    sys.exit(main())
