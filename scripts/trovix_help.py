"""trovix's command line as its --help texts tell it: the commands, their options and
arguments. The man pages and the shell completion are made from these (man-pages.py,
completions.py), so they hold what the program holds.

The texts are those of CLI11: a description, a "Usage:" line, then "Positionals:",
"Options:" and "Subcommands:", each a list of items indented by two blanks whose
descriptions start in column 30 (on the next line when the item is longer), then the
footer."""

import os
import re
import subprocess
from dataclasses import dataclass, field

# A validator's text after the value's name: "S:FLOAT in [0 - 86400]". A value name may
# hold a colon of its own ("pipe:1|FILE"), so only a colon before a type in capitals counts.
VALIDATOR = re.compile(r"^(?P<value>.*?):(?P<check>(?:FLOAT|INT|UINT|NUMBER|TEXT|PATH)\b.*)$")
ANNOTATIONS = ("REQUIRED", "...")


@dataclass
class Item:
    """An option (names start with '-') or a positional argument."""
    names: list
    value: str = ""      # the name of its value ("KIND", "FIELD=VALUE"); "" for a flag
    check: str = ""      # what the value must be ("FLOAT in [0 - 86400]")
    required: bool = False
    repeatable: bool = False
    text: str = ""

    @property
    def is_option(self):
        return self.names[0].startswith("-")


@dataclass
class Command:
    path: list                      # [] for trovix itself, ["addons", "show"]
    description: str = ""
    usage: str = ""
    positionals: list = field(default_factory=list)
    options: list = field(default_factory=list)
    subcommands: list = field(default_factory=list)  # (name, description)
    footer: str = ""

    @property
    def name(self):
        return "-".join(["trovix"] + self.path)


def parse_item(spec, text, is_positional):
    words = spec.split(" ")
    item = Item(names=words[0].split(","), text=text.strip())
    rest = [w for w in words[1:] if w not in ANNOTATIONS]
    item.required = "REQUIRED" in words[1:]
    item.repeatable = "..." in words[1:]
    value = " ".join(rest)
    if is_positional:
        # The type CLI11 shows for a positional ("TEXT") is no value name.
        value = ""
    match = VALIDATOR.match(value)
    if match:
        value, item.check = match.group("value"), match.group("check")
    item.value = value
    return item


def parse(text, path):
    lines = text.rstrip("\n").split("\n")
    command = Command(path=path)
    section = None
    items = []  # (section, spec, description lines)
    footer = []
    for index, line in enumerate(lines):
        if line.startswith("Usage: "):
            command.usage = line[len("Usage: "):]
            command.description = " ".join(l.strip() for l in lines[:index] if l.strip())
            continue
        if not command.usage:
            continue
        if line in ("Positionals:", "Options:", "Subcommands:"):
            section = line[:-1]
            continue
        if section and line.startswith("  ") and line.strip():
            if line.startswith(" " * 30) and items:
                items[-1][2].append(line.strip())
            else:
                parts = re.split(r" {2,}", line.strip(), maxsplit=1)
                items.append((section, parts[0], parts[1:]))
            continue
        if section and not line.strip():
            continue
        if line.strip() or footer:
            section = None
            footer.append(line)
    for section, spec, description in items:
        description = " ".join(description)
        if section == "Subcommands":
            command.subcommands.append((spec, description))
        elif section == "Positionals":
            command.positionals.append(parse_item(spec, description, True))
        else:
            command.options.append(parse_item(spec, description, False))
    command.footer = "\n".join(footer).strip("\n")
    return command


def help_text(trovix, path):
    env = dict(os.environ)
    env.pop("TROVIX_ADDON_PATH", None)
    result = subprocess.run([trovix] + path + ["--help"], capture_output=True, text=True, env=env)
    if result.returncode != 0:
        raise SystemExit(f"{trovix} {' '.join(path + ['--help'])} failed: {result.stderr.strip()}")
    return result.stdout


def commands(trovix):
    """trovix and every command below it, parents before their subcommands."""
    found = []
    waiting = [[]]
    while waiting:
        path = waiting.pop(0)
        command = parse(help_text(trovix, path), path)
        found.append(command)
        waiting += [path + [name] for name, _ in command.subcommands]
    return found
