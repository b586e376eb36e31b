#!/usr/bin/env python3
"""Writes the shell completion of trovix for bash and zsh from the program's --help texts:
the commands, their options and arguments are those the program has. What a value is
(a document, a directory, an effect, an output kind ...) is told by the option's or the
argument's name below; effect and output add-on names are asked of the trovix being
completed (`trovix addons --names`, with the --addons given on the command line), so they
are those installed, with their usual spellings.

    completions.py --trovix build/bin/trovix --bash OUT/trovix --zsh OUT/_trovix"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import trovix_help  # noqa: E402

# File names by extension (each also in capitals).
EXTENSIONS = {
    "document": ["demo", "json"],
    "scene": ["json"],
    "new-document": ["demo"],
    "picture": ["png", "jpg", "jpeg"],
    "movie": ["mp4", "webm", "mov", "mkv", "avi", "y4m"],
    "sound": ["wav", "flac", "ogg", "oga", "opus", "mp3", "m4a", "aac", "mp4", "webm", "mov", "mkv", "avi"],
    "crc": ["crc", "txt"],
}


def value_kind(command, item):
    """What the value of an option, or a positional argument, is."""
    name, value = item.names[-1], item.value
    if not item.is_option:
        if name == "FILE":
            # The document that import writes is one; the others read or change one.
            return "new-document" if command.path in (["new"], ["import"]) else "document"
        # Any other argument is taken for a file.
        return {"SCENE": "scene", "SOUND": "sound", "NAME": "addon", "ASSIGNMENTS": "none"}.get(name, "file")
    if name == "--effect":
        return "effect"
    if name == "--output":
        return "output"
    if name == "--audio":
        return "sound"
    if name == "--progress":
        return "progress"
    if value == "DIR":
        return "directory"
    if value == "PICTURE":
        return "picture"
    if value == "DIR|FILE":
        return "render-target"
    if value == "FILE":
        return "file"
    return "none" if value else ""


def output_kinds(commands):
    """The kinds that --output names in its help: "png (...), crc (...), ..."."""
    for command in commands:
        for item in command.options:
            if item.names[-1] == "--output":
                return re.findall(r"(?:^|\), )(?:or )?([a-z0-9]+) \(", item.text)
    return []


def quoted(words):
    return " ".join(words)


# ---------------------------------------------------------------- bash

BASH_BODY = r'''
# The names of one kind ("renderer" or "output") that the trovix being completed finds.
_trovix_addon_names() {
  local kind name options=()
  [[ -n $_trovix_addons ]] && options=(--addons "$_trovix_addons")
  "$_trovix_program" "${options[@]}" addons --names 2> /dev/null |
    while IFS=$'\t' read -r kind name; do
      [[ -z $1 || $kind == "$1" ]] && printf '%s\n' "$name"
    done
}

# Adds the names that begin with the word (without case; a quote it starts with is left out).
_trovix_offer_names() {
  local word=${cur#[\"\']} name
  local IFS=$'\n'
  for name in $("$@"); do
    [[ ${name,,} == "${word,,}"* ]] && COMPREPLY+=("$name")
  done
  # Spaces in a name are quoted as in a file name.
  compopt -o filenames 2> /dev/null
}

# Adds the files with one of the extensions, and directories to go into.
_trovix_offer_files() {
  local pattern="" extension
  for extension in "$@"; do
    pattern+="${pattern:+|}$extension|${extension^^}"
  done
  local restore
  restore=$(shopt -p extglob)
  shopt -s extglob
  local IFS=$'\n'
  if [[ -n $pattern ]]; then
    COMPREPLY+=($(compgen -f -X "!*.@($pattern)" -- "$cur"))
  else
    COMPREPLY+=($(compgen -f -- "$cur"))
  fi
  COMPREPLY+=($(compgen -d -- "$cur"))
  eval "$restore"
  compopt -o filenames 2> /dev/null
}

_trovix_offer_value() {
  case $1 in
    effect) _trovix_offer_names _trovix_addon_names renderer ;;
    addon) _trovix_offer_names _trovix_addon_names ;;
    output)
      COMPREPLY+=($(compgen -W "$_trovix_output_kinds" -- "$cur"))
      _trovix_offer_names _trovix_addon_names output ;;
    directory)
      local IFS=$'\n'
      COMPREPLY+=($(compgen -d -- "$cur"))
      compopt -o filenames 2> /dev/null ;;
    render-target)
      case $_trovix_output in
        png) _trovix_offer_value directory ;;
        movie) _trovix_offer_files $_trovix_movie_extensions ;;
        y4m) COMPREPLY+=($(compgen -W "-" -- "$cur")); _trovix_offer_files y4m ;;
        crc) _trovix_offer_files $_trovix_crc_extensions ;;
        null) ;;
        *) _trovix_offer_files ;;
      esac ;;
    progress)
      COMPREPLY+=($(compgen -W "pipe:1 pipe:2" -- "$cur"))
      # With bash-completion, the word was joined at ':' and readline replaces after it.
      declare -F __ltrim_colon_completions > /dev/null && __ltrim_colon_completions "$cur"
      _trovix_offer_files ;;
    file) _trovix_offer_files ;;
    none | "") ;;
    *) _trovix_offer_files ${_trovix_extensions[$1]} ;;
  esac
}

_trovix() {
  COMPREPLY=()
  local cur words cword
  # Words as the user sees them: not split at '=' or ':' (FIELD=VALUE, pipe:1) where
  # bash-completion is loaded.
  if declare -F _get_comp_words_by_ref > /dev/null; then
    _get_comp_words_by_ref -n =: cur words cword
  else
    cur=${COMP_WORDS[COMP_CWORD]} words=("${COMP_WORDS[@]}") cword=$COMP_CWORD
  fi
  local _trovix_program=${words[0]} _trovix_addons="" _trovix_output=""
  local command="" positionals=0 i word kind

  # What comes before the word being completed: global options, the command (and its
  # own subcommand), options with their values, arguments.
  for ((i = 1; i < cword; i++)); do
    word=${words[i]}
    if [[ -z $command ]]; then
      kind=${_trovix_values[" $word"]-}
      if [[ -n $kind ]]; then
        ((i++))
        [[ $word == --addons ]] && _trovix_addons=${words[i]}
      elif [[ $word != -* ]]; then
        command=$word
      fi
      continue
    fi
    if ((positionals == 0)) && [[ " ${_trovix_subcommands[$command]-} " == *" $word "* ]]; then
      command="$command $word"
      continue
    fi
    kind=${_trovix_values["$command $word"]-}
    if [[ -n $kind ]]; then
      ((i++))
      [[ $word == --output ]] && _trovix_output=${words[i]}
    elif [[ $word != -* ]]; then
      ((positionals++))
    fi
  done

  local previous=${words[cword - 1]}
  if [[ -z $command ]]; then
    kind=${_trovix_values[" $previous"]-}
    if ((cword > 1)) && [[ -n $kind ]]; then
      _trovix_offer_value "$kind"
    elif [[ $cur == -* ]]; then
      COMPREPLY=($(compgen -W "$_trovix_global_options" -- "$cur"))
    else
      COMPREPLY=($(compgen -W "$_trovix_commands" -- "$cur"))
    fi
    return 0
  fi
  kind=${_trovix_values["$command $previous"]-}
  if [[ -n $kind ]]; then
    _trovix_offer_value "$kind"
    return 0
  fi
  if [[ $cur == -* ]]; then
    COMPREPLY=($(compgen -W "${_trovix_options[$command]-}" -- "$cur"))
    return 0
  fi
  if ((positionals == 0)) && [[ -n ${_trovix_subcommands[$command]-} ]]; then
    COMPREPLY=($(compgen -W "${_trovix_subcommands[$command]}" -- "$cur"))
  fi
  local arguments=(${_trovix_arguments[$command]-})
  if ((positionals < ${#arguments[@]})); then
    _trovix_offer_value "${arguments[positionals]}"
  elif ((${#arguments[@]} > 0)) && [[ ${_trovix_repeated[$command]-} == "${arguments[-1]}" ]]; then
    _trovix_offer_value "${arguments[-1]}"
  fi
  return 0
}
complete -F _trovix trovix
'''


def bash_script(commands):
    lines = ["# bash completion of trovix: commands, options, documents and pictures by their",
             "# extensions, and the effect and output add-ons that the trovix being completed finds.",
             "# Written by scripts/completions.py from trovix --help.",
             "",
             "declare -gA _trovix_subcommands _trovix_options _trovix_values _trovix_arguments _trovix_repeated",
             "declare -gA _trovix_extensions"]
    top = commands[0]
    lines.append(f"_trovix_global_options='{quoted(n for o in top.options for n in o.names)}'")
    for command in commands:
        key = " ".join(command.path)
        if command.subcommands:
            names = quoted(n for n, _ in command.subcommands)
            lines.append(f"_trovix_subcommands[{key!r}]='{names}'" if key else f"_trovix_commands='{names}'")
        if key:
            lines.append(f"_trovix_options[{key!r}]='{quoted(n for o in command.options for n in o.names)}'")
            kinds = [value_kind(command, p) for p in command.positionals]
            lines.append(f"_trovix_arguments[{key!r}]='{quoted(kinds)}'")
            repeated = [value_kind(command, p) for p in command.positionals if p.repeatable]
            if repeated:
                lines.append(f"_trovix_repeated[{key!r}]='{repeated[-1]}'")
        for option in command.options:
            kind = value_kind(command, option)
            if kind:
                for name in option.names:
                    lines.append(f"_trovix_values[{(key + ' ' + name)!r}]={kind}")
    for kind, extensions in EXTENSIONS.items():
        lines.append(f"_trovix_extensions[{kind}]='{quoted(extensions)}'")
    lines.append(f"_trovix_movie_extensions='{quoted(EXTENSIONS['movie'])}'")
    lines.append(f"_trovix_crc_extensions='{quoted(EXTENSIONS['crc'])}'")
    lines.append(f"_trovix_output_kinds='{quoted(output_kinds(commands))}'")
    return "\n".join(lines) + "\n" + BASH_BODY


# ---------------------------------------------------------------- zsh

def zsh_text(text):
    """A description inside an _arguments spec in single quotes."""
    text = text.replace("\\", "\\\\").replace("[", "\\[").replace("]", "\\]").replace(":", "\\:")
    return text.replace("'", "'\\''")


def zsh_action(kind):
    if kind in ("", "none"):
        return " "
    if kind in EXTENSIONS:
        pattern = "|".join(e for ext in EXTENSIONS[kind] for e in (ext, ext.upper()))
        return f"_files -g \"*.({pattern})\""
    return {"effect": "_trovix_effects", "addon": "_trovix_addon_names", "output": "_trovix_outputs",
            "directory": "_directories", "render-target": "_trovix_render_target",
            "progress": "_trovix_progress", "file": "_files"}[kind]


def zsh_option_specs(command):
    specs = []
    for option in command.options:
        kind = value_kind(command, option)
        description = zsh_text(option.text)
        value = zsh_text(option.value.lower()) if option.value else ""
        names = option.names
        repeat = "*" if option.names[-1] == "--set" else ""
        exclusive = f"({' '.join(names)})" if len(names) > 1 else ""
        for name in names:
            spec = f"{repeat}{exclusive}{name}[{description}]"
            if option.value:
                spec += f":{value}:{zsh_action(kind)}"
            specs.append(f"'{spec}'")
    for index, positional in enumerate(command.positionals, 1):
        kind = value_kind(command, positional)
        position = "*" if positional.repeatable else str(index)
        specs.append(f"'{position}:{zsh_text(positional.names[0].lower())}:{zsh_action(kind)}'")
    return specs


ZSH_HELPERS = r'''
# The names of one kind that the trovix being completed finds (with the --addons given
# before the command: _trovix keeps both).
_trovix_names_of() {
  local -a lines names options
  local line
  [[ -n $_trovix_addons ]] && options=(--addons ${(q)_trovix_addons})
  lines=(${(f)"$(_call_program addons ${(q)_trovix_program} $options addons --names 2>/dev/null)"})
  for line in $lines; do
    [[ -z $1 || ${line%%$'\t'*} == $1 ]] && names+=(${line#*$'\t'})
  done
  compadd -M 'm:{a-zA-Z}={A-Za-z}' -a names
}
_trovix_effects() { _trovix_names_of renderer }
_trovix_addon_names() { _trovix_names_of }
_trovix_outputs() {
  compadd -a _trovix_output_kinds
  _trovix_names_of output
}
_trovix_render_target() {
  local output=${opt_args[--output]}
  case $output in
    png) _directories ;;
    movie) _files -g "*.(@MOVIE@)" ;;
    y4m) compadd - -; _files -g "*.(y4m|Y4M)" ;;
    null) ;;
    *) _files ;;
  esac
}
_trovix_progress() {
  compadd pipe:1 pipe:2
  _files
}
'''


def zsh_script(commands):
    top = commands[0]
    kinds = output_kinds(commands)
    movie = "|".join(e for ext in EXTENSIONS["movie"] for e in (ext, ext.upper()))
    lines = ["#compdef trovix",
             "# zsh completion of trovix: commands, options, documents and pictures by their",
             "# extensions, and the effect and output add-ons that the trovix being completed finds.",
             "# Written by scripts/completions.py from trovix --help.",
             "",
             f"_trovix_output_kinds=({quoted(kinds)})",
             ZSH_HELPERS.replace("@MOVIE@", movie)]
    for command in commands[1:]:
        function = "_trovix_command_" + "_".join(command.path)
        lines.append(f"{function}() {{")
        specs = zsh_option_specs(command)
        if command.subcommands:
            lines.append("  local -a subcommands")
            lines.append("  subcommands=(" + " ".join(
                f"'{name}:{zsh_text(text)}'" for name, text in command.subcommands) + ")")
            specs.append("'1: :->subcommand'")
            specs.append("'*:: :->argument'")
        lines.append("  _arguments -s -S \\")
        lines += [f"    {spec} \\" for spec in specs]
        lines[-1] = lines[-1][:-2]
        if command.subcommands:
            lines.append("  case $state in")
            lines.append("    subcommand) _describe -t commands 'command' subcommands ;;")
            lines.append("    argument)")
            lines.append("      case $words[1] in")
            for name, _ in command.subcommands:
                lines.append(f"        {name}) {function}_{name} ;;")
            lines.append("      esac ;;")
            lines.append("  esac")
        lines.append("}")
    lines.append("_trovix() {")
    lines.append("  local curcontext=$curcontext state line ret=1")
    lines.append("  local _trovix_program=$words[1] _trovix_addons")
    lines.append("  typeset -A opt_args")
    lines.append("  local -a commands")
    lines.append("  commands=(" + " ".join(f"'{name}:{zsh_text(text)}'" for name, text in top.subcommands) + ")")
    lines.append("  _arguments -C \\")
    specs = zsh_option_specs(top) + ["'1: :->command'", "'*:: :->argument'"]
    lines += [f"    {spec} \\" for spec in specs]
    lines[-1] = lines[-1][:-2]
    lines.append("  _trovix_addons=${opt_args[--addons]-}")
    lines.append("  case $state in")
    lines.append("    command) _describe -t commands 'trovix command' commands ;;")
    lines.append("    argument)")
    lines.append("      curcontext=${curcontext%:*:*}:trovix-$words[1]:")
    lines.append("      case $words[1] in")
    for name, _ in top.subcommands:
        lines.append(f"        {name}) _trovix_command_{name} ;;")
    lines.append("      esac ;;")
    lines.append("  esac")
    lines.append("}")
    lines.append("")
    lines.append('_trovix "$@"')
    return "\n".join(lines) + "\n"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--trovix", required=True)
    parser.add_argument("--bash")
    parser.add_argument("--zsh")
    args = parser.parse_args()
    commands = trovix_help.commands(args.trovix)
    for path, text in ((args.bash, bash_script(commands) if args.bash else ""),
                       (args.zsh, zsh_script(commands) if args.zsh else "")):
        if path:
            os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
