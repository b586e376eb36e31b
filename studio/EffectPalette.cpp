/*
 * Offers the registered renderers in a searchable list and puts the chosen one on the timeline, by
 * Enter or a double click through the studio, or by a drag through the timeline view. The
 * constructor gathers the effects into entries once; filter then rebuilds the visible lines and
 * shown side by side, so that browser line n stands for shown[n − 1]. chosen and describe rely on
 * that pairing. The browser does not report each change of line to the palette, so the list calls
 * describe itself after a push or a key.
 */
#include "EffectPalette.h"

#include "AddOnRegistry.h"
#include "LabelText.h"
#include "StudioController.h"
#include "TimelineView.h"
#include "TrovixAddOn.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Hold_Browser.H>
#include <FL/Fl_Input.H>

#include <algorithm>
#include <cctype>
#include <functional>

namespace {

constexpr int kSearchHeight = 26;
constexpr int kDescriptionHeight = 64;

// Works byte by byte. The cast to unsigned char is needed because std::tolower is undefined for
// negative values, which a plain char may hold.
std::string lower(std::string text)
{
  for (char& c : text)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The search field: Enter adds the first effect shown, Down goes into the list.
class SearchField : public Fl_Input {
public:
  SearchField(int x, int y, int w, int h) : Fl_Input(x, y, w, h) {}
  int handle(int event) override;
  std::function<void()> enter;
  std::function<void()> down;
};

// Looks at the keys before Fl_Input can use them, and returns 1 so that they go no further. An
// unset function leaves its key to the field, as calling an empty std::function would throw.
int SearchField::handle(int event)
{
  if (event == FL_KEYBOARD) {
    const int key = Fl::event_key();
    if ((key == FL_Enter || key == FL_KP_Enter) && enter) {
      enter();
      return 1;
    }
    if (key == FL_Down && down) {
      down();
      return 1;
    }
  }
  return Fl_Input::handle(event);
}

} // namespace

// The list: a push chooses, a drag out onto the timeline carries the effect there.
class PaletteList : public Fl_Hold_Browser {
public:
  PaletteList(int x, int y, int w, int h, EffectPalette& palette) : Fl_Hold_Browser(x, y, w, h), palette(palette) {}

  int handle(int event) override
  {
    switch (event) {
    case FL_PUSH: {
      // The browser goes first, so the line under the pointer is already chosen when describe and
      // addChosen read it.
      const int used = Fl_Hold_Browser::handle(event);
      dragging = false;
      pushX = Fl::event_x_root();
      pushY = Fl::event_y_root();
      palette.describe();
      if (Fl::event_clicks() > 0 && Fl::event_button() == FL_LEFT_MOUSE) // a double click adds it
        palette.addChosen();
      return used;
    }
    case FL_DRAG: {
      const std::string effect = palette.chosen();
      // A drag begins once the pointer is more than 4 pixels from the push along either axis: 4 is
      // still a click, 5 is a drag. After that it stays a drag until the release, even if the
      // pointer comes back.
      if (!dragging && !effect.empty() &&
          (std::abs(Fl::event_x_root() - pushX) > 4 || std::abs(Fl::event_y_root() - pushY) > 4))
        dragging = true;
      if (!dragging)
        return Fl_Hold_Browser::handle(event);
      // Screen coordinates are used because the target is another widget. The browser no longer
      // sees the movement, so the chosen line stays put while the effect is carried.
      palette.timeline.dragEffect(effect, Fl::event_x_root(), Fl::event_y_root());
      return 1;
    }
    case FL_RELEASE:
      // The last move may come with the release alone.
      if (!dragging && !palette.chosen().empty() &&
          (std::abs(Fl::event_x_root() - pushX) > 4 || std::abs(Fl::event_y_root() - pushY) > 4))
        dragging = true;
      if (dragging) {
        dragging = false;
        // If the timeline does not take the drop, the drag has to be ended from here.
        if (!palette.timeline.dropEffect(palette.chosen(), Fl::event_x_root(), Fl::event_y_root()))
          palette.timeline.endEffectDrag();
        return 1;
      }
      return Fl_Hold_Browser::handle(event);
    case FL_KEYBOARD:
      if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) {
        palette.addChosen();
        return 1;
      }
      {
        // The browser moves the line first and describe then shows the new one. Keys it has no use
        // for go to the studio, so its shortcuts work while the list has the focus.
        const int used = Fl_Hold_Browser::handle(event);
        palette.describe();
        if (used)
          return used;
      }
      return palette.studio.keyPressed(Fl::event_key(), Fl::event_state()) ? 1 : 0;
    default:
      return Fl_Hold_Browser::handle(event);
    }
  }

private:
  EffectPalette& palette;
  bool dragging = false;
  int pushX = 0, pushY = 0;
};

