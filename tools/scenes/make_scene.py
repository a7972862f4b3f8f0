#!/usr/bin/env python3
"""Writes the game scene and the prefabs (content/Scenes, content/Prefabs) as JSON.

The scene holds the camera, the background, the board, the managers (game flow, score, skins,
music), the UI canvas with the play display, the start, skins, pause and end panels and the token
counter, and the ad manager at a root of its own with the canvas of the test ads.

The board: a centre circle and six board circles on a hexagon around it, each circle's
neighbours being the circles beside it on the ring. Geometry in world units; the camera shows
10 units of height (orthographic size 5), and the board is 4.33 units wide, so it fits the
narrowest phones (9:19.5 shows 4.6 units across).
"""
import argparse
import json
import math
import os
import sys

CONTENT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                        "content"))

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
            # The disc itself: the area look tints it with its circle colour.
            sprite("Board/CircleBase", ORDER["base"]),
        ],
        # Four fixed children ahead of the landed pieces.
        children=[
            obj("Stroke", components=[sprite("Board/CircleStroke", ORDER["stroke"], "#FFFFFF8C")]),
            obj("MiddleCircle", components=[sprite("Board/MiddleDisc", ORDER["middle"])], children=[
                obj("Pulse", scale=[1, 1, 1], components=[
                    sprite("Board/Pulse", ORDER["pulse"], "#FFFFFF00"),
                    {"type": "Animation", "clip": "anim:Anim/CirclePulse", "playAutomatically": False},
                ]),
            ]),
            obj("Halo", scale=[1.6, 1.6, 1], components=[sprite("FX/Glow", ORDER["halo"], "#6F8CFF1F")]),
            obj("Rim", scale=[0.62, 0.62, 1], components=[sprite("FX/Ring", ORDER["stroke"], "#FFFFFF1A")]),
        ])


# ---------------------------------------------------------------- UI
# The canvas is laid out at its reference resolution, 520 x 924 units (portrait); the scaler
# stretches it to the screen. Panels cover the whole canvas with their backdrop and keep their
# content inside a "SafeArea" child that follows the screen's safe area. Buttons are at least
# 64 units on each side (a thumb on a phone), labels at least 20 units high.
#
# One world unit is about 72.8 canvas units once the camera is fitted to the screen (half
# height 6.35 on a 9:16 screen), with the world origin at the canvas centre; the next-piece
# label sits beside the preview on that basis.

GM = "#/Managers/GameManager"
SKINS = "#/Managers/SkinManager"
ADS = "#/AdManager/TestAds"
SETTINGS = "#/Managers/GameManager"  # the SettingsPanel component sits beside the game manager

COL = {
    "backdrop": "#050818",
    "button": "#1E2A5A",      # secondary buttons, solid so the mute mark can cover the icon
    "primary": "#2F62E8",     # play, resume
    "revive": "#E0456B",
    "gold": "#FFD54A",
    "soft": "#FFFFFFB3",
    "card": "#141B3DEB",
    "error": "#FF6B6B",
    "reward": "#1F7A5C",      # the reward buttons: green like a prize
    "ad": "#0E1433",          # test ads: deep blue cards
}

TOP_ROW = 48  # centre of the top row of the play display, below the safe top

SKIN_PRICES = [0, 50, 100, 200, 400]
SKIN_EXPLOSIONS = ["#73C0FF", "#FF8A3D", "#5BE37D", "#FF5FA8", "#FFD54A"]


def ui(name, anchor_min=(0.5, 0.5), anchor_max=None, pos=(0, 0), size=(100, 100), pivot=None,
       components=None, children=None, active=None):
    rect = {"anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot is not None:
        rect["pivot"] = list(pivot)
    o = {"name": name}
    if active is not None:
        o["active"] = active
    o["rect"] = rect
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def stretch(name, inset=(0, 0), components=None, children=None, active=None):
    """Fills the parent, `inset` units in from each side."""
    return ui(name, (0, 0), (1, 1), (0, 0), (-2 * inset[0], -2 * inset[1]),
              components=components, children=children, active=active)


def image(sprite_path=None, color=None, sliced=False, aspect=False, tap=False):
    c = {"type": "Image", "raycastTarget": tap}
    if sprite_path:
        c["sprite"] = "sprite:" + sprite_path
    if color:
        c["color"] = color
    if sliced:
        c["imageType"] = "Sliced"  # nine-sliced by the sprite's border
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size, color="#FFFFFF", align="MiddleCenter", bold=False, outline=None, fit=None, wrap=True):
    c = {"type": "Text", "text": value, "fontSize": size, "alignment": align, "raycastTarget": False,
         "color": color}
    if not wrap:
        c["horizontalOverflow"] = "Overflow"
    if bold:
        c["bold"] = True
    if outline:
        c["outlineWidth"], c["outlineColor"] = outline
    if fit:
        c["bestFit"], c["bestFitMinSize"], c["bestFitMaxSize"] = True, fit[0], fit[1]
    return c


