#!/usr/bin/env python3
"""Writes the parameter tables of the effect and output docs from the add-ons' metadata.

The metadata files are those of a build: bin/addons/NAME.json, which the build writes
from each effect's declarations (and copies for the outputs).

Each table stands between two markers in docs/effects.md, docs/effects/*.md or
docs/outputs.md:

    <!-- parameters of "Fade in": written by scripts/effect-docs.py from its metadata -->
    | Parameter | Kind | Default | Range | Unit | Meaning |
    ...
    <!-- end of parameters -->

  scripts/effect-docs.py [--metadata DIR]           rewrites the tables of every such file
  scripts/effect-docs.py --check [--metadata DIR]   changes nothing; exits 1 and names each
                                                    table that differs from what it would
                                                    write (a test runs this)

DIR holds the metadata files (default: build/bin/addons).
"""
import glob
import json
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BEGIN = re.compile(r'<!-- parameters of "([^"]+)": written by scripts/effect-docs\.py from its metadata -->\n')
END = '<!-- end of parameters -->\n'


def load_metadata(directory):
    """Every add-on's metadata by add-on name, with the file it came from."""
    found = {}
    for path in sorted(glob.glob(os.path.join(directory, '*.json'))):
        with open(path, encoding='utf-8') as f:
            metadata = json.load(f)
        found[metadata['name']] = (metadata, path)
    return found


def number(value):
    text = repr(float(value))
    return text[:-2] if text.endswith('.0') else text


def cell(text):
    return text.replace('|', '\\|')


def default_text(p):
    value = p['default']
    if p['kind'] == 'colour':
        return '(' + ', '.join(number(c) for c in value) + ')'
    if isinstance(value, str):
        return '"' + value + '"'
    if p['kind'] == 'enum':
        label = next((c['label'] for c in p['choices'] if c['value'] == value), None)
        return str(value) + (' (' + label + ')' if label else '')
    return number(value) if p['kind'] == 'number' else str(value)


def range_text(p):
    r = p.get('range')
    if not r:
        return ''
    if 'min' in r and 'max' in r:
        return number(r['min']) + ' to ' + number(r['max'])
    if 'min' in r:
        if p['kind'] == 'layer' and r['min'] == 0:
            return "0 to the document's top layer"
        return 'at least ' + number(r['min'])
    return 'at most ' + number(r['max'])


def meaning_text(p):
    text = p['meaning']
    if p['kind'] == 'enum':
        choices = ', '.join(str(c['value']) + ': ' + c['label'] for c in p['choices'])
        if p.get('other'):
            choices += ', other: ' + p['other']
        text += ' (' + choices + ')'
    return text


def table(metadata):
    lines = ['| Parameter | Kind | Default | Range | Unit | Meaning |', '|---|---|---|---|---|---|']
    for p in metadata['parameters']:
        lines.append('| "%s" | %s | %s | %s | %s | %s |' % (
            p['name'], p['kind'], cell(default_text(p)), cell(range_text(p)), cell(p.get('unit', '')),
            cell(meaning_text(p))))
    if not metadata['parameters']:
        lines = ['No parameters.']
    # What happens outside each range, once for the parameters that share the text.
    outside = {}
    for p in metadata['parameters']:
        text = p.get('range', {}).get('outside')
        if text:
            outside.setdefault(text, []).append('"%s"' % p['name'])
    if outside:
        lines.append('')
        lines.append('Outside the range:')
        lines.append('')
        for text, names in outside.items():
            lines.append('- %s: %s.' % (', '.join(names), text))
    return '\n'.join(lines) + '\n'


def rewrite(text, metadata, doc):
    """The document with every table between markers written anew; and the problems."""
    out, problems, at = [], [], 0
    for begin in BEGIN.finditer(text):
        name = begin.group(1)
        end = text.find(END, begin.end())
        if end < 0:
            problems.append('%s: the table of "%s" has no end marker' % (doc, name))
            break
        out.append(text[at:begin.end()])
        if name in metadata:
            out.append(table(metadata[name][0]))
        else:
            problems.append('%s: no add-on "%s" has metadata' % (doc, name))
            out.append(text[begin.end():end])
        at = end
    out.append(text[at:])
    return ''.join(out), problems


def main():
    args = sys.argv[1:]
    check = '--check' in args
    if check:
        args.remove('--check')
    directory = os.path.join(ROOT, 'build', 'bin', 'addons')
    if len(args) == 2 and args[0] == '--metadata':
        directory = args[1]
    elif args:
        sys.exit(__doc__)
    metadata = load_metadata(directory)
    if not metadata:
        sys.exit('%s: no metadata files (build first, or give --metadata DIR)' % directory)
    docs = [os.path.join(ROOT, 'docs', 'effects.md'), os.path.join(ROOT, 'docs', 'outputs.md')]
    docs += sorted(glob.glob(os.path.join(ROOT, 'docs', 'effects', '*.md')))
    problems, documented = [], set()
    for path in docs:
        doc = os.path.relpath(path, ROOT)
        with open(path, encoding='utf-8') as f:
            text = f.read()
        documented.update(BEGIN.findall(text))
        written, found = rewrite(text, metadata, doc)
        problems += found
        if written == text:
            continue
        if check:
            problems.append('%s: a parameter table differs from the metadata (run scripts/effect-docs.py)' % doc)
        else:
            with open(path, 'w', encoding='utf-8') as f:
                f.write(written)
    for name, (_, source) in sorted(metadata.items()):
        if name not in documented:
            problems.append('%s: "%s" has no parameter table in the docs' % (source, name))
    for problem in problems:
        print(problem, file=sys.stderr)
    sys.exit(1 if problems else 0)


if __name__ == '__main__':
    main()