EffectPalette::EffectPalette(int x, int y, int w, int h, StudioController& studio, TimelineView& timeline)
  : Fl_Group(x, y, w, h), studio(studio), timeline(timeline)
{
  for (const LoadedAddOn* addOn : AddOnRegistry::instance().renderers()) {
    // An entry without an add-on object has no name to ask for, so it is left out.
    if (addOn->addOn == nullptr)
      continue;
    Entry entry{addOn->addOn->getName(), addOn->addOn->getCategory(), ""};
    // The description is the metadata's summary, else its longer description, else the add-on's
    // own text.
    if (const AddOnMetadata* metadata = addOn->metadata())
      entry.description = !metadata->summary.empty() ? metadata->summary : metadata->description;
    if (entry.description.empty())
      entry.description = addOn->addOn->getDescription();
    entries.push_back(entry);
  }
  // Gathering and sorting must be finished before the first filter, because shown keeps pointers
  // into entries and moving the elements would leave them pointing at the wrong effects.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return lower(a.name) < lower(b.name); });

  auto* field = new SearchField(x + 2, y + 2, w - 4, kSearchHeight - 4);
  field->tooltip("Type to find an effect by its name, category or description");
  field->when(FL_WHEN_CHANGED);
  field->callback(searchChanged, this);
  field->enter = [this] { addChosen(); };
  field->down = [this] {
    list->take_focus();
    if (list->value() == 0 && list->size() > 0)
      list->value(1);
  };
  searchField = field;
  // The list gets the height left over: of 400 pixels, 400 − 26 − 64 − 2 = 308, which ends 2
  // pixels above the description.
  list = new PaletteList(x + 2, y + kSearchHeight, w - 4, h - kSearchHeight - kDescriptionHeight - 2, *this);
  list->textsize(13);
  description = new Fl_Box(x + 2, y + h - kDescriptionHeight, w - 4, kDescriptionHeight);
  description->align(FL_ALIGN_INSIDE | FL_ALIGN_TOP_LEFT | FL_ALIGN_WRAP);
  description->labelsize(11);
  description->box(FL_FLAT_BOX);
  end();
  resizable(list);
  // Last, since it reads the search field and writes to both the list and the description.
  filter();
}

void EffectPalette::resize(int x, int y, int w, int h)
{
  // Fl_Group's own resize would scale the children in proportion. Going to Fl_Widget keeps the
  // search field and description at fixed heights; the sums below must match those in the
  // constructor.
  Fl_Widget::resize(x, y, w, h);
  searchField->resize(x + 2, y + 2, w - 4, kSearchHeight - 4);
  list->resize(x + 2, y + kSearchHeight, w - 4, h - kSearchHeight - kDescriptionHeight - 2);
  description->resize(x + 2, y + h - kDescriptionHeight, w - 4, kDescriptionHeight);
}

void EffectPalette::searchChanged(Fl_Widget*, void* palette) { static_cast<EffectPalette*>(palette)->filter(); }

void EffectPalette::filter()
{
  const std::string wanted = lower(searchField->value());
  // Must be read before the clearing below, which removes the line and the pointer that it is
  // found by.
  const std::string before = chosen();
  shown.clear();
  list->clear();
  for (const Entry& entry : entries) {
    // One match in name, category or description is enough, without regard to case; an empty
    // search shows everything.
    if (!wanted.empty() && lower(entry.name).find(wanted) == std::string::npos &&
        lower(entry.category).find(wanted) == std::string::npos &&
        lower(entry.description).find(wanted) == std::string::npos)
      continue;
    shown.push_back(&entry);
    list->add(entry.name.c_str());
  }
  int line = shown.empty() ? 0 : 1;
  for (size_t i = 0; i < shown.size(); i++) {
    if (shown[i]->name == before)
      line = static_cast<int>(i) + 1;
  }
  list->value(line);
  describe();
}

// Gives an empty string when no line is chosen, which callers test for before adding or dragging.
std::string EffectPalette::chosen() const
{
  const int line = list->value();
  return line >= 1 && line <= static_cast<int>(shown.size()) ? shown[line - 1]->name : "";
}

void EffectPalette::search() { searchField->take_focus(); }

void EffectPalette::describe()
{
  const int line = list->value();
  if (line >= 1 && line <= static_cast<int>(shown.size()))
    showText(*description, shown[line - 1]->category + ": " + shown[line - 1]->description);
  else
    showText(*description, shown.empty() ? "No effect matches." : "");
  description->redraw();
}

void EffectPalette::addChosen()
{
  const std::string effect = chosen();
  if (effect.empty()) {
    studio.say("no effect is chosen in the palette", true);
    return;
  }
  // Layer and time are read once, so that the room is measured at the very place where the effect
  // is added.
  const int layer = studio.currentLayer();
  const double at = studio.playTime();
  studio.addEffect(effect, layer, at, studio.roomAt(layer, at, 2));
}
