#!/usr/bin/env python3
"""Builds the free-drive world from tools/world/layout.json.

Writes data/scenes/world/freedrive_world.json (the world objects the free-drive
scene includes: lanes, junction records, triggers, zone probe, spawn points, home
points, ambience, finish markers, the world edge, and the field values of the
world manager and the free-drive controller) and one scene per world part
(data/scenes/world/part<index>_<name>.json: ground, required root objects, anchors).

Usage: tools/world/make_world.py [--check]   (--check: fail when the files differ)
"""
import argparse
import json
import math
import pathlib
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent.parent
LAYOUT = ROOT / "tools" / "world" / "layout.json"
OUT = ROOT / "data" / "scenes" / "world"

# The zone probe's own layer: its boxes collide with nothing, so no trigger
# handler ever mistakes them for the world's triggers of the same names.
PROBE_LAYER = 21
PART_FILES = {14: "maincity", 15: "desert", 16: "mountain", 17: "island", 18: "road2",
              19: "road1", 23: "racetrack", 24: "straightroad", 25: "parking"}


def r2(v):
    return round(v, 2)


def vec(p):
    return [r2(p[0]), r2(p[1]), r2(p[2])]


def left_of(heading):
    """Unit vector to the left of a heading (degrees, 0 north, 90 east)."""
    h = math.radians(heading)
    return (-math.cos(h), 0.0, math.sin(h))


def ahead(heading):
    h = math.radians(heading)
    return (math.sin(h), 0.0, math.cos(h))


def add(a, b, s=1.0):
    return (a[0] + b[0] * s, a[1] + b[1] * s, a[2] + b[2] * s)


