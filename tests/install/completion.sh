#!/usr/bin/env bash
# Shell completion as installed: bash-completion finds the script in the prefix, and it
# offers the commands of --help, the options of a command, the installed effects with
# their usual spellings, output kinds and add-ons, and files by their extensions; zsh
# reads its script.
#   completion.sh CMAKE BUILD_DIR
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install"
trovix=$prefix/bin/trovix
expect_file "$prefix/share/bash-completion/completions/trovix"
expect_file "$prefix/share/zsh/site-functions/_trovix"

mkdir "$work/files" "$work/files/frames"
touch "$work/files/"{show.demo,scene.json,card.png,photo.JPG,clip.mp4,music.ogg,notes.txt}

# complete WORD...: what the completion offers for the last word, one a line, in bash
# with bash-completion loaded as an interactive shell has it (when it is installed), the
# script found by its loader in the prefix. Without the loader the script is sourced.
complete_words() {
  (cd "$work/files" && XDG_DATA_DIRS="$prefix/share" bash --norc --noprofile -c '
    if [ -f /usr/share/bash-completion/bash_completion ]; then
      source /usr/share/bash-completion/bash_completion
      __load_completion trovix || exit 3
    else
      source "$0"
    fi
    [ "$(complete -p trovix)" = "complete -F _trovix trovix" ] || exit 4
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    _trovix
    printf "%s\n" "${COMPREPLY[@]}"' "$prefix/share/bash-completion/completions/trovix" "$@") |
    sed '/^$/d' | sort
}

# complete_line "LINE": complete_words of the words of a command line after trovix; the
# last word is the one completed (empty when the line ends with a blank).
complete_line() {
  local words
  read -r -a words <<< "$1"
  [[ $1 == *" " ]] && words+=("")
  complete_words "$trovix" "${words[@]}"
}

# expect_offered "LINE" EXPECTED...: completing LINE offers every EXPECTED.
expect_offered() {
  local line=$1
  shift
  complete_line "$line" > "$work/offered" || fail "completing 'trovix $line': exit status $?"
  for expected in "$@"; do
    grep -qxF -- "$expected" "$work/offered" ||
      fail "completing 'trovix $line' does not offer '$expected': $(tr '\n' '|' < "$work/offered")"
  done
}
expect_not_offered() {
  local line=$1
  shift
  complete_line "$line" > "$work/offered"
  for unexpected in "$@"; do
    grep -qxF -- "$unexpected" "$work/offered" && fail "completing 'trovix $line' offers '$unexpected'"
  done
  return 0
}

# Every command of --help, and nothing else, for the first word.
"$trovix" --help | awk '/^Subcommands:/ { on = 1; next } on && /^  [a-z]/ { print $1; next } on && !/^  / { on = 0 }' |
  sort > "$work/commands"
complete_words "$trovix" "" > "$work/offered"
expect_same_lists "commands offered" "$work/commands" "$work/offered"
expect_offered "re" remove render
expect_offered "--ad" --addons
# The options of a command, as its --help lists them.
expect_offered "render show.demo -" --output --codec --audio -o
expect_offered "addons show --" --json

# Effects as the installation has them, with their usual spellings, in any case.
expect_offered "add show.demo --effect " "One color" OneColor "Add noice" "Add noise" Transparency
expect_offered "add show.demo --effect fill" "Fill gradiant circle" "Fill gradient circle" FillGradiantCircle
expect_not_offered "add show.demo --effect fill" "One color" "Movie file"
expect_offered "addons show " Zoomer "Movie file"
# Those of the directories given with --addons, when it is given.
mkdir "$work/only"
cp "$prefix/lib/trovix/addons/OneColor.so" "$work/only/"
expect_offered "--addons $work/only add show.demo --effect " "One color" OneColor
expect_not_offered "--addons $work/only add show.demo --effect " Zoomer
# Output kinds and output add-ons.
expect_offered "render show.demo --output " png crc null window movie y4m "Movie file" "Bitmap writer"

# Files by what the command takes.
expect_offered "render " show.demo scene.json frames
expect_not_offered "render " card.png notes.txt
expect_offered "frame show.demo --at 1 -o " card.png photo.JPG
expect_not_offered "frame show.demo --at 1 -o " clip.mp4
expect_offered "render show.demo --output movie -o " clip.mp4
expect_offered "render show.demo --output png -o " frames
expect_not_offered "render show.demo --output png -o " clip.mp4
expect_offered "soundtrack show.demo " music.ogg clip.mp4
expect_offered "import " scene.json
expect_not_offered "import " show.demo

# zsh, with its completion system, in a pty as a user types.
zsh -n "$prefix/share/zsh/site-functions/_trovix" || fail "zsh: syntax"
zsh_offers() {
  local line=$1
  shift
  rm -f "$work/zsh-offered"
  (cd "$work/files" && zsh -f "$here/zsh-complete.zsh" "$prefix/share/zsh/site-functions" \
    "$work/zsh-offered" "$trovix $line")
  grep -qx done "$work/zsh-offered" 2> /dev/null || fail "zsh: completing 'trovix $line' did not end"
  for expected in "$@"; do
    grep -qxF -- "$expected" "$work/zsh-offered" ||
      fail "zsh: completing 'trovix $line' does not offer '$expected': $(tr '\n' '|' < "$work/zsh-offered")"
  done
}
zsh_offers "re" remove render
zsh_offers "add show.demo --effect Fi" "Fill gradiant circle" "Fill gradient circle"
zsh_offers "render show.demo --output " png movie "Movie file"
zsh_offers "frame show.demo -o " card.png
zsh_offers "--addons $work/only add show.demo --effect " "One color"
grep -qx Zoomer "$work/zsh-offered" && fail "zsh: --addons $work/only offers Zoomer"
echo "completion offers commands, options, effects, outputs and files"
