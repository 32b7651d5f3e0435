#!/usr/bin/env python3
"""Writes the parking levels from the table tools/levels/levels.txt:

  data/resources/AllLevelOrder.json   the level list: entry k is level k (0..92),
                                      43 the free-drive entry
  data/scenes/levels/<scene>.json     one level scene per build index of the table
  data/scenes/build.json              the level scenes' rows of the build table

SceneForLoad is stored one below the build index: the scene controller adds 1 when
it loads the list. Run it after editing the table; the content test checks the
result against the level rules.
"""
import argparse
import json
import math
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
TABLE = ROOT / "tools" / "levels" / "levels.txt"
LIST_LENGTH = 93
FREE_DRIVE_ID = 43
FREE_DRIVE_SCENE = 13

# Build index -> (scene name, what the scene carries besides the common parts).
SCENES = {
    2: ("ParkingLevels", set()),
    3: ("TrailerLevels", {"cargo"}),
    4: ("CargoLevels", {"cargo"}),
    5: ("DesertLevels", {"race"}),
    6: ("YardLevelsSix", set()),
    7: ("YardLevelsSeven", set()),
    8: ("WorldLevels", {"world"}),
    9: ("FollowLevel", {"follow"}),
    10: ("LiftLevel", {"lift"}),
    11: ("CityLevels", {"towload"}),
    12: ("BuildingLevels", {"buildings"}),
}

HINTS = [
    "Now bring the front in!",      # rear pair reached
    "Now bring the rear in!",       # front pair reached
    "Move a bit to the right!",     # left side reached
    "Move a bit to the left!",      # right side reached
    "Almost there, straighten up!",  # a diagonal or three corners
]

# The racing levels' paths: path 0 the player's lane, path 1 the rival's, points
# every 2.5 m from z 1010 down the desert road (index 85 is the player's start line
# side); the rival's runs the other way, from z 412.5 up (110 its first point).
# The follow level's path 0 is a loop.
RACE_X = (2427.0, 2431.197)
RACE_POINTS = 240
RIVAL_START = (2431.197, -0.58, 797.9724)
FINISH_Z = 400.0


# The settings menu's toggles: steering (group 1), quality (group 2), effects, each
# with the UI root's handler: a grouped toggle's button calls it on a press (a group
# also reports the toggle it turned off), an effect toggle when its value changes.
SETTINGS_TOGGLES = [
    ("Wheel", 1, True, "SetSteeringWheel"), ("Tilt", 1, False, "SetSteeringTilt"),
    ("Analog", 1, False, "SetSteeringAnalog"), ("Arrows", 1, False, "SetSteeringArow"),
    ("Low Quality", 2, True, "SetQualityLow"), ("Normal Quality", 2, False, "SetQualityNormal"),
    ("High Quality", 2, False, "SetQualityHigh"),
    ("Ambient Occlusion", 0, False, "OnAmbientOcclusionChanged"), ("Motion Blur", 0, False, "OnMotionBlurChanged"),
    ("Anti Aliasing", 0, False, "OnAntiAliasingChanged"), ("Colour Filter", 0, False, "OnColorFilterChanged"),
    ("Battery Saving", 0, False, "OnBattarySaveModeChanged"),
]


