#!/usr/bin/env bash
# The man pages of the build: one per command that trovix --help lists (and trovix(1)),
# each read by man without a warning, with a whatis line, and with the very options
# that the command's --help lists.
#   man-pages.sh TROVIX MAN_DIR
source "$(dirname "$0")/common.sh"
trovix=$1 pages=$2

# The commands as --help lists them, subcommands of subcommands too ("addons show").
subcommands() {
  "$trovix" "$@" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1; next } on && !/^  / { on = 0 }'
}
commands=("")
for command in $(subcommands); do
  commands+=("$command")
  for sub in $(subcommands "$command"); do
    commands+=("$command $sub")
  done
done

# The options of a --help text: the words that start with '-' at the left of its
# "Options:" list.
help_options() {
  awk '/^Options:/ { on = 1; next } on && /^  -/ { print $1; next } on && !/^  / && !/^$/ { on = 0 }' |
    tr ',' '\n' | sed '/^$/d'
}
# The options of a rendered page: those of the tags of its OPTIONS section.
page_options() {
  awk '/^OPTIONS/ { on = 1; next } /^[A-Z]/ { on = 0 } on && /^       -/ { gsub(/, /, ","); print $1 }' |
    tr ',' '\n'
}

for command in "${commands[@]}"; do
  name=trovix${command:+-${command// /-}}
  page=$pages/$name.1.gz
  expect_file "$page"
  # man reads it without complaint (the check lintian makes), and whatis finds its name.
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 > /dev/null)
  [ -z "$warnings" ] || fail "$name: man warns: $warnings"
  lexgrog "$page" | grep -q "\"$name - " || fail "$name: no whatis line: $(lexgrog "$page")"
  # shellcheck disable=SC2086  # the command's words are separate arguments
  "$trovix" $command --help | help_options > "$work/help"
  LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$page" 2> /dev/null | page_options > "$work/page"
  [ -s "$work/help" ] || fail "$name: no options in --help"
  expect_same_lists "options of $name (--help, page)" "$work/help" "$work/page"
done
# No page of a command that is gone.
(cd "$pages" && ls) > "$work/made"
for command in "${commands[@]}"; do
  echo "trovix${command:+-${command// /-}}.1.gz"
done > "$work/expected"
expect_same_lists "man pages" "$work/expected" "$work/made"
echo "${#commands[@]} man pages, their options those of --help"
