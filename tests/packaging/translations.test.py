#!/usr/bin/env python3
"""The desktop entry and the AppStream metadata speak every language of the page: each text a user
sees in a menu or a software centre has a translation for each locale of ui/src/locales, and none
for a language the page does not have.

usage: translations.test.py DESKTOP_FILE METAINFO_FILE LOCALES_DIR"""
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

DESKTOP, METAINFO, LOCALES = sys.argv[1:4]
XML_LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def page_languages():
    names = [name[:-5] for name in os.listdir(LOCALES) if name.endswith(".json")]
    return sorted(name for name in names if name != "en")


def desktop_groups(path):
    """{group: {key: value}}, keys with their [locale] as written."""
    groups, group = {}, None
    with open(path, encoding="utf-8") as lines:
        for line in lines:
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line.startswith("["):
                group = groups.setdefault(line.strip("[]"), {})
            else:
                key, value = line.split("=", 1)
                group[key] = value
    return groups


class Translations(unittest.TestCase):
    def setUp(self):
        self.languages = page_languages()
        self.assertEqual(len(self.languages), 10)

    def check_group(self, group, keys):
        for key in keys:
            english = group[key]
            written = sorted(name[len(key) + 1:-1] for name in group if name.startswith(key + "["))
            self.assertEqual(written, self.languages, key)
            for language in self.languages:
                text = group[f"{key}[{language}]"]
                self.assertTrue(text.strip(), f"{key}[{language}] is empty")
                if key == "Keywords":
                    self.assertTrue(text.endswith(";"), f"{key}[{language}]")
                else:
                    self.assertNotEqual(text, english, f"{key}[{language}] is the English text")

    def test_the_desktop_entry_and_its_actions(self):
        groups = desktop_groups(DESKTOP)
        self.check_group(groups["Desktop Entry"], ["GenericName", "Comment", "Keywords"])
        actions = [name for name in groups if name.startswith("Desktop Action ")]
        self.assertEqual(len(actions), 2)
        for action in actions:
            self.check_group(groups[action], ["Name"])

    def test_the_appstream_summary(self):
        root = ElementTree.parse(METAINFO).getroot()
        summaries = {element.get(XML_LANG): element.text for element in root.findall("summary")}
        english = summaries.pop(None)
        self.assertEqual(sorted(summaries), self.languages)
        for language, text in summaries.items():
            self.assertTrue(text and text.strip() and text != english, language)
        # The menu and the software centre say the same.
        comments = desktop_groups(DESKTOP)["Desktop Entry"]
        for language, text in summaries.items():
            self.assertEqual(text, comments[f"Comment[{language}]"], language)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
