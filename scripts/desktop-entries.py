#!/usr/bin/env python3
"""Writes the desktop entries of trovix's windows for the commands the program has (from
its --help): the player (`trovix play`), and the studio (`trovix studio`) once trovix has
that command. They are templates: @TROVIX@ (the installed program) and @SHOWCASE@ (the
installed showcase demo) are filled in when they are installed, for the prefix they are
installed into.

    desktop-entries.py --trovix build/bin/trovix --out DIR"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trovix_help  # noqa: E402

MIME_TYPE = "application/x-trovix-demo"


def entry(fields):
    return "[Desktop Entry]\n" + "".join(f"{key}={value}\n" for key, value in fields)


def player(command):
    # From a menu there is no file: the player then plays the showcase demo. (In an Exec
    # line a quoted argument escapes " and $ with a backslash, and the file's string
    # escapes double that backslash.)
    script = 'exec \\\\"@TROVIX@\\\\" play \\\\"\\\\${1:-@SHOWCASE@}\\\\"'
    return entry([
        ("Type", "Application"),
        ("Name", "Trovix Player"),
        ("GenericName", "Demo Player"),
        ("Comment", command.description),
        ("Exec", f'sh -c "{script}" trovix-play %f'),
        ("TryExec", "@TROVIX@"),
        ("Icon", "trovix"),
        ("Terminal", "false"),
        ("Categories", "AudioVideo;Video;Player;"),
        ("MimeType", MIME_TYPE + ";"),
        ("Keywords", "demo;demoscene;effects;animation;"),
    ])


def studio(command):
    return entry([
        ("Type", "Application"),
        ("Name", "Trovix Studio"),
        ("GenericName", "Demo Editor"),
        ("Comment", command.description),
        ("Exec", '"@TROVIX@" studio %f'),
        ("TryExec", "@TROVIX@"),
        ("Icon", "trovix"),
        ("Terminal", "false"),
        ("Categories", "AudioVideo;Video;AudioVideoEditing;"),
        ("MimeType", MIME_TYPE + ";"),
        ("Keywords", "demo;demoscene;effects;animation;timeline;editor;"),
    ])


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--trovix", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    top = trovix_help.parse(trovix_help.help_text(args.trovix, []), [])
    names = [name for name, _ in top.subcommands]
    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):
        if old.endswith(".desktop.in"):
            os.remove(os.path.join(args.out, old))
    for name, make in (("play", player), ("studio", studio)):
        if name in names:
            command = trovix_help.parse(trovix_help.help_text(args.trovix, [name]), [name])
            with open(os.path.join(args.out, f"trovix-{'player' if name == 'play' else name}.desktop.in"),
                      "w", encoding="utf-8") as f:
                f.write(make(command))
    return 0


if __name__ == "__main__":
    sys.exit(main())
