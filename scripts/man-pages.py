#!/usr/bin/env python3
"""Writes the man pages of trovix: trovix(1) and one page per command (trovix-render(1),
trovix-addons-show(1), ...), from the program's own --help texts (names, synopsis, the
options) and from docs/cli.md (what each command does, the general sections), so that
neither can drift from the program. Each page is written gzipped (NAME.1.gz).

    man-pages.py --trovix build/bin/trovix --doc docs/cli.md --out DIR --version 0.1.0
    man-pages.py --trovix build/bin/trovix --doc docs/cli.md --check

--check only reports commands that docs/cli.md does not describe and sections of its
"Commands" that name no command (exit status 1 when there are any)."""

import argparse
import gzip
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trovix_help  # noqa: E402


# ---------------------------------------------------------------- docs/cli.md as blocks

class Section:
    def __init__(self, level, title):
        self.level, self.title, self.lines = level, title, []


def sections_of(markdown):
    """The headings of the document with the lines below each (code blocks kept whole)."""
    sections = [Section(0, "")]
    fenced = False
    for line in markdown.split("\n"):
        if line.startswith("```"):
            fenced = not fenced
        heading = None if fenced else re.match(r"^(#{1,6}) (.*)$", line)
        if heading:
            sections.append(Section(len(heading.group(1)), heading.group(2).strip()))
        else:
            sections[-1].lines.append(line)
    return sections


# ---------------------------------------------------------------- roff

def escape(text):
    """Text as roff shows it literally."""
    return text.replace("\\", "\\e").replace("-", "\\-")


def inline(text):
    """Markdown's code spans, bold, italics and links in a line of text, as roff."""
    pieces = re.split(r"(`[^`]*`)", text)
    out = []
    for piece in pieces:
        if piece.startswith("`") and piece.endswith("`") and len(piece) >= 2:
            out.append("\\fB" + escape(piece[1:-1]) + "\\fR")
            continue
        piece = re.sub(r"\[([^\]]*)\]\(([^)]*)\)", r"\1", piece)
        piece = escape(piece)
        piece = re.sub(r"\*\*(.+?)\*\*", r"\\fB\1\\fR", piece)
        piece = re.sub(r"(?<![\w*])\*([^*\s][^*]*?)\*(?![\w*])", r"\\fI\1\\fR", piece)
        out.append(piece)
    return "".join(out)


def line_out(text):
    """A line of filled text: one that roff would take for a request is guarded."""
    return "\\&" + text if text.startswith((".", "'")) else text


def table_rows(lines):
    rows = []
    for line in lines:
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if all(re.fullmatch(r":?-+:?", c) for c in cells if c):
            continue
        rows.append(cells)
    return rows


def roff_blocks(lines):
    """Markdown blocks (paragraphs, code, lists, tables) as roff requests."""
    out = []
    i = 0
    while i < len(lines):
        line = lines[i]
        if not line.strip():
            i += 1
            continue
        if line.startswith("```"):
            j = i + 1
            code = []
            while j < len(lines) and not lines[j].startswith("```"):
                code.append(lines[j])
                j += 1
            out += [".PP", ".RS 4", ".EX"] + [line_out(escape(c)) for c in code] + [".EE", ".RE"]
            i = j + 1
            continue
        if line.startswith("|"):
            j = i
            while j < len(lines) and lines[j].startswith("|"):
                j += 1
            rows = table_rows(lines[i:j])
            header, body = rows[0], rows[1:]
            for row in body:
                out += [".TP", line_out(inline(row[0]))]
                text = inline(row[1]) if len(row) > 1 else ""
                for name, cell in zip(header[2:], row[2:]):
                    if cell:
                        text += f" ({inline(name.lower())}: {inline(cell)})"
                out.append(line_out(text))
            i = j
            continue
        item = re.match(r"^(\s*)(- |\d+\. )(.*)$", line)
        if item:
            indent = len(item.group(1))
            mark = "\\(bu" if item.group(2) == "- " else item.group(2).strip()
            text = [item.group(3)]
            j = i + 1
            while j < len(lines) and lines[j].strip() and lines[j].startswith(" " * (indent + 2)) \
                    and not re.match(r"^\s*(- |\d+\. )", lines[j]):
                text.append(lines[j].strip())
                j += 1
            out += [f".IP {mark} 4", line_out(inline(" ".join(text)))]
            i = j
            continue
        # A paragraph: up to a blank line or the start of another block.
        text = []
        j = i
        while j < len(lines) and lines[j].strip() and not lines[j].startswith(("```", "|")) \
                and not (j > i and re.match(r"^\s*(- |\d+\. )", lines[j])):
            text.append(lines[j].strip())
            j += 1
        # A paragraph right below a list item and indented belongs to it.
        request = ".IP" if line.startswith("  ") and out and out[-1] != ".RE" else ".PP"
        # Joined first: a code span or an emphasis may go on over a line's end.
        out += [request, line_out(inline(" ".join(text)))]
        i = j
    return out