def button(call, target=GM):
    return {"type": "Button", "onClick": [{"target": target, "call": call}]}


def icon(path, size=52, pos=(0, 0), anchor=(0.5, 0.5)):
    return ui("Icon", anchor, pos=pos, size=(size, size), components=[image("UI/" + path, aspect=True)])


def icon_button(name, call, icon_path, pos, anchor=(0.5, 0.5), size=88, color=COL["button"], caption=None,
                children=None, target=GM):
    kids = [icon(icon_path, int(size * 0.6))]
    if caption:
        kids.append(ui("Caption", (0.5, 0), pos=(0, -22), size=(170, 34), components=[text(caption, 22, COL["soft"], bold=True)]))
    return ui(name, anchor, pos=pos, size=(size, size),
              components=[image("UI/Rounded", color, sliced=True, tap=True), button(call, target)],
              children=kids + (children or []))


def wide_button(name, call, label, icon_path, pos, size=(280, 96), color=COL["primary"], children=None, font=36):
    return ui(name, (0.5, 0.5), pos=pos, size=size,
              components=[image("UI/Rounded", color, sliced=True, tap=True), button(call)],
              children=[
                  icon(icon_path, 50, pos=(50, 0), anchor=(0, 0.5)),
                  ui("Label", (0, 0), (1, 1), pos=(30, 0), size=(-100, 0),
                     components=[text(label, font, bold=True, wrap=False)]),
              ] + (children or []))


def reward_button(path, pos, anchor=(0.5, 0.5), size=(250, 84), caption="Mira un vídeo"):
    """Pays tokens for a rewarded ad. Child 1 is the amount label the button fills in ("+5")."""
    return ui("RewardButton", anchor, pos=pos, size=size,
              components=[image("UI/Rounded", COL["reward"], sliced=True, tap=True),
                          {"type": "Button", "onClick": [{"target": path, "call": "RewardButton.ShowRewardVideo"}]},
                          {"type": "RewardButton", "rewardCount": 5}],
              children=[
                  ui("Icon", (0, 0.5), pos=(40, 0), size=(46, 46), components=[image("UI/Token", aspect=True)]),
                  ui("Amount", (0, 0), (1, 1), pos=(26, 11), size=(-92, -22),
                     components=[text("+5", 34, COL["gold"], "MiddleLeft", bold=True, wrap=False)]),
                  ui("Caption", (0, 0), (1, 0), pos=(26, 18), size=(-92, 26),
                     components=[text(caption, 20, COL["soft"], "MiddleLeft", wrap=False)]),
                  ui("Play", (1, 0.5), pos=(-30, 0), size=(30, 30), components=[image("UI/IconPlay", aspect=True)]),
              ])


def privacy_button():
    """The privacy-settings entry, a padlock in the top-left corner clear of the title; shown by
    the panel's PrivacyOptionsButton only while the consent module says it is required."""
    return ui("PrivacyButton", (0, 1), pos=(56, -TOP_ROW), size=(76, 76), active=False,
              components=[image("UI/Rounded", "#FFFFFF2E", sliced=True, tap=True),
                          {"type": "Button", "onClick": [{"target": "#/Canvas/StartPanel",
                                                          "call": "PrivacyOptionsButton.ShowPrivacyOptions"}]}],
              children=[icon("IconLock", 44)])


def panel(name, alpha, content, active=False, extra=None):
    """A full-screen backdrop that takes every tap, with its content in the safe area."""
    return stretch(name, components=[image(None, COL["backdrop"] + alpha, tap=True)] + (extra or []),
                   children=[stretch("SafeArea", components=[{"type": "SafeArea"}], children=content)],
                   active=active)


def start_panel():
    privacy = {"type": "PrivacyOptionsButton", "button": "#/Canvas/StartPanel/SafeArea/PrivacyButton"}
    return panel("StartPanel", "8C", [
        # The title's centre sits 92 units below the safe top, where the logo replaces it; the
        # area selector's button goes 168 below, between the title and the best score.
        ui("Title", (0.5, 1), pos=(0, -92), size=(320, 96),
           components=[text("ORVANTA", 64, bold=True, outline=(0.12, COL["primary"]), wrap=False)]),
        ui("HighScoreText", (0.5, 1), pos=(0, -238), size=(400, 50), components=[text("BEST 0", 34, COL["gold"], bold=True)]),
        wide_button("PlayButton", "GameManager.StartButton", "JUGAR", "IconPlay", pos=(0, -25), size=(260, 104)),
        # Clear of the test banner along the bottom of the safe area.
        icon_button("SkinsButton", "GameManager.SkinsButton", "IconSkins", pos=(-150, 178), anchor=(0.5, 0),
                    size=96, caption="ASPECTOS"),
        icon_button("SettingsButton", "SettingsPanel.Open", "IconSettings", pos=(150, 178), anchor=(0.5, 0),
                    size=96, caption="AJUSTES", target=SETTINGS),
        icon_button("SoundButton", "GameManager.AudioButton", "IconSound", pos=(0, 178), anchor=(0.5, 0),
                    size=96, caption="SONIDO", children=[
                        # Covers the speaker while sound is off.
                        stretch("MuteMark", components=[image("UI/Rounded", COL["button"], sliced=True)],
                                children=[icon("IconMute", 58)], active=False),
                    ]),
        reward_button("#/Canvas/StartPanel/SafeArea/RewardButton", pos=(0, -150)),
        privacy_button(),
    ], active=True, extra=[privacy])


