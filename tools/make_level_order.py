#!/usr/bin/env python3
"""Writes data/resources/AllLevelOrder.json: the level list in play order.

Every parking level lives in the one level scene (build index 2); level 43 is the
free-drive entry (build index 13). SceneForLoad is stored one below the build index:
the scene controller adds 1 when it loads the list.
"""
import json
import pathlib

PLAY_ORDER = [
    61, 0, 1, 10, 90, 91, 25, 21, 29, 15, 2, 18, 19, 20, 12, 28, 30, 31, 36, 37, 26,
    5, 44, 52, 47, 92, 27, 6, 4, 53, 50, 51, 7, 54, 48, 76, 77, 78, 79, 80, 81, 83,
    85, 84, 86, 40, 32, 62, 33, 88, 89, 34, 63, 38, 35, 82, 39, 41, 23, 22, 45, 46, 24,
    56, 55, 64, 65, 67, 66, 70, 69, 68, 71, 72, 73, 74, 75, 57, 58, 59, 60, 42, 43,
]
LEVEL_SCENE = 2
FREE_DRIVE_SCENE = 13
FREE_DRIVE_LEVEL_ID = 43


def main():
    entries = []
    in_level_scene = 0
    for position, level_id in enumerate(PLAY_ORDER):
        if level_id == FREE_DRIVE_LEVEL_ID:
            scene, index = FREE_DRIVE_SCENE, 0
        else:
            scene, index = LEVEL_SCENE, in_level_scene
            in_level_scene += 1
        entries.append({
            "id": level_id,
            "SceneForLoad": scene - 1,
            "IndexInScene": index,
            "Title": f"Level {position + 1}",
            "image": f"levels/level{level_id}",
        })
    doc = {
        "name": "AllLevelOrder",
        "components": [{"type": "AllLevelOrder", "fields": {"LevelsDatas": entries}}],
    }
    out = pathlib.Path(__file__).resolve().parent.parent / "data" / "resources" / "AllLevelOrder.json"
    with open(out, "w", encoding="utf-8") as f:
        f.write("{\n")
        f.write('  "name": "AllLevelOrder",\n')
        f.write('  "components": [{"type": "AllLevelOrder", "fields": {"LevelsDatas": [\n')
        f.write(",\n".join("    " + json.dumps(e) for e in entries))
        f.write("\n  ]}}]\n}\n")
    json.loads(out.read_text(encoding="utf-8"))  # the file must parse
    assert len(entries) == 83


if __name__ == "__main__":
    main()