# ---------------------------------------------------------------- pages

def page_header(name, description, version):
    return ['.\\" -*- coding: UTF-8 -*-',
            '.\\" Written by scripts/man-pages.py from trovix --help and docs/cli.md.',
            # No hyphenation: options and file names are to be read as they are typed.
            ".nr HY 0",
            f'.TH "{name.upper()}" 1 "" "trovix {version}" "Trovix manual"',
            ".nh",
            ".ad l",
            ".SH NAME",
            f"{escape(name)} \\- {inline(description)}"]


def option_lines(command):
    out = []
    for item in command.positionals + command.options:
        names = ", ".join("\\fB" + escape(n) + "\\fR" for n in item.names) if item.is_option \
            else "\\fI" + escape(item.names[0]) + "\\fR"
        if item.value:
            names += " \\fI" + escape(item.value) + "\\fR"
        notes = []
        if item.required:
            notes.append("required")
        if item.repeatable:
            notes.append("one or more")
        if item.check:
            notes.append(escape(item.check))
        text = inline(item.text) + (f" ({', '.join(notes)})" if notes else "")
        out += [".TP", names, line_out(text)]
    return out


def exit_status_lines(sections, command):
    """The exit codes: the table of docs/cli.md, else those of the help's footer."""
    for section in sections:
        if section.level == 2 and section.title == "Exit codes":
            return [".SH EXIT STATUS"] + roff_blocks(section.lines)
    out = []
    for block in re.split(r"\n\s*\n", command.footer):
        lines = block.split("\n")
        if lines[0].strip() == "Exit codes:":
            out.append(".SH EXIT STATUS")
            for line in lines[1:]:
                code = re.match(r"^\s+(\d+)\s+(.*)$", line)
                if code:
                    out += [".TP", code.group(1), line_out(inline(code.group(2)))]
                elif line.strip():
                    out.append(line_out(inline(line.strip())))
    return out


def documented_path(title, paths):
    """The command that a heading of the Commands section describes: the longest command
    whose words begin the heading ("addons show NAME" is addons show, not addons)."""
    words = title.split()
    best = None
    for path in paths:
        if path and words[:len(path)] == path and (best is None or len(path) > len(best)):
            best = path
    return best


def synopsis_lines(command, heading):
    """trovix's global options, the command and what its heading in docs/cli.md shows of
    its use (else its usage line)."""
    words = heading.split()[len(command.path):] if heading else \
        command.usage.split()[1 + len(command.path):]
    line = "\\fBtrovix\\fR [\\fIglobal options\\fR] " + " ".join("\\fB" + escape(w) + "\\fR" for w in command.path)
    return [".SH SYNOPSIS", ".B", line + " " + inline(" ".join(words))]


def command_page(command, sections, doc, parent_description, version):
    lines = page_header(command.name, parent_description or command.description, version)
    heading, body = doc if doc else ("", [])
    lines += synopsis_lines(command, heading)
    lines += [".SH DESCRIPTION", ".PP", line_out(inline(command.description))]
    lines += roff_blocks(body)
    lines += [".SH OPTIONS"] + option_lines(command)
    if command.subcommands:
        lines.append(".SH COMMANDS")
        for name, description in command.subcommands:
            lines += [".TP", f"\\fB{escape(command.name + '-' + name)}\\fR(1)", line_out(inline(description))]
    lines += exit_status_lines(sections, command)
    lines += [".SH SEE ALSO", "\\fBtrovix\\fR(1); the documentation in \\fIshare/doc/trovix\\fR of the "
              "installation (\\fI/usr/share/doc/trovix\\fR from the Debian package): \\fBcli.md\\fR, "
              "\\fBformula.md\\fR, \\fBjson\\-format.md\\fR, \\fBeffects.md\\fR, \\fBoutputs.md\\fR."]
    return lines