def skin_price_row(price):
    """The coin and the price, centred together at the bottom of a card, with air between."""
    digits = len(str(price))
    text_w = 17 * digits + 6          # bold 28-unit digits are about 17 units wide
    total = 30 + 8 + text_w
    left = -total / 2
    return [
        ui("Token", (0.5, 0), pos=(left + 15, 24), size=(30, 30), components=[image("UI/Token", aspect=True)]),
        ui("Price", (0.5, 0), pos=(left + 38 + text_w / 2, 24), size=(text_w + 4, 36),
           components=[text(str(price), 28, COL["gold"], "MiddleCenter", bold=True, wrap=False)]),
    ]


def skin_preview(i):
    """The skin on a whole circle: six copies of the slice sprite turned 60° apart, centred."""
    return ui("Preview", (0.5, 1), pos=(0, -64), size=(100, 100), children=[
        dict(ui("Slice%d" % j, (0, 0), (1, 1), size=(0, 0), components=[image("Skins/Skin%d" % i, aspect=True)]),
             transform={"rotation": 60 * j})
        for j in range(6)
    ])


def skin_card(i, pos):
    return ui("Skin%d" % (i + 1), (0.5, 0.5), pos=pos, size=(140, 168),
              components=[image("UI/Rounded", COL["button"], sliced=True, tap=True),
                          {"type": "Button", "onClick": [{"target": SKINS, "call": "SkinManager.Skin%d" % (i + 1)},
                                                         {"target": SKINS, "call": "SkinCards.Refresh"}]}],
              children=[
                  # The selected skin's card wears a gold frame and a check.
                  stretch("Selected", inset=(-5, -5), components=[image("UI/Rounded", COL["gold"], sliced=True)],
                          children=[stretch("Inner", inset=(5, 5), components=[image("UI/Rounded", COL["button"], sliced=True)]),
                                    # Where a locked card shows its price.
                                    ui("InUse", (0.5, 0), pos=(0, 29), size=(124, 32),
                                       components=[text("EN USO", 22, COL["gold"], bold=True, wrap=False)])],
                          active=False),
                  skin_preview(i),
                  # Locked: the piece stays visible under a light veil, the price sits below it.
                  stretch("Lock", components=[image("UI/Rounded", "#0000004D", sliced=True)], children=[
                      ui("Icon", (1, 1), pos=(-22, -22), size=(30, 30), components=[image("UI/IconLock", aspect=True)]),
                  ] + skin_price_row(SKIN_PRICES[i])),
              ])


def skins_panel():
    cards = [skin_card(i, p) for i, p in enumerate([(-160, 110), (0, 110), (160, 110), (-80, -80), (80, -80)])]
    return panel("SkinsPanel", "E6", [
        icon_button("BackButton", "GameManager.SkinsBackButton", "IconBack", pos=(56, -TOP_ROW), anchor=(0, 1), size=76),
        ui("Title", (0.5, 1), pos=(0, -130), size=(400, 70), components=[text("ASPECTOS", 48, bold=True)]),
        ui("Subtitle", (0.5, 1), pos=(0, -182), size=(460, 40),
           components=[text("Viste tus piezas con tus fichas", 22, COL["soft"])]),
    ] + cards + [
        reward_button("#/Canvas/SkinsPanel/SafeArea/RewardButton", pos=(0, -300), caption="Fichas gratis"),
        ui("NotEnoughTokens", (0.5, 0.5), pos=(0, -215), size=(460, 50),
           components=[text("No tienes suficientes fichas", 28, COL["error"] + "00", bold=True),
                       {"type": "Animation", "clip": "anim:Anim/MessageFlash", "playAutomatically": False}]),
    ])


