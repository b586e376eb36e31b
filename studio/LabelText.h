#ifndef TROVIX_LABEL_TEXT_H
#define TROVIX_LABEL_TEXT_H

#include <FL/Fl_Widget.H>

#include <string>

// Gives a widget the label `text`, shown as it is: FLTK takes an "@" in a label for the
// name of a symbol to draw ("@cam" of a track would be lost), so it is doubled.
inline void showText(Fl_Widget& widget, const std::string& text)
{
  std::string label;
  for (char c : text) {
    if (c == '@')
      label += '@';
    label += c;
  }
  widget.copy_label(label.c_str());
}

#endif
