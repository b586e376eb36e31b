/*
 * Builds one table that ties each of the studio's keys to its modifiers, its menu path, the text
 * that shows the key and a line of help, so that the menus and the keys' list can draw on the same
 * rows. The table is made anew and returned by value on each call, so changing a returned copy
 * leaves later calls as they were. Row order matters, as it is the order shown.
 */
#include "StudioWindow.h"

#include <FL/Enumerations.H>

// The studio's keys, in the order the menus and the keys' list show them.
std::vector<StudioKey> studioKeys()
{
  // Key and modifiers count together: 's' with FL_CTRL saves, while 's' with 0 splits, and only
  // FL_SHIFT tells redo from undo. Letters stay lower case even with Shift, as FLTK names keys by
  // their unshifted symbol. In a path, '/' separates the menu from its item and '&' marks the
  // letter to underline, which is unique within each menu here. Other keys named in the texts,
  // such as Ctrl+Y or BackSpace, have no row, so a search of the table does not find them.
  // Escape's path is null, so test for that before using a path as a string.
  return {
      {'s', FL_CTRL, "&File/&Save", "Ctrl+S", "save (atomically, in the file's own format)"},
      {FL_F + 5, 0, "&File/Re&load from disk", "F5", "take the file as it is on disk (undoable)"},
      {'r', FL_CTRL, "&File/Render a &movie...", "Ctrl+R", "render a movie, as trovix render does"},
      {'q', FL_CTRL, "&File/&Quit", "Ctrl+Q or q", "quit (asks when there are unsaved changes)"},
      {'z', FL_CTRL, "&Edit/&Undo", "Ctrl+Z", "undo the last edit"},
      {'z', FL_CTRL | FL_SHIFT, "&Edit/&Redo", "Ctrl+Shift+Z", "redo (also Ctrl+Y)"},
      {'c', FL_CTRL, "&Edit/&Copy", "Ctrl+C", "copy the selected events"},
      {'v', FL_CTRL, "&Edit/&Paste at the play head", "Ctrl+V", "paste them at the play head, on their layers"},
      {'d', FL_CTRL, "&Edit/&Duplicate", "Ctrl+D", "copies right after the selected events"},
      {FL_Delete, 0, "&Edit/De&lete", "Delete", "delete the selected events (also BackSpace)"},
      {'s', 0, "&Edit/&Split at the play head", "s", "split the selected events at the play head"},
      {'a', FL_CTRL, "&Edit/Select &all", "Ctrl+A", "select every event"},
      {'e', 0, "&Edit/Select the &event on top", "e", "select the event on top at the play head"},
      {'i', 0, "&Edit/&Insert the palette's effect", "i or Enter", "add the palette's effect at the play head"},
      {'f', FL_CTRL, "&Edit/&Find an effect", "Ctrl+F", "type in the palette's search field"},
      {'=', 0, "&View/Zoom &in", "= or +", "zoom the timeline in"},
      {'-', 0, "&View/Zoom &out", "-", "zoom the timeline out"},
      {'0', 0, "&View/Show the &whole document", "0", "fit the document into the timeline"},
      {FL_Page_Down, 0, "&View/Scroll &forward", "PgDn", "scroll the timeline a page on (Shift: the tracks down)"},
      {FL_Page_Up, 0, "&View/Scroll &back", "PgUp", "scroll the timeline a page back (Shift: the tracks up)"},
      {FL_F + 1, 0, "&View/&Keys", "F1 or ?", "this list"},
      {' ', 0, "&Play/&Play or pause", "Space", "play or pause"},
      {FL_Left, 0, "&Play/1 s back", "Left", "1 s back"},
      {FL_Right, 0, "&Play/1 s forward", "Right", "1 s forward"},
      {FL_Up, 0, "&Play/10 s forward", "Up", "10 s forward (as ffplay and mpv)"},
      {FL_Down, 0, "&Play/10 s back", "Down", "10 s back"},
      {',', 0, "&Play/A frame back", ",", "a frame back"},
      {'.', 0, "&Play/A frame forward", ".", "a frame forward"},
      {FL_Home, 0, "&Play/The first frame", "Home", "the first frame"},
      {FL_End, 0, "&Play/The last frame", "End", "the last frame"},
      {'l', 0, "&Play/&Loop", "l", "loop on or off"},
      {FL_Escape, 0, nullptr, "Escape", "clear the selection; close this list"},
  };
}