def paused_panel():
    return panel("PausedPanel", "CC", [
        ui("Title", (0.5, 0.5), pos=(0, 150), size=(400, 90), components=[text("PAUSA", 64, bold=True)]),
        wide_button("ResumeButton", "GameManager.ResumeButton", "SEGUIR", "IconPlay", pos=(0, 10)),
        wide_button("HomeButton", "GameManager.HomeButton", "INICIO", "IconHome", pos=(0, -110), color=COL["button"]),
        sound_switch(pos=(-75, -250)),
        icon_button("SettingsButton", "SettingsPanel.Open", "IconSettings", pos=(75, -250), size=88,
                    caption="AJUSTES", target=SETTINGS),
    ])


def sound_switch(pos):
    """The pause panel's sound switch: the same button and mute mark as the start panel's."""
    return icon_button("SoundButton", "GameManager.AudioButton", "IconSound", pos=pos, size=88, caption="SONIDO",
                       children=[stretch("MuteMark", components=[image("UI/Rounded", COL["button"], sliced=True)],
                                         children=[icon("IconMute", 54)], active=False)])


def end_panel():
    return panel("EndPanel", "D1", [
        ui("Title", (0.5, 0.5), pos=(0, 300), size=(460, 60), components=[text("FIN DE LA PARTIDA", 40, bold=True, fit=(24, 40))]),
        ui("ScoreCaption", (0.5, 0.5), pos=(0, 232), size=(300, 34), components=[text("PUNTOS", 22, COL["soft"], bold=True)]),
        ui("EndScoreText", (0.5, 0.5), pos=(0, 165), size=(440, 110), components=[text("0", 100, bold=True, fit=(40, 100))]),
        ui("EndHighScoreText", (0.5, 0.5), pos=(0, 86), size=(400, 50), components=[text("BEST 0", 34, COL["gold"], bold=True)]),
        new_record_mark(),
        wide_button("ReviveButton", "GameManager.Revive", "REVIVIR", "IconRevive", pos=(0, -30), size=(320, 96),
                    color=COL["revive"], children=[
                        ui("Caption", (0.5, 0), pos=(0, -22), size=(400, 34),
                           components=[text("Mira un vídeo y sigue jugando", 20, COL["soft"])]),
                    ]),
        wide_button("RestartButton", "GameManager.RestartButton", "OTRA VEZ", "IconRestart", pos=(-45, -190),
                    size=(270, 96), font=30),
        icon_button("HomeButton", "GameManager.HomeButton", "IconHome", pos=(150, -190), size=96),
    ])


def switch(name, call, target=SETTINGS):
    """An on/off switch: a pill (its colour says on or off) with a knob the panel slides."""
    return ui(name, (1, 0.5), pos=(-80, 0), size=(104, 64),
              components=[image(None, "#00000000", tap=True), button(call, target)],  # a thumb's size
              children=[ui("Track", size=(96, 52), components=[image("UI/Rounded", "#FFFFFF29", sliced=True)],
                           children=[ui("Knob", (1, 0.5), pos=(-26, 0), size=(44, 44),
                                        components=[image("UI/Circle", aspect=True)])])])


def setting_row(name, label, icon_path, y, control):
    """One line of the settings card: an icon and a label on the left, its control on the right."""
    return ui(name, (0, 1), (1, 1), pos=(0, y), size=(0, 72), children=[
        icon(icon_path, 40, pos=(52, 0), anchor=(0, 0.5)),
        ui("Label", (0, 0), (1, 1), pos=(-33, 0), size=(-234, 0),
           components=[text(label, 28, align="MiddleLeft", bold=True, wrap=False)]),
    ] + control)


def volume_slider(name, call):
    """A track, its fill up to the value and a knob; the Slider moves the fill and the knob."""
    path = "#/Canvas/SettingsPanel/SafeArea/Settings/%s/Slider" % name
    return ui("Slider", (0, 0), (1, 0), pos=(0, 34), size=(-104, 52), components=[
        image(None, "#00000000", tap=True),  # the whole height takes the finger, not only the track
        {"type": "Slider", "fillRect": path + "/Track/Fill", "handleRect": path + "/Knob",
         "onValueChanged": [{"target": SETTINGS, "call": call}]},
    ], children=[
        ui("Track", (0, 0.5), (1, 0.5), size=(0, 20), components=[image("UI/Rounded", "#FFFFFF24", sliced=True)],
           children=[ui("Fill", (0, 0), (1, 1), size=(0, 0), pivot=(0, 0.5),
                        components=[image("UI/Rounded", COL["primary"], sliced=True)])]),
        ui("Knob", (1, 0.5), size=(44, 44), components=[image("UI/Circle", aspect=True)]),
    ])


def volume_row(name, label, icon_path, y, call):
    return ui(name, (0, 1), (1, 1), pos=(0, y), size=(0, 120), children=[
        icon(icon_path, 40, pos=(52, 22), anchor=(0, 0.5)),
        ui("Label", (0, 0.5), (1, 0.5), pos=(-33, 22), size=(-234, 44),
           components=[text(label, 28, align="MiddleLeft", bold=True, wrap=False)]),
        ui("Value", (1, 0.5), pos=(-87, 22), size=(110, 44),
           components=[text("100 %", 26, COL["soft"], "MiddleRight", bold=True, wrap=False)]),
        volume_slider(name, call),
    ])