def main_page(command, sections, version):
    description = re.sub(r"^trovix: ", "", command.description).rstrip(".")
    lines = page_header("trovix", description, version)
    # The first code block of the introduction is the synopsis.
    synopsis, rest, fenced, taken = [], [], False, False
    for line in (sections[1].lines if len(sections) > 1 else []):
        if line.startswith("```") and not taken:
            fenced = not fenced
            taken = not fenced
            continue
        (synopsis if fenced else rest).append(line)
    lines += [".SH SYNOPSIS"]
    for s in synopsis:
        use = re.sub(r"\s+#.*$", "", s).strip()
        if use:
            lines += [".br", "\\fB" + escape(use) + "\\fR"]
    lines += [".SH DESCRIPTION"] + roff_blocks(rest)
    lines += [".SH OPTIONS"] + option_lines(command)
    lines.append(".SH COMMANDS")
    for name, text in command.subcommands:
        lines += [".TP", f"\\fBtrovix\\-{escape(name)}\\fR(1)", line_out(inline(text))]
    # The general sections of docs/cli.md, all but the commands (each has its page).
    for section in sections[2:]:
        if section.level == 2 and section.title not in ("Commands", "Exit codes"):
            lines.append(f'.SH "{escape(section.title.upper())}"')
            lines += roff_blocks(section.lines)
        elif section.level > 2 and section.title and not in_commands(sections, section):
            lines.append(f'.SS "{escape(section.title)}"')
            lines += roff_blocks(section.lines)
    lines += exit_status_lines(sections, command)
    pages = ", ".join(f"\\fBtrovix\\-{escape(name)}\\fR(1)" for name, _ in command.subcommands)
    lines += [".SH SEE ALSO", pages + "; the documentation in \\fIshare/doc/trovix\\fR of the installation "
              "(\\fI/usr/share/doc/trovix\\fR from the Debian package)."]
    return lines


def in_commands(sections, section):
    index = sections.index(section)
    for s in reversed(sections[:index]):
        if s.level == 2:
            return s.title == "Commands"
    return False


def command_docs(sections, paths):
    """The docs/cli.md section of each command (heading, lines), and the headings of the
    Commands section that name no command."""
    docs, strays = {}, []
    for section in sections:
        if section.level == 3 and in_commands(sections, section):
            path = documented_path(section.title, paths)
            if path is None:
                strays.append(section.title)
            else:
                docs[tuple(path)] = (section.title, section.lines)
    return docs, strays


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--trovix", required=True)
    parser.add_argument("--doc", required=True)
    parser.add_argument("--out")
    parser.add_argument("--version", default="")
    parser.add_argument("--check", action="store_true")
    args = parser.parse_args()

    commands = trovix_help.commands(args.trovix)
    with open(args.doc, encoding="utf-8") as f:
        sections = sections_of(f.read())
    paths = [c.path for c in commands]
    docs, strays = command_docs(sections, paths)
    undocumented = [" ".join(c.path) for c in commands if c.path and tuple(c.path) not in docs]
    problems = [f"{args.doc}: no section \"### {p} ...\" for the command trovix {p}" for p in undocumented]
    problems += [f"{args.doc}: section \"### {s}\" names no command of trovix" for s in strays]
    if args.check:
        for p in problems:
            print(p, file=sys.stderr)
        return 1 if problems else 0
    for p in problems:
        print(f"man-pages.py: warning: {p}", file=sys.stderr)

    os.makedirs(args.out, exist_ok=True)
    for old in os.listdir(args.out):
        if old.endswith(".1.gz"):
            os.remove(os.path.join(args.out, old))
    descriptions = {}
    for c in commands:
        for name, text in c.subcommands:
            descriptions[tuple(c.path + [name])] = text
    for c in commands:
        if c.path:
            page = command_page(c, sections, docs.get(tuple(c.path)), descriptions.get(tuple(c.path)), args.version)
        else:
            page = main_page(c, sections, args.version)
        text = "\n".join(page) + "\n"
        with open(os.path.join(args.out, c.name + ".1.gz"), "wb") as f:
            f.write(gzip.compress(text.encode("utf-8"), 9, mtime=0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