def settings_toggles():
    """The settings toggles in a grid of four columns above the Back button."""
    out = []
    for k, (name, group, value, handler) in enumerate(SETTINGS_TOGGLES):
        call = [{"target": "UI Root", "component": "MenuLevelParent", "method": handler}]
        toggle = {"group": group, "value": value}
        # The lit frame over the button shows the toggle on.
        toggle["activeSprite"] = f"UI Root/Menus/Settings/{name}/On"
        comps = [picture("Button", 200, 70, BUTTON_DEPTH)]
        if group:
            comps += [{"type": "ui::Toggle", "fields": toggle}, {"type": "ui::Button", "fields": {"onClick": call}}]
        else:
            comps += [{"type": "ui::Toggle", "fields": dict(toggle, onChange=call)}]
        out.append(obj(name, position=[-375 + 250 * (k % 4), 200 - 110 * (k // 4), 0], components=comps,
                       children=[label("Text", name, depth=CAPTION_DEPTH),
                                 obj("On", components=[picture("ButtonOn", 200, 70, BUTTON_DEPTH + 1)])]))
    return out


def read_table():
    levels = {}
    for n, line in enumerate(TABLE.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        data, _, title = line.partition("|")
        cols = data.split()
        if len(cols) != 11:
            raise SystemExit(f"{TABLE}:{n}: expected 11 columns before '|', found {len(cols)}")
        lid, scene, car = int(cols[0]), int(cols[1]), int(cols[2])
        sx, sz, syaw, tx, tz, tyaw, time = map(float, cols[3:10])
        rules = {}
        if cols[10] != "-":
            for token in cols[10].split(","):
                key, _, value = token.partition("=")
                rules[key] = value
        if lid in levels:
            raise SystemExit(f"{TABLE}:{n}: level {lid} is listed twice")
        if scene not in SCENES:
            raise SystemExit(f"{TABLE}:{n}: level {lid}: scene {scene} is not one of {sorted(SCENES)}")
        levels[lid] = dict(id=lid, scene=scene, car=car, start=(sx, sz, syaw), target=(tx, tz, tyaw),
                           time=time, rules=rules, title=title.strip())
    return levels


def forward(yaw):
    r = math.radians(yaw)
    return math.sin(r), math.cos(r)


def obj(name, position=None, rotation=None, components=None, children=None, active=None, tag=None, layer=None,
        scale=None):
    o = {"name": name}
    if scale is not None:
        o["scale"] = [round(v, 4) for v in scale]
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = [round(v, 4) for v in position]
    if rotation is not None:
        o["rotation"] = [round(v, 4) for v in rotation]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def box(size, trigger=False, mesh=True, center=(0, 0, 0)):
    comps = [{"type": "BoxCollider", "fields": {"size": list(size), "center": list(center), "isTrigger": trigger}}]
    if mesh:
        comps += [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "MeshRenderer"}]
    return comps


def solid(name, size, material, **kw):
    """A box the player sees and hits: the collider on the object, the drawn cube on a
    child scaled to the box (the cube mesh is 1 m)."""
    look = obj("Look", scale=size, components=[{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                                              {"type": "MeshRenderer", "fields": {"materials": [material]}}])
    kw["components"] = box(size, mesh=False) + kw.get("components", [])
    kw["children"] = [look] + kw.get("children", [])
    return obj(name, **kw)


def label(name, text="", active=None, children=None, extra=None, depth=None):
    fields = {"text": text}
    if depth is not None:
        fields["depth"] = depth
    comps = [{"type": "ui::Label", "fields": fields}] + (extra or [])
    return obj(name, components=comps, active=active, children=children)


# Buttons lie at this depth, what lights them up just above, their captions above both.
BUTTON_DEPTH = 2
CAPTION_DEPTH = 4


def picture(image, width, height, depth, color=None):
    """A sprite showing one of the interface's pictures (data/render/ui, made by
    tools/ui/make_ui_pictures.py)."""
    fields = {"image": image, "width": width, "height": height, "depth": depth}
    if color is not None:
        fields["color"] = color
    return {"type": "ui::Sprite", "fields": fields}


def button(name, method, text=None, arg=None, component="LevelScript"):
    target = "UI Root" if component == "MenuLevelParent" else "Main Camera"
    call = {"target": target, "component": component, "method": method}
    if arg is not None:
        call.update(arg)
    kids = [label("Text", text, depth=CAPTION_DEPTH)] if text else None
    return obj(name, components=[picture("Button", 200, 80, BUTTON_DEPTH),
                                 {"type": "ui::Button", "fields": {"onClick": [call]}}], children=kids)


def laid_out(menu):
    """Buttons of a menu side by side in a row near the bottom of the screen; the driving
    menu's row stands at the top, clear of the steering wheel, the gear knob and the pedals."""
    def kinds(c):
        return {k["type"] for k in c.get("components", [])}
    buttons = [c for c in menu.get("children", []) if "ui::Button" in kinds(c) and "ui::Toggle" not in kinds(c)]
    x0, y = (-20, 300) if menu.get("name") == "Driving" else (-450, -250)
    for k, b in enumerate(buttons):
        b["position"] = [x0 + 225 * k, y, 0]
    return menu


DASH = "UI Root/HUD/Dashboard"
# The driving HUD's dashboard widgets by UI root field (paths below the dashboard).
DASHBOARD_FIELDS = {
    "speedo": "Speed", "speedoLabel": "Unit", "mileageLabel": "Mileage", "gear": "Gear",
    "dashTacho": "Tacho Bar", "dashFuel": "Fuel Bar", "iconFuelYellow": "Fuel Icon",
    "DashAnalog": "Dial", "tachoArrow": "Dial/Tacho Needle", "fuelArrow": "Dial/Fuel Needle",
}


def dashboard():
    """Speed, odometer, gear, the bar tachometer or the analog dial, and the fuel gauge."""
    def bar(name, position, color):
        # A track with a coloured fill that the bar's value shortens.
        return obj(name, position=position, components=[
            picture("SliderTrack", 200, 20, 2),
            {"type": "ui::ProgressBar", "fields": {"foreground": f"{DASH}/{name}/Fill"}}],
            children=[obj("Fill", components=[picture("BarFill", 196, 16, 3, color)])])
    return obj("Dashboard", position=[-470, 270, 0], children=[
        label("Speed", "0"), obj("Unit", position=[70, 0, 0], components=[
            {"type": "ui::Label", "fields": {"text": "km/h"}}]),
        obj("Mileage", position=[0, -40, 0], components=[{"type": "ui::Label", "fields": {"text": "0000.0"}}]),
        obj("Gear", position=[140, 0, 0], components=[{"type": "ui::Label", "fields": {"text": "H"}}]),
        bar("Tacho Bar", [0, -80, 0], [1, 0.55, 0.2, 1]), bar("Fuel Bar", [0, -110, 0], [0.35, 0.85, 0.4, 1]),
        obj("Fuel Icon", position=[120, -110, 0], active=False,
            components=[picture("FuelIcon", 30, 30, 3, [1, 0.8, 0, 1])]),
        obj("Dial", position=[0, -200, 0], children=[obj("Tacho Needle"), obj("Fuel Needle")]),
    ])


PEDALS = "UI Root/HUD/Pedals"  # the throttle slider with the brake and handbrake buttons


def pedal(method):
    """A call of the throttle slider's component, from the slider and the pedal buttons."""
    return {"target": f"{PEDALS}/Throttle", "component": "ThrottleSliderControll", "method": method}


def root_call(method):
    return {"target": "UI Root", "component": "MenuLevelParent", "method": method}


def hud_button(name, method, text):
    """A button of the in-scene interface: the UI root forwards it where it belongs."""
    return button(name, method, text, component="MenuLevelParent")


QUICK = "UI Root/HUD/Selector"  # the object carrying the quick-settings panel
LAMPS = "UI Root/Menus/Driving/Indicators"
# The lamp and horn buttons in two columns above the handbrake, left of the gear
# selector, shown with the driving menu (so never over another menu's buttons), by object name:
# position, picture, the panel's handler; the headlight button's picture is a sprite
# name (the panel switches it), the siren shows for police cars.
LAMP_BUTTONS = [
    ("Left Indicator", (260, 90), "ArrowLeft", "LeftIndicatorOn"),
    ("Right Indicator", (360, 90), "ArrowRight", "RightIndicatorOn"),
    ("Hazard", (260, 0), "Hazard", "TurnOnEmergency"),
    ("Lights", (360, 0), "HeadLampOff", "TurnOnLights"),
    ("Siren", (360, -90), "Siren", "TurnOnSiren"),
]


def quick(method):
    """A call of the quick-settings panel's handler `method`."""
    return {"target": QUICK, "component": "QuickCarSettings", "method": method}


def lamp_buttons():
    kids = []
    for name, (x, y), image, method in LAMP_BUTTONS:
        sprite = picture(image, 80, 80, BUTTON_DEPTH)
        if name == "Lights":
            sprite["fields"]["spriteName"] = sprite["fields"].pop("image")
        kids.append(obj(name, position=[x, y, 0], active=False if name == "Siren" else None, components=[
            sprite, {"type": "ui::Button", "fields": {"onClick": [quick(method)]}}]))
    # The horn sounds, with the far lights flashed, while the button is held.
    kids.append(obj("Horn", position=[260, -90, 0], components=[
        picture("Horn", 80, 80, BUTTON_DEPTH),
        {"type": "ui::EventTrigger", "fields": {"onPress": [quick("FlashHeadLights")],
                                                "onRelease": [quick("onFlashReleased")]}}]))
    return obj("Indicators", children=kids)


LAMP_FIELDS = {
    "IndicatorsParent": LAMPS, "LeftIndicatorArrowTC": f"{LAMPS}/Left Indicator",
    "RightIndicatorArrowTC": f"{LAMPS}/Right Indicator", "EmergencyTC": f"{LAMPS}/Hazard",
    "HeadLampIconUI": f"{LAMPS}/Lights", "sirenButton": f"{LAMPS}/Siren",
    "nearHeadLampTexture": "HeadLampNear", "farHeadLampTexture": "HeadLampFar", "noHeadLightTexture": "HeadLampOff",
}


def selector_gate():
    """The level gate's artwork under the gear knob: the R-D slot, the M slot to its
    left that the knob slides up (+) and down (-), the passage between them at D, and
    the letters of the positions, drawn at the free-drive selector's sizes and clear of
    the knob wherever it rests."""
    def slot(name, x, y, w, h):
        return obj(name, position=[x, y, 0], components=[picture("SliderTrack", w, h, 1)])

    def mark(text, x, y):
        return obj(text, position=[x, y, 0],
                   components=[{"type": "ui::Label", "fields": {"text": text, "depth": 2, "fontSize": 36}}])
    return [slot("Gate", 0, -150, 28, 330), slot("Manual Gate", -130, -224, 28, 350), slot("Passage", -65, -225, 158, 28),
            mark("R", 70, -75), mark("D", 70, -225), mark("M", -210, -225), mark("+", -210, -110), mark("-", -210, -345)]


def ui_root():
    menus = [
        # The level's title shows on the first menu only: while driving the top label
        # carries it, so the two never stand one above the other.
        obj("First", active=False, children=[dict(label("Title"), position=[0, 230, 0]),
                                             hud_button("Start", "StartLevel", "Start"),
                                             hud_button("Other Levels", "OpenOtherLevelsMenu", "Levels"),
                                             hud_button("Main Menu", "OpenMainMenu", "Menu")]),
        obj("Driving", active=False, children=[hud_button("Pause", "OpenPauseMenu", "II"),
                                               hud_button("Camera", "ChangeCam", "Cam"),
                                               hud_button("Hide Interface", "HideUI", "Hide"),
                                               lamp_buttons()]),
        obj("Pause", active=False, children=[hud_button("Resume", "Resume", "Resume"),
                                             hud_button("Replay", "StartLevelReplay", "Replay"),
                                             hud_button("Settings", "OpenSettingMenu", "Settings"),
                                             hud_button("Gearbox", "OpenSelectionManualShiftingMode", "Gearbox"),
                                             hud_button("Other Levels", "OpenOtherLevelsMenu", "Levels"),
                                             hud_button("Main Menu", "OpenMainMenu", "Menu"),
                                             label("Loading Label")]),
        obj("Settings", active=False, children=[hud_button("Back", "Resume", "Back")] + settings_toggles()),
        obj("Level Done", active=False, components=[{"type": "ui::TweenPosition", "fields": {"duration": 0.5}}],
            children=[label("Done Label"), label("Money Won", extra=[{"type": "ui::TweenScale"}]),
                      hud_button("Next", "NextLevel", "Next"), hud_button("Replay", "StartLevelReplay", "Replay"),
                      button("Double Money", "DoubleMoneyButton", "x2"),
                      hud_button("Other Levels", "OpenOtherLevelsMenu", "Levels"),
                      hud_button("Main Menu", "OpenMainMenu", "Menu")]),
        obj("Fail", active=False, components=[{"type": "ui::TweenPosition", "fields": {"duration": 0.5}}],
            children=[label("Fail Label", extra=[{"type": "ui::Typewriter"}]),
                      obj("Fail Items", children=[hud_button("Replay", "StartLevelReplay", "Replay"),
                                                  button("Continue", "WatchAndContinue1", "Continue"),
                                                  hud_button("Other Levels", "OpenOtherLevelsMenu", "Levels"),
                                                  hud_button("Main Menu", "OpenMainMenu", "Menu")]),
                      obj("Loading Video", active=False),
                      hud_button("Cancel Video", "CancelRewardVideo", "Cancel")]),
        obj("Other Levels", active=False, children=[obj("Levels"), label("Progress", children=[obj("Mark")]),
                                                    obj("Scroll", components=[{"type": "ui::ScrollBar"}]),
                                                    hud_button("Back", "Back", "Back")]),
        obj("Loading", active=False),
        obj("Gearbox", active=False, children=[
            obj("Modes", children=[obj("Easy"), obj("Normal"), obj("Hard")]),
            hud_button("Easy", "SetEasyManualShifting", "Easy"),
            hud_button("Normal", "SetNormalManualShifting", "Normal"),
            hud_button("Hard", "SetHardManualShifting", "Hard")]),
        obj("Default Steering", active=False, children=[hud_button("Close", "Resume", "OK")]),
    ]
    menus = [laid_out(m) for m in menus]
    hud = [
        # The level's texts stacked under the driving menu's row, each on a line of its own.
        obj("Top", position=[0, 190, 0], children=[label("Label")]),
        obj("Middle", active=False, position=[0, 60, 0], children=[label("Label")]),
        dict(label("Time"), position=[0, 150, 0]),
        obj("Distance", active=False, position=[0, 110, 0], children=[label("Label")]),
        # The quick-settings panel with the gear selector's knob (its letter on top),
        # dragged by the finger along the gate; the panel keeps it on the gate. At half
        # size above the throttle, right of the lamp buttons and under the driving menu's
        # row, so that it covers neither the car in the middle of the screen nor another
        # control, from the top of the R gate down to the bottom of the M gate.
        obj("Selector", position=[590, 170, 0], scale=[0.5, 0.5, 1], components=[{"type": "QuickCarSettings", "fields": {
            "Shifter": "UI Root/HUD/Selector/Knob", "selectedGearLabel": "UI Root/HUD/Selector/Knob/Letter",
            "shiftingSound": "click"}}],
            children=selector_gate() + [obj("Knob", position=[0, -225, 0], components=[
                picture("GearKnob", 120, 120, 3), {"type": "ui::DragObject"},
                {"type": "ui::EventTrigger", "fields": {"onPress": [quick("OnTouchedGear")],
                                                        "onDrag": [quick("OnDrggingShifter")],
                                                        "onRelease": [quick("OnReleaseGear")]}}],
                          children=[obj("Letter", components=[{"type": "ui::Label", "fields": {
                              "text": "D", "depth": CAPTION_DEPTH, "fontSize": 40}}])])]),
        # The throttle slider and the brake and handbrake buttons, on the right, in one
        # group: the shifter panel shows it with the driving HUD and hides it for menus,
        # so no pedal stays on the screen while a menu is open.
        obj("Pedals", children=[
            obj("Throttle", position=[580, -200, 0], components=[
                picture("PedalThrottle", 120, 260, 2),
                {"type": "ui::Slider", "fields": {"onPress": [pedal("onThrottlePressed")],
                                                  "onRelease": [pedal("onThrottleReleased")]}},
                {"type": "ThrottleSliderControll", "fields": {"slider": f"{PEDALS}/Throttle",
                                                              "BrakeBackGround": f"{PEDALS}/Brake/Highlight"}}]),
            obj("Brake", position=[440, -250, 0], components=[
                picture("PedalBrake", 120, 120, 2),
                {"type": "ui::EventTrigger", "fields": {"onPress": [pedal("OnBrakePressed")],
                                                        "onRelease": [pedal("OnBrakeReleased")]}}],
                children=[obj("Highlight", active=False, components=[picture("ButtonOn", 120, 120, 3)])]),
            obj("Handbrake", position=[300, -250, 0], components=[
                picture("Handbrake", 120, 120, 2),
                {"type": "ui::EventTrigger", "fields": {"onPress": [pedal("OnHandBrakePressed")],
                                                        "onRelease": [pedal("OnHandBrakeReleased")]}}])]),
        obj("Shifter", components=[{"type": "shifterControll", "fields": {"ThrottleSlide": PEDALS}}]),
        # The arrow steering buttons, shown in arrow steering only.
        obj("Left Right", active=False, children=[
            obj(side, position=[x, -250, 0], components=[
                picture("Arrow" + side, 140, 140, 2),
                {"type": "ui::EventTrigger", "fields": {"onPress": [root_call(press)],
                                                        "onRelease": [root_call("LeftRighReleased")]}}])
            for side, x, press in (("Left", -560, "LeftPressed"), ("Right", -380, "RightPressed"))]),
        obj("Action Button", active=False),
        obj("Reward Video Button"),
        obj("Reverse Sign", active=False),
        dashboard(),
        # Touch look in the middle band of the screen, and the field-of-view slider it sets up.
        obj("Look", components=[{"type": "JoyStickControl", "fields": {
            "fieldOfView": "UI Root/HUD/Field Of View", "FieldScrollBar": "UI Root/HUD/Field Of View/Slider",
            "perspectiveZoomSpeed": 0.05}}]),
        obj("Field Of View", active=False, children=[obj("Slider", components=[
            picture("SliderTrack", 400, 40, 3),
            {"type": "ui::Slider", "fields": {"thumb": "UI Root/HUD/Field Of View/Slider/Knob", "onChange": [
                {"target": "UI Root/HUD/Look", "component": "JoyStickControl", "method": "onFieldOfViewChanged"}]}}],
            children=[obj("Knob", components=[picture("SliderKnob", 56, 56, 4)])])]),
    ]
    fields = {
        "panel": "UI Root", "LeftRight": "UI Root/HUD/Left Right", **LAMP_FIELDS,
        **{field: f"{DASH}/{path}" for field, path in DASHBOARD_FIELDS.items()},
        "tachoKoff": -240, "tachoOffset": 120, "fuelTankKoff": -90, "fuelTankOffset": 45,
        "SetWheelButton": "UI Root/Menus/Settings/Wheel", "SetTiltButton": "UI Root/Menus/Settings/Tilt",
        "SetAnalogButton": "UI Root/Menus/Settings/Analog", "SetArowButton": "UI Root/Menus/Settings/Arrows",
        "LQ_button": "UI Root/Menus/Settings/Low Quality", "NQ_button": "UI Root/Menus/Settings/Normal Quality",
        "HQ_button": "UI Root/Menus/Settings/High Quality",
        "AmbientOcclusionTogggle": "UI Root/Menus/Settings/Ambient Occlusion",
        "MotionEffectToggle": "UI Root/Menus/Settings/Motion Blur",
        "AntiAliasingToggle": "UI Root/Menus/Settings/Anti Aliasing",
        "filterEffectTogle": "UI Root/Menus/Settings/Colour Filter",
        "SaveBatteryModeToggle": "UI Root/Menus/Settings/Battery Saving",
        "menus": [f"UI Root/Menus/{m['name']}" for m in menus],
        "LabelTop": "UI Root/HUD/Top/Label", "LabelMiddle": "UI Root/HUD/Middle/Label",
        "TimeLabel": "UI Root/HUD/Time", "DistanceLabel": "UI Root/HUD/Distance/Label",
        "TitleLabel": "UI Root/Menus/First/Title", "SelectorParent": "UI Root/HUD/Selector",
        "ActionButton": "UI Root/HUD/Action Button", "RewardVideoButton": "UI Root/HUD/Reward Video Button",
        "ReverseSign": "UI Root/HUD/Reverse Sign",
        "FailLabel": "UI Root/Menus/Fail/Fail Label", "levelFailShowItems": "UI Root/Menus/Fail/Fail Items",
        "LoadingRewardVideo": "UI Root/Menus/Fail/Loading Video",
        "CancelShowRewardButton": "UI Root/Menus/Fail/Cancel Video",
        "DoneLabel": "UI Root/Menus/Level Done/Done Label",
        "MoneyWonLevelLabel": "UI Root/Menus/Level Done/Money Won",
        "DoubleMoneyButton": "UI Root/Menus/Level Done/Double Money",
        "PauseLoadingLabel": "UI Root/Menus/Pause/Loading Label",
        "parentForLevels": "UI Root/Menus/Other Levels/Levels",
        "overAllProgress": "UI Root/Menus/Other Levels/Progress",
        "racingScrollBar": "UI Root/Menus/Other Levels/Scroll",
        "ManualModeSprites": ["UI Root/Menus/Gearbox/Modes/Easy", "UI Root/Menus/Gearbox/Modes/Normal",
                              "UI Root/Menus/Gearbox/Modes/Hard"],
    }
    # The interface is laid out for a 1280 x 720 box, which stays whole on narrower screens.
    return obj("UI Root", components=[{"type": "ui::Root", "fields": {"manualWidth": 1280}}, {"type": "ui::Panel"},
                                      {"type": "MenuLevelParent", "fields": fields}],
               children=[obj("Menus", children=menus), obj("HUD", children=hud),
                         label("Message", active=False, extra=[{"type": "ui::Typewriter"}])])


def level_record(lv, props_path, scene_kind):
    sx, sz, syaw = lv["start"]
    tx, tz, tyaw = lv["target"]
    rules = lv["rules"]
    fx, fz = forward(tyaw)
    rec = {
        "carId": lv["car"],
        "initialCamPos": [tx - 12 * fx + 6, 9, tz - 12 * fz],
        "initialCamRot": [30, tyaw, 0],
        "carInitialPos": [sx, 0.6 if lv["id"] not in (57, 58, 59, 60) else -0.2, sz],
        "carInitRot": [0, syaw, 0],
        "levelTime": lv["time"],
        # The corner-cube parent faces away from the parked car's nose.
        "parkingTriggerParentPos": [tx, 0, tz],
        "parkingTriggerParentRot": [0, (tyaw + 180) % 360, 0],
        "messages": HINTS + ["", ""],
        "ObjectsForEnable": [props_path],
        "cameraDatas": [{"distance": 0, "height": 0, "pitchAngleOffset": 0, "YawAngle": 0, "SmoothFollowAdd": 0}
                        for _ in range(6)],
    }
    if "reverse" in rules:
        rec["isReverseParking"] = True
        rec["AngleMeasurePoint"] = props_path + "/Angle Point"
    if "fixedcam" in rules:
        rec["HasFixedCam"] = True
        rec["ChangeCamToFixed"] = True
        rec["FixedCamPos"] = [tx + 10, 6, tz]
    if "nostop" in rules:
        rec["CheckForStop"] = False
    if "gear" in rules:
        rec["StartGear"] = int(rules["gear"])
    if "onfoot" in rules:
        rec["DriverOutSideBegin"] = True
        rec["driverStartPos"] = [sx + 3, 0.1, sz]
        rec["driverStartRot"] = [10, syaw, 0]
    if "freeze" in rules:
        rec["StopCarCompletly"] = True
    if "cam" in rules:
        rec["IntitialCamIndex"] = int(rules["cam"])
    if "building" in rules:
        rec["ParkingToUse"] = int(rules["building"])
        rec["ShowPartsWhenStartPressed"] = 2
        rec["EnabelParkingSenceStart"] = True
    else:
        rec["ParkingToUse"] = 0
        rec["ShowPartsWhenStartPressed"] = 0
    if "targetpos" in rules:
        rec["SetCarTargetPos"] = True
        rec["SetCarTargetRot"] = True
        rec["carTargetPos"] = [tx, 0.6, tz]
        rec["carTargetRot"] = [0, tyaw, 0]
    if "trailer" in rules:
        rec["WithTrailer"] = True
    elif "load-trailer" in rules:
        rec["WithTrailer"] = False
        rec["LoadTrailer"] = True
    else:
        rec["WithTrailer"] = False
    if lv["id"] == 56:
        # The second object to switch on is the sign at the car the driver walks to.
        rec["ObjectsForEnable"] = [props_path, props_path + "/Sit Sign"]
    if scene_kind & {"race", "follow"} and lv["id"] in (42, 57, 58, 59, 60):
        rec["fieldOfView"] = 0
    return rec


def props_for(lv):
    """The level's own scene objects: parked obstacles beside the bay, the reverse
    angle point, the level-56 sign and the fixed-camera zone."""
    tx, tz, tyaw = lv["target"]
    fx, fz = forward(tyaw)
    rx, rz = fz, -fx  # right of the parked car
    kids = []
    for k in range(int(lv["rules"].get("props", 0))):
        side = 1 if k % 2 == 0 else -1
        row = k // 2
        px = tx + side * 3.2 * rx + row * 6 * fx
        pz = tz + side * 3.2 * rz + row * 6 * fz
        kids.append(solid(f"Parked {k + 1}", [1.9, 1.5, 4.5], "Parked Car", position=[px, 0.75, pz], rotation=[0, tyaw, 0]))
    if "reverse" in lv["rules"]:
        kids.append(obj("Angle Point", position=[tx + 10 * fx, 0, tz + 10 * fz]))
    if lv["id"] == 56:
        kids.append(obj("Sit Sign", active=False))
    if "fixedcam" in lv["rules"]:
        kids.append(obj("hasFixedCam", position=[tx, 1, tz], components=box([12, 3, 14], trigger=True, mesh=False)))
    return obj(f"Level {lv['id']}", active=False, children=kids)


def ground_tiles(kind):
    y = -1.5 if "race" in kind else -0.5
    tiles = [(x, z) for x in range(-150, 151, 100) for z in range(-150, 151, 100)]
    if "race" in kind:
        tiles += [(2429, z) for z in range(350, 1051, 100)]
    return [solid(f"Tile {k}", [100, 1, 100], "Asphalt", tag="Road", position=[x, y, z]) for k, (x, z) in enumerate(tiles)]


def race_paths():
    paths = []
    for x in RACE_X:
        paths.append([[x, 0, 1010 - 2.5 * i] for i in range(RACE_POINTS)])
    # The rival drives its path towards lower indices: its points run from the finish back.
    paths[1].reverse()
    return paths


def scene_document(index, levels):
    name, kind = SCENES[index]
    props = [props_for(lv) for lv in levels]
    records = [level_record(lv, f"World/Levels/Level {lv['id']}", kind) for lv in levels]
    first = levels[0]
    camera_components = [
        {"type": "Camera", "fields": {"farClipPlane": 400}},
        {"type": "MainController", "fields": {"MessageLabel": "UI Root/Message", "directionalLight": "Sun"}},
        {"type": "CarCameras"},
        {"type": "CarCamerasController"},
        {"type": "FPSDisplay2"},
        {"type": "LevelSceneControl", "fields": {"highQualityObjects": ["World/Detailed Props"],
                                                  "lowQualityObjects": ["World/Plain Props"]}},
    ]
    level_fields = {
        "levelDatas": records,
        "ParkingLights": "World/Parking Lights",
        "carCamerasController": "Main Camera",
        "ParkingTriggersParent": "World/Parking Cubes",
        "FL": "World/Parking Cubes/FLeft", "FR": "World/Parking Cubes/FRight",
        "RL": "World/Parking Cubes/RLeft", "RR": "World/Parking Cubes/RRight",
        "Arrow": "World/Arrow", "ParkHere3DText": "World/Parking Cubes/Park Here",
        "CamChangeButton": "UI Root/Menus/Driving/Camera", "wheel": "SteeringWheel",
        # Opened straight from the editor: the scene's first level.
        "IndexToLoad": 0, "SceneForLoad": index, "levelID": first["id"],
    }
    world = [
        # Ground in tiles of 100 m: wheel rays against one huge box lose precision.
        obj("Ground", tag="Road", children=ground_tiles(kind)),
        obj("Parking Lights"), obj("Detailed Props"), obj("Plain Props"),
        obj("Parking Cubes", children=[
            obj(n, position=[0, 0.5, 0], layer=2, components=box([0.6, 2, 0.6], trigger=True, mesh=False))
            for n in ("FLeft", "FRight", "RLeft", "RRight")] + [obj("Park Here", components=[{"type": "TextMesh"}])]),
        obj("Arrow", active=False),
        obj("Levels", children=props),
    ]
    for edge, (pos, size) in {"North": ([0, 2, 150], [300, 4, 1]), "South": ([0, 2, -150], [300, 4, 1]),
                              "East": ([150, 2, 0], [1, 4, 300]), "West": ([-150, 2, 0], [1, 4, 300])}.items():
        if "race" not in kind:
            world.append(obj(f"Edge {edge}", tag="restrict", position=pos, components=box(size, trigger=True, mesh=False)))
    if "buildings" in kind:
        level_fields.update({"ParkingBuilding1": "World/Parking Building 1", "ParkingBuilding2": "World/Parking Building 2",
                             "Entrance1": "World/Entrance 1", "Entrance2": "World/Entrance 2",
                             "OtherSceneBuildings": "World/Other Buildings"})
        world += [obj("Parking Building 1", active=False), obj("Parking Building 2", active=False),
                  obj("Entrance 1"), obj("Entrance 2"), obj("Other Buildings")]
    if "world" in kind:
        # Street lamps, lit only at night.
        world.append(obj("Street Lamps", children=[
            obj(f"Lamp {k}", position=[-60 + 40 * k, 6, 40], components=[{"type": "Light", "fields": {"type": 1, "range": 18}}])
            for k in range(4)]))
    objects = [
        obj("StaticData", components=[{"type": "SetStaticData"}]),
        obj("Main Camera", tag="MainCamera", position=[0, 3, -8],
            components=camera_components + [{"type": "LevelScript", "fields": level_fields}]),
        ui_root(),
        obj("Sun", rotation=[50, -30, 0], components=[{"type": "Light", "fields": {"shadows": 2}}]),
        obj("World", children=world),
    ]
    if "cargo" in kind:
        objects.append(cargo_controller(index == 3))
    if "race" in kind or "follow" in kind:
        paths = race_paths() if "race" in kind else [follow_path()]
        targets = [{"type": "TargetControll", "fields": {"targets1V3": paths}}]
        if "follow" in kind:
            # The followed red car is the scene's level traffic.
            targets.append({"type": "TrafficCarControl", "fields": {"TrafficNumber": 0, "targetSpeed": 20}})
        objects.append(obj("Targets", components=targets))
    ids = {lv["id"] for lv in levels}
    if SPLINE_LEVEL in ids:
        objects.append(spline_traffic())
    if ids & MAIN_LOOP_LEVELS:
        objects += main_loop_traffic()
    if "race" in kind:
        objects.append(race_objects())
    if "follow" in kind:
        objects.append(obj("Red Car Start", position=[0, 0.6, 12]))
    if "world" in kind:
        # The world manager switches these levels between day and night: the sun, the
        # skies and the street lamps that only burn at night.
        objects[1]["components"].append({"type": "SceneControl", "fields": {
            "directionLight11": "Sun", "lightSky": "SkySunny", "darkSky": "SkyNight",
            "scene11Lights": [f"World/Street Lamps/Lamp {k}" for k in range(4)]}})
    if "towload" in kind:
        level_fields["towLoad"] = "Tow Load"
        objects[1]["components"][5]["fields"]["CarTowLoad"] = "Tow Load"
        objects.append(obj("Tow Load", active=False, position=[0, 0.8, -30],
                           components=[{"type": "Rigidbody", "fields": {"mass": 1200, "isKinematic": True}}] +
                           box([1.8, 1.4, 4.2])))
    return {"objects": objects}


# Level traffic. The spline-car level drives kinematic cars on four waypoint loops
# round the yard; the main-loop levels publish a main loop (row 3 of the lanes) whose
# points 890..1039, the stretch their route cars take, go once round a loop round
# the yard; the rest of the row repeats that loop, so every point follows the last.
SPLINE_LEVEL = 40
MAIN_LOOP_LEVELS = {85, 86}
MAIN_LOOP_LENGTH = 1040
MAIN_LOOP_FIRST = 890
MAIN_LOOP_POINTS = 150


def circle(radius, count, y=0.0):
    return [[round(radius * math.sin(2 * math.pi * k / count), 3), y,
             round(radius * math.cos(2 * math.pi * k / count), 3)] for k in range(count)]


def spline_traffic():
    paths = [obj(f"Path {p}", components=[{"type": "PathManager", "fields": {"waypoints": circle(95 + 12 * p, 48)}}])
             for p in range(4)]
    return obj("Traffic", children=paths, components=[
        {"type": "TargetControll", "fields": {"pathWaypoints": [f"Traffic/Path {p}" for p in range(4)]}},
        {"type": "TrafficCarControl", "fields": {"TrafficNumber": 0, "targetSpeed": 20}}])


def main_loop_traffic():
    loop = circle(110, MAIN_LOOP_POINTS)
    row = [loop[(k - MAIN_LOOP_FIRST) % MAIN_LOOP_POINTS] for k in range(MAIN_LOOP_LENGTH)]
    return [obj("Lanes", components=[{"type": "Sort2", "fields": {"row4TrafficArrayV": row}}]),
            obj("Traffic", components=[{"type": "TargetControll"},
                                       {"type": "TrafficCarControl", "fields": {"TrafficNumber": 0, "targetSpeed": 15}}])]


def follow_path():
    # A wide loop ahead of the start: 40 points on a 40 m circle.
    return [[40 * math.sin(2 * math.pi * i / 40), 0, 12 + 40 - 40 * math.cos(2 * math.pi * i / 40)] for i in range(40)]


def race_objects():
    z_stop = RIVAL_START[2] - 15
    # Each lane has its start line, a trigger named "stop" where the car waits for the lights.
    kids = [obj("Player Lane", children=[obj("stop", position=[RACE_X[0], 0, z_stop],
                                             components=box([3, 4, 1], trigger=True, mesh=False))]),
            obj("Rival Lane", children=[obj("stop", position=[RACE_X[1], 0, z_stop],
                                            components=box([3, 4, 1], trigger=True, mesh=False))]),
            obj("Finish", position=[(RACE_X[0] + RACE_X[1]) / 2, 0, FINISH_Z],
                components=box([12, 4, 1], trigger=True, mesh=False))]
    # The start-light tree beside the lanes: stage and ready lamps of the player's lane
    # (0, 2) and the rival's (1, 3) side by side, then the three amber lamps and the green one.
    mid = (RACE_X[0] + RACE_X[1]) / 2
    kids.append(obj("Start Line", position=[mid, 0, z_stop]))
    lamps = []
    for k in range(8):
        x, y = (mid + 5 + 0.4 * (k % 2), 2.8 - 0.35 * (k // 2)) if k < 4 else (mid + 5.2, 2.0 - 0.35 * (k - 4))
        lamps.append(obj("Lamp %d" % k, position=[x, y, z_stop], scale=[0.3, 0.3, 0.1],
                         components=[{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                                     {"type": "MeshRenderer", "fields": {"materials": ["Start Lamp %d" % k]}}]))
    kids.append(obj("Lights", children=lamps))
    tree = {"type": "TreeControll", "fields": {"materials": ["Start Lamp %d" % k for k in range(8)],
                                                "startLine": "Race/Start Line"}}
    return obj("Race", children=kids, components=[tree])


def cargo_controller(on_truck):
    groups = []
    for g in range(3):
        pieces = [obj(f"Box {p + 1}", layer=15, position=[(p % 2) * 0.5 - 0.25, 0.3 + (p // 2) * 0.45, 0],
                      components=[{"type": "Rigidbody", "fields": {"mass": 20}}, {"type": "LoadTriger"}] +
                      box([0.4, 0.4, 0.4]))
                  for p in range(4)]
        # The rack the pieces ride in: a floor and low rails, on the cargo layer, so that
        # the pieces touching it never count as lost.
        rack = [obj("Rack Floor", layer=15, position=[0, 0.05, 0], components=box([1.4, 0.1, 1.6])),
                obj("Rack Left", layer=15, position=[-0.75, 0.35, 0], components=box([0.1, 0.5, 1.6])),
                obj("Rack Right", layer=15, position=[0.75, 0.35, 0], components=box([0.1, 0.5, 1.6])),
                obj("Rack Front", layer=15, position=[0, 0.35, 0.85], components=box([1.6, 0.5, 0.1])),
                obj("Rack Back", layer=15, position=[0, 0.35, -0.85], components=box([1.6, 0.5, 0.1]))]
        groups.append(obj(f"Group {g}", active=False, children=pieces + rack))
    fields = {
        "loads": [{"childs": [f"Cargo/Group {g}/Box {p + 1}" for p in range(4)]} for g in range(3)],
        "parentsOfLoads": [f"Cargo/Group {g}" for g in range(3)],
        # On a car's roof; in the trailer scene on the truck's bed and the trailer's box.
        "parentPostionsInital": ([[0, 2.45, -1.5], [0, 2.45, -1.5], [0, 2.63, -3.85]] if on_truck
                                 else [[0, 1.2, -0.8], [0, 1.2, -0.8], [0, 1.4, 0]]),
        "eulerInitial": [[0, 0, 0]] * 3,
    }
    return obj("Cargo", components=[{"type": "LoadControl", "fields": fields}], children=groups)


def level_list(levels):
    entries = []
    for lid in range(LIST_LENGTH):
        if lid == FREE_DRIVE_ID:
            entries.append({"id": lid, "SceneForLoad": FREE_DRIVE_SCENE - 1, "IndexInScene": 0,
                            "Title": "Free Drive", "image": "levels/freedrive"})
            continue
        lv = levels.get(lid)
        if lv is None:
            raise SystemExit(f"level {lid} has no line in {TABLE}")
        entries.append({"id": lid, "SceneForLoad": lv["scene"] - 1, "IndexInScene": lv["index"],
                        "Title": lv["title"], "image": f"levels/level{lid}"})
    return entries


def write_json(path, doc):
    """One line per top-level object, so that a change shows as the objects it touched."""
    path.parent.mkdir(parents=True, exist_ok=True)
    lines = ",\n".join("    " + json.dumps(o) for o in doc["objects"])
    path.write_text('{\n  "objects": [\n' + lines + "\n  ]\n}\n", encoding="utf-8")


def main():
    argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter).parse_args()
    levels = read_table()
    by_scene = {}
    for lid in sorted(levels):
        lv = levels[lid]
        lv["index"] = len(by_scene.setdefault(lv["scene"], []))
        by_scene[lv["scene"]].append(lv)

    entries = level_list(levels)
    out = ROOT / "data" / "resources" / "AllLevelOrder.json"
    with open(out, "w", encoding="utf-8") as f:
        f.write('{\n  "name": "AllLevelOrder",\n')
        f.write('  "components": [{"type": "AllLevelOrder", "fields": {"LevelsDatas": [\n')
        f.write(",\n".join("    " + json.dumps(e) for e in entries))
        f.write("\n  ]}}]\n}\n")

    for index, group in sorted(by_scene.items()):
        write_json(ROOT / "data" / "scenes" / "levels" / f"{SCENES[index][0]}.json", scene_document(index, group))

    build_path = ROOT / "data" / "scenes" / "build.json"
    build = json.loads(build_path.read_text(encoding="utf-8"))
    level_indices = set(SCENES)
    rows = [r for r in build["scenes"] if r["index"] not in level_indices]
    rows += [{"index": i, "name": SCENES[i][0], "file": f"scenes/levels/{SCENES[i][0]}.json"} for i in sorted(by_scene)]
    rows.sort(key=lambda r: r["index"])
    with open(build_path, "w", encoding="utf-8") as f:
        f.write('{\n  "scenes": [\n')
        f.write(",\n".join("    " + json.dumps(r) for r in rows))
        f.write("\n  ]\n}\n")
    print(f"{len(entries)} list entries, {len(by_scene)} level scenes")


if __name__ == "__main__":
    main()