class World:
    def __init__(self, layout):
        self.L = layout
        self.spacing = layout["spacing"]
        self.main = []      # main-loop points
        self.heading = []   # heading at each main-loop point
        self.zone_of_main = []
        self.build_main()
        self.rows = {}
        self.build_side_rows()
        self.build_mountain()
        self.build_race()
        self.zones = {}
        self.build_zones()

    # ---- lanes
    def build_main(self):
        m = self.L["mainRoad"]
        pos = tuple(m["start"])
        hd = float(m["heading"])
        for part in m["parts"]:
            assert part["first"] == len(self.main), (part["zone"], part["first"], len(self.main))
            for kind, n in part["legs"]:
                turn = {"straight": 0.0, "right": 90.0, "left": -90.0}[kind] / n
                for _ in range(n):
                    self.main.append(pos)
                    self.heading.append(hd)
                    self.zone_of_main.append(part["zone"])
                    # Half the turn before the step and half after: the chord of an arc.
                    hd += turn / 2
                    pos = add(pos, ahead(hd), self.spacing)
                    hd += turn / 2

    def side(self, i, offset):
        return add(self.main[i], left_of(self.heading[i]), offset)

    def build_side_rows(self):
        self.rows[3] = list(self.main)
        self.rows[4] = [self.side(i, self.L["laneWidth"]) for i in range(len(self.main))]
        for r in self.L["sideRows"]["rows"]:
            size = 0
            for first, _, count in r["stretches"]:
                size = max(size, first + count)
            for idx, _, _ in r["markers"]:
                size = max(size, idx + 1)
            pts = [None] * size
            for first, main_first, count in r["stretches"]:
                for k in range(count):
                    pts[first + k] = self.side(main_first + k, r["offset"])
            for idx, junction, at_main in r["markers"]:
                p = self.side(at_main, r["offset"])
                pts[idx] = (p[0], 100.0 + junction, p[2])
            assert all(p is not None for p in pts), r["row"]
            self.rows[r["row"]] = pts

    def build_mountain(self):
        m = self.L["mountainLoops"]
        n, radius = m["points"], m["radius"]
        near = self.main[m["nearMain"]]
        east = (1.0, 0.0, 0.0)
        self.loop_centre = add(near, east, m["gap"] + radius)
        distinct = n - 3
        for row, offset in m["offsets"].items():
            pts = []
            for k in range(n):
                q = (k - 2) % distinct
                # Clockwise from above; loop index nearIndex is the loop's westmost point.
                phi = math.radians(270.0 + (q - (m["nearIndex"] - 2)) * 360.0 / distinct)
                rr = radius + float(offset)  # the left of clockwise travel is outwards
                pts.append((self.loop_centre[0] + rr * math.sin(phi), 0.0, self.loop_centre[2] + rr * math.cos(phi)))
            self.rows[int(row)] = pts
        road = self.L["mountainRoad"]
        start = add(self.loop_centre, tuple(road["from"]))
        for row, offset in road["offsets"].items():
            base = add(start, left_of(road["heading"]), float(offset))
            self.rows[int(row)] = [add(base, ahead(road["heading"]), self.spacing * k) for k in range(road["points"])]

    def build_race(self):
        r = self.L["raceTrack"]
        near = self.main[self.L["mountainLoops"]["nearMain"]]
        start = (near[0] - r["offsetWest"], 0.0, near[2] - r["startBack"])
        self.race = []
        for lane in range(2):
            base = add(start, (1.0, 0.0, 0.0), r["laneGap"] * lane)
            self.race.append([add(base, (0.0, 0.0, 1.0), self.spacing * k) for k in range(r["points"])])

    # ---- zones
    def lane_points(self):
        """Every road point of every lane with its lane name (markers left out)."""
        for row, pts in sorted(self.rows.items()):
            for i, p in enumerate(pts):
                if p[1] < 90:
                    yield ("row %d" % row, i, p)
        for lane, pts in enumerate(self.race):
            for i, p in enumerate(pts):
                yield ("race lane %d" % (lane + 1), i, p)

    def build_zones(self):
        margin = self.L["zoneMargin"]
        boxes = {}
        for name, i, p in self.lane_points():
            z = self.zone_for_point(name, i, p)
            b = boxes.setdefault(z, [p[0], p[2], p[0], p[2]])
            b[0], b[1], b[2], b[3] = min(b[0], p[0]), min(b[1], p[2]), max(b[2], p[0]), max(b[3], p[2])
        for z, b in boxes.items():
            mg = 30.0 if z == "race" else margin
            boxes[z] = [b[0] - mg, b[1] - mg, b[2] + mg, b[3] + mg]
        # Consecutive parts of the main loop meet half-way between their border points,
        # across the direction of travel there.
        parts = self.L["mainRoad"]["parts"]
        for a, b in zip(parts, parts[1:]):
            i = b["first"]
            mid = add(self.main[i - 1], self.main[i], 1.0)
            mid = (mid[0] / 2, 0, mid[2] / 2)
            hd = self.heading[i] % 360
            if abs(hd) < 1 or abs(hd - 360) < 1:
                boxes[a["zone"]][3] = min(boxes[a["zone"]][3], mid[2])
                boxes[b["zone"]][1] = max(boxes[b["zone"]][1], mid[2])
            elif abs(hd - 90) < 1:
                boxes[a["zone"]][2] = min(boxes[a["zone"]][2], mid[0])
                boxes[b["zone"]][0] = max(boxes[b["zone"]][0], mid[0])
            else:
                raise SystemExit("a border of the main loop must be crossed heading north or east")
        city = self.main[self.L["mainRoad"]["parts"][2]["first"]]
        for key in ("island", "parking"):
            x0, z0, x1, z1 = self.L["extraZones"][key]
            boxes[key] = [city[0] + x0, city[2] + z0, city[0] + x1, city[2] + z1]
        boxes["straight"] = list(self.L["extraZones"]["straight"]["absolute"])
        self.zones = boxes
        # Disjoint, and each lane point in its own zone.
        keys = sorted(boxes)
        for i, a in enumerate(keys):
            for b in keys[i + 1:]:
                A, B = boxes[a], boxes[b]
                if A[0] < B[2] and B[0] < A[2] and A[1] < B[3] and B[1] < A[3]:
                    raise SystemExit("zones %s and %s overlap: %s %s" % (a, b, A, B))

    def zone_for_point(self, lane, i, p):
        if lane.startswith("race"):
            return "race"
        row = int(lane.split()[1])
        if row >= 8:
            return "mountain"
        # City rows: the zone of the nearest main-loop point.
        best, bi = None, 0
        lo = 0 if row in (3, 4) else 0
        if row in (3, 4):
            return self.zone_of_main[i]
        for k in range(lo, len(self.main)):
            d = (self.main[k][0] - p[0]) ** 2 + (self.main[k][2] - p[2]) ** 2
            if best is None or d < best:
                best, bi = d, k
        return self.zone_of_main[bi]

    def zone_centre(self, key):
        b = self.zones[key]
        return ((b[0] + b[2]) / 2, 0.0, (b[1] + b[3]) / 2)


