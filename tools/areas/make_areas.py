#!/usr/bin/env python3
"""Writes the area records (content/Areas/<id>.json): the planets of the journey, in order.

Each record carries every field of an area with the editor's group headings and tooltips as
"meta". The journey runs classic → selene → ember → aqua → verdant → aurora → void: later planets
draw bigger pieces more often (harder to fit) and multiply the score more, and their journey
scores grow so that a good run spends a minute or two on each planet: each step asks for about
a hundred points before the multiplier (some fifty pieces placed).

The first planet deals only three-slice pieces: two that meet fill a circle, so nearly every new
player sees a circle burst in the first minute. (With mostly single slices, one first run in five
ended before any circle was full: a slot taken on all six circles refuses the next single.)

A new planet is one entry of AREAS here, plus its art (tools/sprites/areas.cpp) and, for music
of its own, a loop in tools/synth/music.cpp (see "Adding a planet" in README.md).
"""
import argparse
import json
import os
import sys

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "content"))

META = {
    "menu": "Orvanta/Area",
    "defaultFileName": "Area",
    "groups": [
        {"heading": "Identity", "fields": ["id", "order", "displayName", "description", "icon",
                                          "warpPlanet"]},
        {"heading": "Look", "fields": ["background", "backgroundTint", "cameraColor", "circleColor",
                                       "middleCircleColor", "strokeColor", "accentColor"]},
        {"heading": "Slices", "fields": ["useSkins", "sliceSprite", "explosionColor"]},
        {"heading": "Audio", "fields": ["music"]},
        {"heading": "Difficulty", "fields": ["sizeWeights", "scoreMultiplier", "requiredScore"]},
    ],
    "multiline": ["description"],
    "tooltips": {
        "sizeWeights": "Relative chance of the slices with 1, 2 and 3 pieces",
        "requiredScore": "Journey score of this area: a run travels here when its score reaches the "
                         "difference with the area where it started",
    },
}

# id, name, description, look (camera, circle, middle disc, stroke, accent), own slices?,
# explosion colour, size weights, multiplier, journey score, music clip (or None for the main
# theme). The art of each id (icon, warp planet, backdrop, slices) comes from make_art.sh.
AREAS = [
    ("classic", "Clásico",
     "El cielo de siempre: azul profundo, calma y ninguna prisa. Aquí empieza todo viaje.",
     ("#0B1026", "#FFFFFF", "#FFFFFF", "#FFFFFF8C", "#73C0FF"), False, "#73C0FF",
     [0, 0, 1], 1, 0, None),
    ("selene", "Selene",
     "Una luna pálida sembrada de cráteres. Las piezas grandes llegan más a menudo, pero cada punto "
     "vale el doble.",
     ("#0B0A19", "#FFFFFF", "#E8E4F6", "#D3CCF2A0", "#D3CCF2"), False, "#D3CCF2",
     [14, 4, 2], 2, 60, "Audio/Music/Selene"),
    ("ember", "Ascua",
     "Un mundo de lava bajo nubes rojas. El calor aprieta: llegan más piezas dobles y triples.",
     ("#100304", "#FFD6C8", "#FFB27A", "#FF8A2EA0", "#FF8A2E"), False, "#FFB04A",
     [12, 5, 3], 2, 330, "Audio/Music/Ember"),
    ("aqua", "Marea",
     "Océanos turquesa sin orillas. Todo fluye, y cada punto vale el triple.",
     ("#020D14", "#D2FFF8", "#9FF5EC", "#4FEADBA0", "#4FEADB"), False, "#4FEADB",
     [10, 6, 4], 3, 560, "Audio/Music/Aqua"),
    ("verdant", "Fronda",
     "Continentes verdes envueltos en bruma. Las piezas grandes ya son costumbre.",
     ("#030F09", "#E2FFD0", "#C6F08E", "#A2E85AA0", "#A2E85A"), False, "#B8F070",
     [9, 6, 5], 3, 850, "Audio/Music/Verdant"),
    ("aurora", "Aurora",
     "Cortinas de luz rosa y turquesa sobre un gigante de anillos. Cada punto vale cuatro.",
     ("#050312", "#FFD8F6", "#FFA8EC", "#FF7AE0A0", "#FF7AE0"), False, "#FF8AE6",
     [8, 6, 6], 4, 1200, "Audio/Music/Aurora"),
    ("void", "Vacío",
     "El borde del mapa: casi nada de luz y piezas enormes. Solo para quien llega lejos.",
     ("#030207", "#E6D8FF", "#C8A8FF", "#AE7BFFA0", "#AE7BFF"), False, "#C29BFF",
     [6, 7, 7], 5, 1650, "Audio/Music/Void"),
]


def record(order, area):
    (aid, name, description, look, own_slices, explosion, weights, multiplier, score, music) = area
    camera, circle, middle, stroke, accent = look
    r = {
        "type": "AreaData",
        "id": aid,
        "order": order,
        "displayName": name,
        "description": description,
        "icon": "sprite:Planets/" + aid,
        "warpPlanet": "sprite:Planets/Warp/" + aid,
        "background": "sprite:Backgrounds/" + aid,
        "backgroundTint": "#FFFFFF",
        "cameraColor": camera,
        "circleColor": circle,
        "middleCircleColor": middle,
        "strokeColor": stroke,
        "accentColor": accent,
        "useSkins": not own_slices,
        "sliceSprite": "sprite:Slices/" + aid,
        "explosionColor": explosion,
    }
    if music:
        r["music"] = "clip:" + music
    r["sizeWeights"] = weights
    r["scoreMultiplier"] = multiplier
    r["requiredScore"] = score
    r["meta"] = META
    return r


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes the planet records (Areas/<id>.json) into a content folder.")
    parser.add_argument("--out", default=CONTENT, metavar="DIR",
                        help="content folder to write into (default: the repository's content/)")
    args = parser.parse_args(argv)
    folder = os.path.join(args.out, "Areas")
    os.makedirs(folder, exist_ok=True)
    for order, area in enumerate(AREAS):
        with open(os.path.join(folder, area[0] + ".json"), "w", encoding="utf-8") as f:
            json.dump(record(order, area), f, indent=2, ensure_ascii=False)
            f.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main())
