#!/usr/bin/env bash
# The desktop entries, the MIME type of .demo documents and the icons as installed: the
# entries are valid and start the installed trovix on the file they are given (the player
# on the showcase from a menu, with no file); the MIME database that shared-mime-info
# builds knows a document by its name and by its first bytes; the icons are pictures.
#   desktop.sh CMAKE BUILD_DIR
source "$(dirname "$0")/common.sh"
cmake=$1 build=$2
prefix=$work/prefix
"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || fail "cmake --install"
player=$prefix/share/applications/trovix-player.desktop
expect_file "$player"
expect_file "$prefix/share/mime/packages/trovix.xml"
desktop-file-validate "$prefix"/share/applications/*.desktop || fail "desktop-file-validate"
grep -qx 'MimeType=application/x-trovix-demo;' "$player" || fail "the player opens no .demo"
grep -qx 'Icon=trovix' "$player" || fail "the player has no icon"

# The command an entry starts for FILE (none: from a menu), read as the desktop entry
# specification says: the string's escapes, then the quoting of the arguments.
entry_command() {
  python3 - "$1" "${2-}" <<'PYTHON'
import sys
exec_line = next(l[5:] for l in open(sys.argv[1], encoding="utf-8").read().split("\n") if l.startswith("Exec="))
# The escapes of a string value: \s \n \t \r \\.
text, i = "", 0
while i < len(exec_line):
    if exec_line[i] == "\\" and i + 1 < len(exec_line):
        text += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(exec_line[i + 1], exec_line[i:i + 2])
        i += 2
    else:
        text += exec_line[i]
        i += 1
# Arguments apart at blanks; in double quotes a backslash takes the " ` $ or \ after it.
words, word, quoted, i = [], None, False, 0
while i < len(text):
    c = text[i]
    if quoted and c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
        word, i = word + text[i + 1], i + 2
        continue
    if c == '"':
        quoted, word = not quoted, word or ""
    elif c == " " and not quoted:
        if word is not None:
            words.append(word)
        word = None
    else:
        word = (word or "") + c
    i += 1
if word is not None:
    words.append(word)
arguments = []
for word in words:
    if word == "%f":
        if sys.argv[2]:
            arguments.append(sys.argv[2])
    else:
        arguments.append(word)
print("\0".join(arguments), end="")
PYTHON
}
start_entry() {
  local words=()
  mapfile -d '' words < <(entry_command "$@")
  (cd "$work" && env -u DISPLAY "${words[@]}") > "$work/out" 2> "$work/err" && fail "started without a display"
  cat "$work/err"
}
# A file of its own: trovix reads it first (a missing one is named), then wants a display.
[ "$(start_entry "$player" "$work/nothing.demo")" = "trovix: $work/nothing.demo: no such file" ] ||
  fail "the player on a file: $(cat "$work/err")"
[ "$(start_entry "$player")" = "trovix: play: no display: cannot open a window (DISPLAY is not set)" ] ||
  fail "the player from a menu: $(cat "$work/err")"
# The studio's entry, once trovix has the command.
if "$prefix/bin/trovix" --help | grep -q '^  studio '; then
  expect_file "$prefix/share/applications/trovix-studio.desktop"
  grep -qx 'MimeType=application/x-trovix-demo;' "$prefix/share/applications/trovix-studio.desktop" ||
    fail "the studio opens no .demo"
fi

# shared-mime-info's database of the prefix: a document by its name, and by its bytes.
mkdir -p "$work/data/mime/packages" "$work/files"
cp /usr/share/mime/packages/freedesktop.org.xml "$prefix/share/mime/packages/trovix.xml" "$work/data/mime/packages/"
update-mime-database "$work/data/mime" > "$work/mime.log" 2>&1 || fail "update-mime-database: $(cat "$work/mime.log")"
run "$work/files" "$prefix/bin/trovix" new show.demo
cp "$work/files/show.demo" "$work/files/renamed.bin"
for file in show.demo renamed.bin; do
  type=$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/data" gio info -a standard::content-type "$work/files/$file" |
    sed -n 's/.*standard::content-type: //p')
  [ "$type" = application/x-trovix-demo ] || fail "$file is $type"
done
printf 'TXMG\1\0\0\0not a document' > "$work/files/message.bin"
type=$(XDG_DATA_HOME="$work/none" XDG_DATA_DIRS="$work/data" gio info -a standard::content-type "$work/files/message.bin" |
  sed -n 's/.*standard::content-type: //p')
[ "$type" != application/x-trovix-demo ] || fail "any message is taken for a document"

# The icons draw.
for icon in apps/trovix.svg mimetypes/application-x-trovix-demo.svg; do
  rsvg-convert -w 48 -h 48 "$prefix/share/icons/hicolor/scalable/$icon" -o "$work/icon.png" || fail "$icon does not draw"
  [ "$(ffprobe -v error -show_entries stream=width,height -of csv=p=0 "$work/icon.png")" = "48,48" ] || fail "$icon"
done
echo "desktop entries, MIME type and icons work"