# ---------------------------------------------------------------- objects

def obj(name, position=None, rotation=None, components=None, children=None, tag=None, layer=None, active=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    if position is not None:
        o["position"] = vec(position)
    if rotation is not None:
        o["rotation"] = [r2(rotation[0]), r2(rotation[1]), r2(rotation[2])]
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def box(size, trigger):
    f = {"size": [r2(s) for s in size]}
    if trigger:
        f["isTrigger"] = True
    return {"type": "BoxCollider", "fields": f}


def zone_box_object(name, b, height, y, trigger, tag=None, layer=None):
    centre = ((b[0] + b[2]) / 2, y, (b[1] + b[3]) / 2)
    return obj(name, centre, components=[box((b[2] - b[0], height, b[3] - b[1]), trigger)], tag=tag, layer=layer)


def road_trigger(w, name, i, tag=None, active=None, extra=None):
    size = w.L["triggerSize"]
    comps = [box(size, True)] + (extra or [])
    centre = add(w.main[i], left_of(w.heading[i]), 1.75)
    return obj(name, (centre[0], size[1] / 2 - 1, centre[2]), (0, w.heading[i], 0), comps, tag=tag, active=active)


def free_drive_world(w):
    L = w.L
    zones = {z["key"]: z for z in L["zones"]}
    objects = []

    # Lanes and their publisher.
    def pts(row):
        return [vec(p) for p in w.rows[row]]
    sort2 = {
        "row%dTrafficArrayV" % (r + 1): pts(r) for r in range(8)
    }
    sort2.update({
        "MountainRoadRoundBigV": pts(8), "MountainRoadRoundBigV2": pts(9),
        "MountainRoadRoundBigV3": pts(10), "MountainRoadRoundBigV4": pts(11),
        "MountainRoad402_1V": pts(12), "MountainRoad402_2V": pts(13),
        "waypointRacing402_1": "Lanes/Racing402_1", "waypointRacing402_2": "Lanes/Racing402_2",
    })
    racing = [obj("Racing402_%d" % (lane + 1), children=[obj("wp%d" % k, p) for k, p in enumerate(w.race[lane])])
              for lane in range(2)]
    objects.append(obj("Lanes", components=[{"type": "Sort2", "fields": sort2}], children=racing))

    # Triggers along the main loop: loads and atmospheres around each border, middles.
    trig = []
    parts = L["mainRoad"]["parts"]
    bt = L["borderTriggers"]
    for a, b in zip(parts, parts[1:]):
        i = b["first"]
        za, zb = zones[a["zone"]], zones[b["zone"]]
        trig.append(road_trigger(w, zb["load"], i - bt["loadAhead"]))
        trig.append(road_trigger(w, za["load"], i + bt["loadAhead"] - 1))
        trig.append(road_trigger(w, za["settings"], i - bt["settingsAhead"], tag="SceneSettings"))
        trig.append(road_trigger(w, zb["settings"], i + bt["settingsAhead"] - 1, tag="SceneSettings"))
    ends = [p["first"] for p in parts] + [len(w.main)]
    for k, part in enumerate(parts):
        z = zones[part["zone"]]
        trig.append(road_trigger(w, z["middle"], (ends[k] + ends[k + 1]) // 2))
    tun = L["tunnel"]
    trig.append(road_trigger(w, "inTunnel", tun["from"]))
    trig.append(road_trigger(w, "outTunnel", tun["to"]))
    # Lane index triggers where the mountain loop passes the main loop.
    m = L["mountainLoops"]
    trig.append(obj("TargetIndex Mountain", w.rows[8][m["nearIndex"]], components=[
        box((12, 8, 12), True),
        {"type": "TargetSet", "fields": {"targetIndexToSetMountain": m["nearIndex"]}}], tag="TargetIndex"))
    city_slow = 900
    trig.append(road_trigger(w, "TargetIndex City", city_slow, tag="TargetIndex", extra=[
        {"type": "TargetSet", "fields": {"targetIndexToSetMainRoad": city_slow, "setSpeed": 22.0}}]))
    # Entrances of the parts off the main loop.
    for key in ("island", "straight", "parking", "race"):
        b = w.zones[key]
        z = zones[key]
        c = w.zone_centre(key)
        trig.append(obj(z["load"], (b[0] + 10, 5, c[2]), components=[box((16, 12, 30), True)]))
        if z["middle"]:
            trig.append(obj(z["middle"], (c[0], 5, c[2]), components=[box((20, 12, 20), True)]))
        if z["settings"]:
            trig.append(obj(z["settings"], (b[0] + 24, 5, c[2]), components=[box((8, 12, 30), True)],
                            tag="SceneSettings"))
    ib = w.zones["island"]
    trig.append(obj("outIsland", (ib[2] - 10, 5, (ib[1] + ib[3]) / 2), components=[box((16, 12, 60), True)]))
    pb = w.zones["parking"]
    trig.append(zone_box_object("onParking", [pb[0] + 20, pb[1] + 20, pb[2] - 20, pb[3] - 20], 12, 5, True))
    objects.append(obj("Triggers", children=trig))

    # The straight road's rescue trigger, armed only during a rescue.
    sb = w.zones["straight"]
    objects.append(zone_box_object("OnStraightRoad", sb, 30, 10, True))
    objects[-1]["active"] = False

    # Zone probe: one box per zone, on its own layer.
    probe = []
    for key, z in zones.items():
        probe.append(zone_box_object(z["probe"], w.zones[key], 400, 100, True, tag="ZoneProbe", layer=PROBE_LAYER))
    objects.append(obj("ZoneProbe", active=False, children=probe))

    # The edge of the world: four walls just outside every zone.
    xs = [b[0] for b in w.zones.values()] + [b[2] for b in w.zones.values()]
    zs = [b[1] for b in w.zones.values()] + [b[3] for b in w.zones.values()]
    x0, x1, z0, z1 = min(xs) - 20, max(xs) + 20, min(zs) - 20, max(zs) + 20
    walls = [
        obj("West", (x0 - 10, 20, (z0 + z1) / 2), components=[box((20, 60, z1 - z0 + 40), True)], tag="restrict"),
        obj("East", (x1 + 10, 20, (z0 + z1) / 2), components=[box((20, 60, z1 - z0 + 40), True)], tag="restrict"),
        obj("South", ((x0 + x1) / 2, 20, z0 - 10), components=[box((x1 - x0 + 40, 60, 20), True)], tag="restrict"),
        obj("North", ((x0 + x1) / 2, 20, z1 + 10), components=[box((x1 - x0 + 40, 60, 20), True)], tag="restrict"),
    ]
    objects.append(obj("Edge", children=walls))

    # Spawn points.
    spawn = []
    sp = L["spawns"]
    spawn_paths = {}
    for key, s in sp.items():
        if key == "about":
            continue
        kids = []
        if "mainIndex" in s:
            for k in range(8):
                i = s["mainIndex"] - 7 + 2 * k
                kids.append(obj(str(k), w.main[i], (0, w.heading[i], 0)))
        else:
            for k in range(8):
                lane, idx = k % 2, s["raceIndex"] + 2 * (k // 2)
                kids.append(obj(str(k), w.race[lane][idx], (0, 0, 0)))
        name = key[0].upper() + key[1:]
        spawn.append(obj(name, children=kids))
        spawn_paths[key] = ["Spawn/%s/%d" % (name, k) for k in range(8)]
    objects.append(obj("Spawn", children=spawn))

    # Home and rescue points.
    h = L["home"]
    corner = (ib[0], 0, ib[1])
    straight_mid_z = (sb[1] + sb[3]) / 2
    places = [
        obj("CarInHome", add(corner, tuple(h["car"]))),
        obj("PersonInHome", add(corner, tuple(h["person"]))),
        obj("IslandToRoad", add(corner, tuple(h["toRoad"]))),
        obj("StraightRoadPoint1", (sb[0] + 60, 0.5, straight_mid_z)),
        obj("StraightRoadPoint2", (sb[2] - 60, 0.5, straight_mid_z)),
        obj("RacingToRoad", children=[obj("%d" % k, w.race[k % 2][10 + 30 * (k // 2)], (0, 0, 0)) for k in range(4)]),
    ]
    objects.append(obj("Places", children=places))

    # Ambience, birds, street lamps, finish markers.
    audio = []
    for name, clip, loop in [("forest", "forest", True), ("forestRandom1", "forestRandom1", False),
                             ("forestRandom2", "forestRandom2", False), ("forestRandom3", "forestRandom3", False),
                             ("City", "city", True), ("desertAudio", "desert", True),
                             ("desertAudioRandom1", "desertRandom1", False), ("nightAmbientSound", "nightAmbient", True)]:
        audio.append(obj(name, components=[{"type": "AudioSource", "fields": {"clip": clip, "loop": loop, "playOnAwake": False}}]))
    objects.append(obj("Ambience", children=audio))
    objects.append(obj("Birds", add(w.main[100], (0, 1, 0), 10)))
    lamps = []
    city_part = parts[2]
    for i in range(city_part["first"], city_part["first"] + city_part["legs"][0][1], L["streetLights"]["every"]):
        p = add(w.side(i, -12.0), (0, 1, 0), 7)
        lamps.append(obj("Lamp %d" % i, p, (90, 0, 0), [{"type": "Light", "fields": {"type": 2, "range": 25, "spotAngle": 70, "intensity": 2}}]))
    objects.append(obj("StreetLights", children=lamps))
    finish = []
    env_places = [("city", 860), ("road1", 358), ("desert", 133), ("mountain", 1102)]
    for dist, ahead_pts in (("400m", 80), ("1600m", 320)):
        kids = []
        for env, start in env_places:
            i = min(start + ahead_pts, len(w.main) - 1)
            kids.append(obj(env, w.main[i], (0, w.heading[i], 0), children=[
                obj("L", w.side(i, 8.0)), obj("R", w.side(i, -5.0)), obj("finish", add(w.main[i], (0, 1, 0), 4))]))
        lane = w.race[0]
        i = min(ahead_pts, len(lane) - 1)
        kids.append(obj("race", lane[i], children=[obj("L", add(lane[i], (-1, 0, 0), 6)),
                                                 obj("R", add(lane[i], (1, 0, 0), 9)),
                                                 obj("finish", add(lane[i], (0, 1, 0), 4))]))
        for k in kids:
            k["active"] = False
        finish.append(obj(dist, children=kids))
    finish += [obj("FlameLeft", active=False), obj("FlameRight", active=False), obj("HalfRound", active=False)]
    objects.append(obj("Finish", children=finish))
    objects.append(obj("Fans", active=False, components=[{"type": "CrowdConcert", "fields": {"perRow": 8, "spacing": 1.2}}]))

    # Field values of the world manager and the free-drive controller.
    atm = L["atmosphere"]

    def record(key):
        a = atm[key]
        return {"EndDistance": a["EndDistance"], "StartDistance": a["StartDistance"], "density": a["density"],
                "fogMode": 1, "fogColor": a["fogColor"], "ambientLigtColor": a["ambientLigtColor"],
                "directionLightColor": a["directionLightColor"],
                "directionLightIntensity": a["directionLightIntensity"], "nightMode": a["nightMode"]}
    junctions = []
    for rec in sorted(L["junctions"]["records"], key=lambda r: r["n"]):
        assert rec["n"] == len(junctions)
        junctions.append({"currentTarget": [wy[0] for wy in rec["ways"]], "sign": [wy[1] for wy in rec["ways"]],
                          "directions": [wy[2] for wy in rec["ways"]]})
    fan_pos, fan_euler = [], []
    for env, start in env_places:
        fan_pos.append(vec(w.side(start + 6, 25.0)))
        fan_euler.append([0, r2(w.heading[start] + 90), 0])
    fan_pos.append(vec(add(w.race[0][20], (-1, 0, 0), 25)))
    fan_euler.append([0, 90, 0])
    scene_control = {
        "spawnPointsCity": spawn_paths["city"], "spawnPointsHighway": spawn_paths["highway"],
        "spawnPointsDesert": spawn_paths["desert"], "spawnPointsMountain": spawn_paths["mountain"],
        "spawnPointsRacing": spawn_paths["racing"],
        "waypointsData": junctions,
        "straigtRoadPoint1": "Places/StraightRoadPoint1", "straightRoadPoint2": "Places/StraightRoadPoint2",
        "racingToRoadPoints": ["Places/RacingToRoad/%d" % k for k in range(4)],
        "carInHomePos": "Places/CarInHome", "personInHomePos": "Places/PersonInHome",
        "cityScenePartSettings": record("city"), "mountainScenePartSettings": record("mountain"),
        "desertScenePartSettings": record("desert"), "straightRoadScenePartSettings": record("straight"),
        "road1ScenePartSettings": record("road1"), "racingScenePartSettings": record("race"),
        "road2ScenePartSettings": record("road2"), "parkingSceneSettings": record("parking"),
        "forest": "Ambience/forest", "forestRandom1": "Ambience/forestRandom1",
        "forestRandom2": "Ambience/forestRandom2", "forestRandom3": "Ambience/forestRandom3",
        "City": "Ambience/City", "desertAudio": "Ambience/desertAudio",
        "desertAudioRandom1": "Ambience/desertAudioRandom1", "nightAmbientSound": "Ambience/nightAmbientSound",
        "birds": "Birds", "spotLights": ["StreetLights/" + l["name"] for l in lamps],
        "fans": "Fans", "FanPos": fan_pos, "FanEuler": fan_euler,
        "finish400m": ["Finish/400m/" + k["name"] for k in finish[0]["children"]],
        "finish1600m": ["Finish/1600m/" + k["name"] for k in finish[1]["children"]],
        "flameLeft": "Finish/FlameLeft", "flameRight": "Finish/FlameRight", "finishHalfRound": "Finish/HalfRound",
        "SunnySkybox": "SkySunny", "nightSkybox": "SkyNight",
    }
    free_drive = {
        "allTriggersToRoadCheck": "ZoneProbe", "islandToRoadSpawn": "Places/IslandToRoad",
        "StraightRoadTrigger": "OnStraightRoad",
    }
    return {
        "objects": objects,
        "patch": [
            {"object": "Main Camera", "component": "SceneControl", "fields": scene_control},
            {"object": "Main Camera", "component": "FreeDriveControl", "fields": free_drive},
        ],
    }


def road_strips(w, key):
    """The drawn road of one zone: every lane as a strip of asphalt a lane wide, with
    straight runs merged into one box. Only drawn: the ground carries the wheels."""
    b = w.zones[key]
    width = w.L["laneWidth"] + 0.5
    lanes = [pts for _, pts in sorted(w.rows.items())] + list(w.race)
    strips = []
    for pts in lanes:
        run = []

        def flush():
            if len(run) < 2:
                return
            a, z = run[0], run[-1]
            dx, dz = z[0] - a[0], z[2] - a[2]
            length = math.hypot(dx, dz)
            mid = ((a[0] + z[0]) / 2, 0.01, (a[2] + z[2]) / 2)
            if not (b[0] <= mid[0] <= b[2] and b[1] <= mid[2] <= b[3]) or length < 0.1:
                return
            look = obj("Look", components=[{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                                           {"type": "MeshRenderer", "fields": {"materials": ["Asphalt"]}}])
            look["scale"] = [r2(width), 0.02, r2(length + width)]
            strips.append(obj("Strip %d" % len(strips), mid, (0, math.degrees(math.atan2(dx, dz)), 0), children=[look]))

        for p in pts:
            if p[1] > 90:  # a junction marker, not a road point
                flush()
                run = []
                continue
            if len(run) >= 2:
                d0 = (run[1][0] - run[0][0], run[1][2] - run[0][2])
                d1 = (p[0] - run[-1][0], p[2] - run[-1][2])
                straight = abs(d0[0] * d1[1] - d0[1] * d1[0]) < 1e-3 * math.hypot(*d0) * math.hypot(*d1) and \
                    d0[0] * d1[0] + d0[1] * d1[1] > 0
                far = math.hypot(d1[0], d1[1]) > 3 * w.spacing
                # Runs of at most 100 m, so each lies in the part it is drawn with.
                if not straight or far or len(run) > 20:
                    flush()
                    run = [run[-1]] if not far else []
            run.append(p)
        flush()
    return obj("Road", children=strips) if strips else None


def ground(b, index, tile=100.0):
    """The part's ground over its zone in tiles of at most `tile` metres (rays, the
    wheels' among them, against one box hundreds of metres across miss or misplace
    their hits), drawn by the 1 m cube scaled to the zone."""
    nx = max(1, math.ceil((b[2] - b[0]) / tile - 1e-9))
    nz = max(1, math.ceil((b[3] - b[1]) / tile - 1e-9))
    dx, dz = (b[2] - b[0]) / nx, (b[3] - b[1]) / nz
    tiles = []
    for i in range(nx):
        for k in range(nz):
            t = (b[0] + i * dx, b[1] + k * dz, b[0] + (i + 1) * dx, b[1] + (k + 1) * dz)
            tiles.append(zone_box_object("Tile %d" % len(tiles), t, 1.0, -0.5, False))
    look = obj("Look", ((b[0] + b[2]) / 2, -0.5, (b[1] + b[3]) / 2),
               components=[{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                           {"type": "MeshRenderer", "fields": {"materials": [
                               "Desert Sand" if index == 15 else "Ground"]}}])
    look["scale"] = [r2(b[2] - b[0]), 1.0, r2(b[3] - b[1])]
    return obj("Ground", children=tiles + [look])


def part_scene(w, key, index):
    L = w.L
    b = w.zones[key]
    objects = [ground(b, index)]
    road = road_strips(w, key)
    if road:
        objects.append(road)
    if index == 14:
        objects.append(obj("NEW CITY", children=[obj("Blocks")]))
        objects.append(obj("shadow"))
    if index == 16:
        objects.append(obj("hq"))
        objects.append(obj("hide"))
    anchors = []
    corner = (b[0], 0, b[1])
    for part, name, where in L["anchors"]["list"]:
        if part != key:
            continue
        p = w.main[where] if isinstance(where, int) else add(corner, tuple(where))
        anchors.append(obj(name, p))
    if anchors:
        objects.append(obj("Anchors", children=anchors))
    return {"objects": objects}


def dump(doc):
    """One object per line at the top levels keeps the files diffable."""
    out = ['{\n  "objects": [\n']
    out.append(",\n".join("    " + json.dumps(o, separators=(", ", ": ")) for o in doc["objects"]))
    out.append("\n  ]")
    if "patch" in doc:
        out.append(',\n  "patch": [\n')
        out.append(",\n".join("    " + json.dumps(p, separators=(", ", ": ")) for p in doc["patch"]))
        out.append("\n  ]")
    out.append("\n}\n")
    return "".join(out)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="fail when the checked-in files differ from the layout")
    args = ap.parse_args()
    w = World(json.loads(LAYOUT.read_text(encoding="utf-8")))
    files = {OUT / "freedrive_world.json": dump(free_drive_world(w))}
    for z in w.L["zones"]:
        files[OUT / ("part%d_%s.json" % (z["part"], PART_FILES[z["part"]]))] = dump(part_scene(w, z["key"], z["part"]))
    stale = []
    for path, text in files.items():
        json.loads(text)
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != text:
                stale.append(str(path.relative_to(ROOT)))
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(text, encoding="utf-8")
    if stale:
        print("out of date (run tools/world/make_world.py):", *stale, sep="\n  ")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