def link_button(name, call, label, target, size=(196, 72)):
    return ui(name, (0.5, 0.5), size=size,
              components=[image("UI/Rounded", COL["button"], sliced=True, tap=True), button(call, target)],
              children=[stretch("Label", components=[text(label, 24, bold=True, wrap=False)])])


CREDITS = ("Un juego de puzles para el bolsillo.\n\n"
           "<color=#FFD54A>Diseño, código, gráficos,\nmúsica y sonido</color>\nel equipo de Orvanta\n\n"
           "<color=#FFD54A>Hecho con</color>\nSDL2, SDL2_ttf, SDL2_image,\nSQLite, GLM, nlohmann/json,\nstb_vorbis y libpng\n\n"
           "<color=#FFD54A>Tipografía</color>\nDejaVu Sans\n\n¡Gracias por jugar!")


def settings_panel():
    """Opened from the start and pause panels, drawn over them."""
    sp = "#/Canvas/SettingsPanel/SafeArea"
    card = ui("Settings", (0.5, 0.5), pos=(0, -20), size=(470, 580),
              components=[image("UI/Rounded", COL["card"], sliced=True)], children=[
                  volume_row("Music", "Música", "IconMusic", -70, "SettingsPanel.MusicChanged"),
                  volume_row("Effects", "Efectos", "IconStar", -190, "SettingsPanel.EffectsChanged"),
                  setting_row("Sound", "Sonido", "IconSound", -290,
                              [switch("Switch", "GameManager.AudioButton", target=GM)]),
                  setting_row("Vibration", "Vibración", "IconVibrate", -370,
                              [switch("Switch", "SettingsPanel.VibrationButton")]),
                  ui("Links", (0.5, 0), (0.5, 0), pos=(0, 70), size=(430, 72), components=[
                      {"type": "HorizontalLayoutGroup", "spacing": 18, "childAlignment": "MiddleCenter",
                       "childControlWidth": False, "childControlHeight": False,
                       "childForceExpandWidth": False, "childForceExpandHeight": False},
                      {"type": "PrivacyOptionsButton", "button": sp + "/Settings/Links/PrivacyButton"},
                  ], children=[
                      dict(link_button("PrivacyButton", "PrivacyOptionsButton.ShowPrivacyOptions", "PRIVACIDAD",
                                       sp + "/Settings/Links"), active=False),
                      link_button("CreditsButton", "SettingsPanel.CreditsButton", "CRÉDITOS", SETTINGS),
                  ]),
              ])
    credits = ui("Credits", (0.5, 0.5), pos=(0, -20), size=(470, 580), active=False,
                 components=[image("UI/Rounded", COL["card"], sliced=True)], children=[
                     ui("Heading", (0.5, 1), pos=(0, -62), size=(300, 64),
                        components=[text("ORVANTA", 48, bold=True, outline=(0.12, COL["primary"]), wrap=False)]),
                     ui("Body", (0, 0), (1, 1), pos=(0, -40), size=(-60, -140),
                        components=[text(CREDITS, 22, COL["soft"], "UpperCenter")]),
                 ])
    return panel("SettingsPanel", "F0", [
        icon_button("BackButton", "SettingsPanel.Close", "IconBack", pos=(56, -TOP_ROW), anchor=(0, 1), size=76,
                    target=SETTINGS),
        ui("Title", (0.5, 1), pos=(0, -130), size=(400, 70), components=[text("AJUSTES", 48, bold=True)]),
        card,
        credits,
    ])


def new_record_mark():
    """Shown by the game manager when the run set a new best; it breathes while shown."""
    return ui("NewRecord", (0.5, 0.5), pos=(0, 372), size=(440, 64), active=False,
              components=[text("¡NUEVO RÉCORD!", 44, COL["gold"], bold=True, outline=(0.18, "#7A3B00"), wrap=False),
                          {"type": "Breathe", "amplitude": 0.06, "period": 0.9}])


def token_counter():
    """Coin and balance in a plate that grows with the balance: six digits stay on one line."""
    return ui("TokenCounter", (1, 1), pos=(-18, -TOP_ROW + 2), size=(192, 46), pivot=(1, 0.5),
              components=[image("UI/Rounded", "#00000073", sliced=True),
                          {"type": "FitToLabel", "label": "#/Canvas/TopBar/SafeArea/TokenCounter/TokenText",
                           "padding": 76, "minWidth": 112}], children=[
                  ui("Icon", (0, 0.5), pos=(26, 0), size=(36, 36), components=[image("UI/Token", aspect=True)]),
                  ui("TokenText", (0, 0), (1, 1), pos=(22, 0), size=(-70, 0),
                     components=[text("0", 28, bold=True, align="MiddleRight", fit=(16, 28), wrap=False),
                                 {"type": "Animation", "clip": "anim:Anim/TokenPop", "playAutomatically": False}]),
              ])


