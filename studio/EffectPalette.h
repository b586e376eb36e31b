#ifndef TROVIX_EFFECT_PALETTE_H
#define TROVIX_EFFECT_PALETTE_H

#include <FL/Fl_Group.H>

#include <string>
#include <vector>

class Fl_Box;
class Fl_Input;
class PaletteList;
class StudioController;
class TimelineView;

// The effects to add: every renderer add-on with its category and description, narrowed
// by what is typed into the search field. An effect is dragged onto a track of the
// timeline, or added at the play head on the current track with Enter (in the list or the
// search field) or the studio's key. On the FLTK thread.
class EffectPalette : public Fl_Group {
public:
  struct Entry {
    std::string name;
    std::string category;
    std::string description;
  };

  EffectPalette(int x, int y, int w, int h, StudioController& studio, TimelineView& timeline);

  // The effect chosen in the list ("" when the list is empty).
  std::string chosen() const;
  // Gives the keyboard to the search field.
  void search();
  void resize(int x, int y, int w, int h) override;

  // The effects shown now, in order.
  const std::vector<const Entry*>& shownEntries() const { return shown; }

private:
  friend class PaletteList;
  static void searchChanged(Fl_Widget* widget, void* palette);
  void filter();
  void addChosen();
  void describe();

  StudioController& studio;
  TimelineView& timeline;
  std::vector<Entry> entries;
  std::vector<const Entry*> shown;
  Fl_Input* searchField;
  PaletteList* list;
  Fl_Box* description;
};

#endif
