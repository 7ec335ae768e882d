#!/usr/bin/python3
"""The words of a level map agree everywhere they are written: game/LevelFormat.h (read by the
game and levelcheck), the level compiler tools/levels/levelc, the Tiled project's property types
and the Tiled object types."""
import json
import os
import re
import runpy
import sys
import types
import unittest
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def read(path):
    with open(os.path.join(ROOT, path)) as f:
        return f.read()


def level_format():
    """Each std::array of words and each constant of game/LevelFormat.h, by its name."""
    text = read("game/LevelFormat.h")
    constants = dict(re.findall(r'const char\* (\w+) = "([^"]+)"', text))
    arrays = {}
    for name, body in re.findall(r"std::array<std::string_view, \d+> (\w+) = \{([^}]*)\}", text):
        arrays[name] = [constants.get(w, w.strip('"'))
                        for w in re.findall(r'"[^"]*"|\w+', body)]
    codes = {name: int(value) for name, value in re.findall(r"ITEM_(\w+) = (\d+)", text)}
    count = int(re.search(r"levelCount = (\d+)", text).group(1))
    return arrays, codes, count


def levelc():
    return types.SimpleNamespace(**runpy.run_path(os.path.join(ROOT, "tools/levels/levelc")))


class LevelFormatAgrees(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.words, cls.codes, cls.count = level_format()
        project = json.loads(read("nimbolark.tiled-project"))
        cls.tiled = {t["name"]: t["values"] for t in project["propertyTypes"] if t["type"] == "enum"}
        cls.types = ET.fromstring(read("tools/levels/tiled/objecttypes.xml"))
        cls.levelc = levelc()

    def test_the_header_names_each_item_code_as_its_enum_does(self):
        names = self.words["itemNames"]
        for name, code in self.codes.items():
            self.assertEqual(names[code], name.lower(), name)

    def test_the_tiled_project_offers_the_same_words(self):
        for tiled, ours in (("ItemCode", "itemNames"), ("BrickType", "brickKinds"),
                            ("Gift", "giftNames"), ("MonsterName", "monsterNames"),
                            ("Motion", "motions"), ("Terrain", "terrainKinds")):
            self.assertEqual(self.tiled[tiled], self.words[ours], tiled)

    def test_each_object_type_defaults_to_a_known_word(self):
        vocabulary = {"ItemCode": None, "BrickType": "brickKinds", "Gift": "giftNames",
                      "MonsterName": "monsterNames", "Motion": "motions",
                      "Terrain": "terrainKinds"}
        items = {}
        for kind in self.types.iter("objecttype"):
            for prop in kind.iter("property"):
                words = prop.get("propertytype")
                if words == "ItemCode":
                    items[kind.get("name")] = int(prop.get("default"))
                elif vocabulary.get(words):
                    self.assertIn(prop.get("default"), self.words[vocabulary[words]],
                                  kind.get("name"))
        self.assertEqual(items, self.codes_by_name())

    def test_levelc_writes_the_same_groups_codes_and_kinds(self):
        self.assertEqual(list(self.levelc.GROUPS), self.words["objectGroups"])
        self.assertEqual(self.levelc.ITEM_CODES, self.codes_by_name())
        for kind, _, gift in self.levelc.BRICK_LETTERS.values():
            self.assertIn(kind, self.words["brickKinds"])
            if gift:
                self.assertIn(gift, self.words["giftNames"])

    def test_levelc_compiles_one_source_per_level(self):
        sources = [n for n in os.listdir(os.path.join(ROOT, "tools/levels/src"))
                   if re.fullmatch(r"map\d+\.lvl", n)]
        self.assertEqual(len(sources), self.count)

    def codes_by_name(self):
        return {name.lower(): code for name, code in self.codes.items()}


if __name__ == "__main__":
    sys.exit(unittest.main())