def canvas():
    play_display = stretch("PlayDisplay", children=[stretch("SafeArea", components=[{"type": "SafeArea"}], children=[
        ui("ScoreText", (0.5, 1), pos=(0, -TOP_ROW - 8), size=(220, 110),
           components=[text("0", 80, bold=True, outline=(0.12, "#0B1026"), fit=(36, 80)),
                       {"type": "Animation", "clip": "anim:Anim/ScorePop", "playAutomatically": False}]),
        icon_button("PauseButton", "GameManager.PauseButton", "IconPause", pos=(56, -TOP_ROW), anchor=(0, 1), size=76,
                    color="#FFFFFF2E"),
    ])])
    # Beside the preview at world (0, 2.7).
    next_label = ui("NextSliceText", (0.5, 0.5), pos=(-150, 196), size=(170, 40),
                    components=[text("SIGUIENTE", 22, COL["soft"], "MiddleRight", bold=True)])
    # Drawn over every panel: the balance is worth seeing in the shop and at the end.
    top_bar = stretch("TopBar", children=[stretch("SafeArea", components=[{"type": "SafeArea"}], children=[
        # Clear of the title logo (centred 92 below the top, letters from about 56 down).
        token_counter(),
    ])])
    return ui("Canvas", components=[
        {"type": "Canvas"},
        {"type": "CanvasScaler", "referenceResolution": [520, 924], "matchWidthOrHeight": 0},
    ], children=[play_display, next_label, start_panel(), skins_panel(), paused_panel(), end_panel(), top_bar,
                 settings_panel()])


def feel_components():
    """The game manager's companions that only add motion and feedback."""
    c = "#/Canvas"
    return [
        {"type": "PanelPresenter"},
        {"type": "PlayFeedback", "tokenText": c + "/TopBar/SafeArea/TokenCounter/TokenText"},
        {"type": "IdleLife", "playButton": c + "/StartPanel/SafeArea/PlayButton"},
        {"type": "FirstRunHint"},
        {"type": "SettingsPanel", "panel": c + "/SettingsPanel",
         "settingsCard": c + "/SettingsPanel/SafeArea/Settings",
         "creditsCard": c + "/SettingsPanel/SafeArea/Credits",
         "title": c + "/SettingsPanel/SafeArea/Title",
         "musicSlider": c + "/SettingsPanel/SafeArea/Settings/Music/Slider",
         "effectsSlider": c + "/SettingsPanel/SafeArea/Settings/Effects/Slider",
         "musicValue": c + "/SettingsPanel/SafeArea/Settings/Music/Value",
         "effectsValue": c + "/SettingsPanel/SafeArea/Settings/Effects/Value",
         "soundToggle": c + "/SettingsPanel/SafeArea/Settings/Sound/Switch",
         "vibrationToggle": c + "/SettingsPanel/SafeArea/Settings/Vibration/Switch"},
        {"type": "PlayTips"},
    ]


def managers():
    canvas_path = "#/Canvas"
    return obj("Managers", children=[
        obj("GameManager", components=[{
            "type": "GameManager",
            "startPanel": canvas_path + "/StartPanel",
            "endPanel": canvas_path + "/EndPanel",
            "skinsPanel": canvas_path + "/SkinsPanel",
            "pausedPanel": canvas_path + "/PausedPanel",
            "pauseButton": canvas_path + "/PlayDisplay/SafeArea/PauseButton",
            "muteImage": canvas_path + "/StartPanel/SafeArea/SoundButton/MuteMark",
            "reviveButton": canvas_path + "/EndPanel/SafeArea/ReviveButton",
            "scoreText": canvas_path + "/PlayDisplay/SafeArea/ScoreText",
            "nextSliceText": canvas_path + "/NextSliceText",
            "highScoreText": canvas_path + "/StartPanel/SafeArea/HighScoreText",
            "endScoreText": canvas_path + "/EndPanel/SafeArea/EndScoreText",
            "endHighScoreText": canvas_path + "/EndPanel/SafeArea/EndHighScoreText",
            "newRecordMark": canvas_path + "/EndPanel/SafeArea/NewRecord",
            "pauseMuteImage": canvas_path + "/PausedPanel/SafeArea/SoundButton/MuteMark",
        }] + feel_components()),
        obj("ScoreManager", components=[{
            "type": "ScoreManager",
            "scoreText": canvas_path + "/PlayDisplay/SafeArea/ScoreText",
            "tokenText": canvas_path + "/TopBar/SafeArea/TokenCounter/TokenText",
        }]),
        obj("SkinManager", components=[{
            "type": "SkinManager",
            "lockedSkinImages": [canvas_path + "/SkinsPanel/SafeArea/Skin%d/Lock" % (i + 1) for i in range(5)],
            "requiredTokensToUnlock": SKIN_PRICES,
            "requiredTokenTexts": [canvas_path + "/SkinsPanel/SafeArea/Skin%d/Lock/Price" % (i + 1) for i in range(5)],
            "notEnoughTokensText": canvas_path + "/SkinsPanel/SafeArea/NotEnoughTokens",
            "skins": ["sprite:Skins/Skin%d" % i for i in range(5)],
            "explosionParticleColors": SKIN_EXPLOSIONS,
        }, {"type": "SkinCards", "selectedMarks": [canvas_path + "/SkinsPanel/SafeArea/Skin%d/Selected" % (i + 1)
                                                  for i in range(5)]}]),
        # The music player: looping, started by the game's sound check.
        obj("AudioManager", components=[
            {"type": "AudioSource", "loop": True, "volume": 0.55, "playOnAwake": False},
            {"type": "AudioManager", "backgroundMusic": "#/Managers/AudioManager"},
        ]),
    ])


def ad_button(name, call, label, pos, size, color, font=30):
    return ui(name, (0.5, 0.5), pos=pos, size=size,
              components=[image("UI/Rounded", color, sliced=True, tap=True),
                          {"type": "Button", "onClick": [{"target": ADS, "call": call}]}],
              children=[stretch("Label", components=[text(label, font, bold=True, wrap=False)])])


def test_ad_tag(pos, anchor=(0.5, 1)):
    """The yellow "test ad" badge every test ad carries."""
    return ui("TestTag", anchor, pos=pos, size=(260, 38),
              components=[image("UI/Rounded", COL["gold"], sliced=True)],
              children=[stretch("Label", components=[text("ANUNCIO DE PRUEBA", 20, "#0B1026", bold=True, wrap=False)])])


def test_ads():
    """The test ads the advertising SDK shows, drawn on a canvas of their own above the game."""
    safe = "#/AdManager/TestAds/SafeArea"
    banner = ui("Banner", (0.5, 0), pos=(0, 35), size=(470, 66), active=False,
                components=[image("UI/Rounded", COL["ad"], sliced=True, tap=True)],
                children=[
                    ui("Planet", (0, 0.5), pos=(38, 0), size=(48, 48), components=[image("Planets/aqua", aspect=True)]),
                    ui("Title", (0, 0), (1, 1), pos=(36, 10), size=(-112, -26),
                       components=[text("Anuncio de prueba", 22, bold=True, align="MiddleLeft", wrap=False)]),
                    ui("Line", (0, 0), (1, 0), pos=(36, 18), size=(-112, 26),
                       components=[text("Banner 320 × 50", 20, COL["soft"], "MiddleLeft", wrap=False)]),
                    ui("Badge", (1, 0.5), pos=(-42, 0), size=(56, 34),
                       components=[image("UI/Rounded", COL["gold"], sliced=True)],
                       children=[stretch("Label", components=[text("AD", 20, "#0B1026", bold=True, wrap=False)])]),
                ])
    card = stretch("Card", active=False, components=[image(None, "#050818F2", tap=True)], children=[
        stretch("SafeArea", components=[{"type": "SafeArea"}], children=[
            ui("Panel", (0.5, 0.5), pos=(0, 0), size=(460, 640),
               components=[image("UI/Rounded", COL["ad"], sliced=True)], children=[
                   test_ad_tag(pos=(0, -40)),
                   ui("Title", (0.5, 1), pos=(0, -100), size=(420, 56),
                      components=[text("Anuncio intersticial", 36, bold=True, fit=(22, 36))]),
                   ui("Planet", (0.5, 0.5), pos=(0, 40), size=(230, 230), components=[image("Planets/aurora", aspect=True)]),
                   ui("Countdown", (0.5, 0.5), pos=(0, 40), size=(200, 120),
                      components=[text("5", 96, bold=True, outline=(0.15, "#0B1026"))]),
                   ui("Status", (0.5, 0), pos=(0, 150), size=(420, 60),
                      components=[text("", 22, COL["soft"])]),
                   ui("Brand", (0.5, 0), pos=(0, 70), size=(420, 40),
                      components=[text("Orvanta Ads · contenido de prueba", 20, COL["soft"], wrap=False)]),
               ]),
            ui("CloseButton", (1, 1), pos=(-48, -TOP_ROW), size=(150, 64), active=False,
               components=[image("UI/Rounded", "#FFFFFF2E", sliced=True, tap=True),
                           {"type": "Button", "onClick": [{"target": ADS, "call": "TestAdOverlay.CloseCard"}]}],
               children=[stretch("Label", components=[text("CERRAR ✕", 24, bold=True, wrap=False)])],
               pivot=(1, 0.5)),
        ]),
    ])
    dialog = stretch("ConsentDialog", active=False, components=[image(None, "#050818CC", tap=True)], children=[
        stretch("SafeArea", components=[{"type": "SafeArea"}], children=[
            ui("Panel", (0.5, 0.5), pos=(0, 0), size=(470, 560),
               components=[image("UI/Rounded", COL["card"], sliced=True)], children=[
                   ui("Title", (0.5, 1), pos=(0, -58), size=(420, 56),
                      components=[text("Tu privacidad", 36, bold=True, fit=(22, 36))]),
                   ui("Body", (0.5, 1), pos=(0, -200), size=(410, 210),
                      components=[text("Orvanta y sus socios usan datos de tu dispositivo para mostrarte "
                                       "anuncios y medir su rendimiento. Puedes cambiar tu elección cuando "
                                       "quieras con el candado de la pantalla de inicio.", 21, COL["soft"],
                                       "UpperCenter")]),
                   ad_button("AcceptButton", "TestAdOverlay.AcceptConsent", "Consentir", (0, -135), (360, 84),
                             COL["primary"]),
                   ad_button("RejectButton", "TestAdOverlay.RejectConsent", "No consentir", (0, -222), (360, 72),
                             COL["button"], font=26),
               ]),
        ]),
    ])
    return ui("TestAds", components=[
        {"type": "Canvas", "sortingOrder": 100},
        {"type": "CanvasScaler", "referenceResolution": [520, 924], "matchWidthOrHeight": 0},
        {"type": "TestAdOverlay",
         "banner": safe + "/Banner",
         "card": "#/AdManager/TestAds/Card",
         "cardTitle": "#/AdManager/TestAds/Card/SafeArea/Panel/Title",
         "cardCountdown": "#/AdManager/TestAds/Card/SafeArea/Panel/Countdown",
         "cardStatus": "#/AdManager/TestAds/Card/SafeArea/Panel/Status",
         "cardCloseButton": "#/AdManager/TestAds/Card/SafeArea/CloseButton",
         "dialog": "#/AdManager/TestAds/ConsentDialog",
         "dialogTitle": "#/AdManager/TestAds/ConsentDialog/SafeArea/Panel/Title"},
    ], children=[
        stretch("SafeArea", components=[{"type": "SafeArea"}], children=[banner]),
        card,
        dialog,
    ])


def ad_manager():
    """The one ad manager: a root of its own, since the first one survives every scene load (and
    takes its test-ad canvas with it); the copy each reload brings destroys itself."""
    return obj("AdManager", components=[{"type": "AdManager"}], children=[test_ads()])


def board_fit():
    """Grows the board on screens wider than 9:16, keeping the next-piece label beside the preview."""
    return {"type": "BoardFit", "nextSliceText": "#/Canvas/NextSliceText", "preview": "#/Board/NextPiece"}


def scene():
    # Board circles clockwise from the top; neighbours are the circles beside each on the ring.
    circles = [board_circle(i + 1, 90 - 60 * i) for i in range(6)]
    board = obj("Board", position=[0, BOARD_Y, 0], components=[board_fit()], children=[
        obj("MainCircle", tag="MainCircle", components=[
            {"type": "MainCircle", "enabled": False,
             "slices": ["prefab:Pieces/Piece1", "prefab:Pieces/Piece2", "prefab:Pieces/Piece3"],
             "nextSpawnPos": "#/Board/NextPiece", "nextSliceColor": "#FFFFFFB3",
             "skin": "sprite:Board/Slice"},
            sprite("Board/CenterBase", ORDER["base"]),
        ], children=[
            # The one fixed child: the current piece is always child 1.
            obj("Stroke", components=[sprite("Board/CircleStroke", ORDER["stroke"], "#FFFFFF66")]),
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
        managers(),
        canvas(),
        ad_manager(),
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


def write(root, rel, data):
    path = os.path.join(root, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main(argv=None):
    parser = argparse.ArgumentParser(
        description="Writes the game scene (Scenes/Game.json) and the prefabs (Prefabs/) into a "
                    "content folder.")
    parser.add_argument("--out", default=CONTENT, metavar="DIR",
                        help="content folder to write into (default: the repository's content/)")
    args = parser.parse_args(argv)
    write(args.out, "Scenes/Game.json", scene())
    for n in (1, 2, 3):
        write(args.out, "Prefabs/Pieces/Piece%d.json" % n, piece(n))
    write(args.out, "Prefabs/FX/Explosion.json", explosion())
    return 0


if __name__ == "__main__":
    sys.exit(main())
