/*
 * Builds the inspector's rows for values that belong to the document and not to an event: a
 * selected key, the tempo and a new track. FieldsRow holds the shared part, a title, labelled
 * fields side by side and a message line; the derived rows supply refreshDocument, which shows the
 * document's state, and accept, which hands the fields to the studio. Enter runs accept, and the
 * reason for a refusal goes to the message line. A derived constructor must end with finish(),
 * which makes that line and shows the first values.
 */
#include "DemoProject.h"
#include "InspectorParts.h"
#include "InspectorRow.h"
#include "LabelText.h"
#include "StudioController.h"
#include "TextParse.h"

#include <FL/Fl_Choice.H>

#include <array>

using namespace inspector;

namespace {

// A row of labelled text fields side by side, each taken with Enter.
class FieldsRow : public InspectorRow {
public:
  FieldsRow(int x, int y, int w, const std::string& field, const std::string& title, std::vector<std::string> labels)
    : InspectorRow(x, y, w, 60, field)
  {
    heading = textBox(x, y, w, kTitleHeight, title, FL_HELVETICA_BOLD, 13, FL_WHITE);
    for (const std::string& text : labels) {
      Fl_Box* name = textBox(x, y, 10, kFieldHeight, text, FL_HELVETICA, 11, kHint);
      name->align(FL_ALIGN_INSIDE | FL_ALIGN_RIGHT);
      names.push_back(name);
      auto* input = new RowInput(x, y, 10, kFieldHeight);
      input->accepted = [this] { accept(); };
      input->reverted = [this] { refreshDocument(); };
      input->changed = [this] { tell("Enter keeps it, Escape puts it back", false); };
      inputs.push_back(input);
    }
  }
  int layOut(int width) override
  {
    heading->resize(x() + kMargin, y() + 2, width - 2 * kMargin, kTitleHeight);
    const int top = y() + kTitleHeight + 4;
    // Label and field share an equal part: three fields at width 312 get 100 each, 44 for the
    // label and 50 for the field.
    const int each = (width - 2 * kMargin) / static_cast<int>(inputs.size());
    for (size_t i = 0; i < inputs.size(); i++) {
      const int left = x() + kMargin + static_cast<int>(i) * each;
      names[i]->resize(left, top, 44, kFieldHeight);
      inputs[i]->resize(left + 46, top, each - 50, kFieldHeight);
    }
    // One line is kept even when the message is empty, so the row keeps its height when a one-line
    // hint comes or goes.
    const int lines = std::max(1, linesOf(message != nullptr && message->label() ? message->label() : "", width - 2 * kMargin, 11));
    if (message != nullptr)
      message->resize(x() + kMargin, top + kFieldHeight + 2, width - 2 * kMargin, lines * kLineHeight);
    return kTitleHeight + kFieldHeight + lines * kLineHeight + 12;
  }
  std::string said() const override { return message->label() != nullptr ? message->label() : ""; }

protected:
  // Called at the end of a derived constructor, not from this class's own: refreshDocument is
  // virtual, and while the base is being constructed the derived override and its studio reference
  // are not there yet. The group stays open until here, so a derived row can add widgets of its
  // own, as KeyRow does.
  void finish()
  {
    message = textBox(x(), y(), w(), kLineHeight, "", FL_HELVETICA, 11, kHint);
    end();
    refreshDocument();
  }
  virtual void accept() = 0;
  void tell(const std::string& text, bool refusal)
  {
    showText(*message, text);
    message->labelcolor(refusal ? kRefused : kHint);
    redraw();
  }
  std::string text(size_t i) const { return inputs[i]->value(); }
  void show(size_t i, const std::string& value) { inputs[i]->value(value.c_str()); }

  Fl_Box* heading = nullptr;
  Fl_Box* message = nullptr;
  std::vector<Fl_Box*> names;
  std::vector<RowInput*> inputs;
};

// The selected key: its time (seconds, or beats with a "b"), its value, and the way to the
// next key.
class KeyRow : public FieldsRow {
public:
  KeyRow(int x, int y, int w, StudioController& studio)
    : FieldsRow(x, y, w, "key", "", {"time", "value"}), studio(studio)
  {
    way = new Fl_Choice(x, y, w, kFieldHeight, "to the next");
    way->labelsize(11);
    way->labelcolor(kHint);
    way->textsize(13);
    // The menu index is cast to and from Interpolation, so this order must match the enumerators'
    // values, counted from 0.
    for (Interpolation i : {Interpolation::Step, Interpolation::Linear, Interpolation::Smooth, Interpolation::Ramp})
      way->add(interpolationName(i));
    way->callback([](Fl_Widget*, void* row) { static_cast<KeyRow*>(row)->accept(); }, this);
    finish();
  }
  int layOut(int width) override
  {
    const int height = FieldsRow::layOut(width);
    // Fl_Choice draws its label to the left of its box; the 80 pixels leave room for it.
    way->resize(x() + kMargin + 80, y() + height - 4, width - 2 * kMargin - 80, kFieldHeight);
    return height + kFieldHeight + 4;
  }
  void refreshDocument() override
  {
    const std::optional<KeyPlace> place = studio.selectedKey();
    const std::vector<KeyTrack>& tracks = studio.editor().document().getTracks();
    // A place whose track or key is no longer there leaves the fields as they are; reading on
    // would index past the end of the vectors.
    if (!place || place->track >= static_cast<int>(tracks.size()) ||
        place->key >= tracks[size_t(place->track)].keys().size())
      return;
    const TrackKey& key = tracks[size_t(place->track)].keys()[place->key];
    // Keys count from 0 in the document and from 1 in the title: index 0 reads as Key 1.
    showText(*heading, "Key " + std::to_string(place->key + 1) + " of @" + tracks[size_t(place->track)].name());
    show(0, formatNumber(key.time) + (key.inBeats ? "b" : ""));
    show(1, formatNumber(key.value));
    way->value(static_cast<int>(key.toNext));
    tell("the time in seconds, or in beats with a b (4b); Delete removes the key", false);
  }

protected:
  void accept() override
  {
    const std::optional<KeyPlace> place = studio.selectedKey();
    if (!place)
      return;
    // The key as `trovix track --key` reads it: T=V:interpolation.
    const std::string form = text(0) + "=" + text(1) + ":" + interpolationName(static_cast<Interpolation>(way->value()));
    // A time of 4b and a value of 0.5 arrive here as 4b=0.5: with the interpolation's name after
    // the colon; the b is what makes the time beats.
    const std::optional<TrackKey> key = parseTrackKey(form);
    if (!key) {
      tell("the time is seconds or beats (4b), the value a number", true);
      return;
    }
    std::string why;
    if (!studio.setKey(*place, *key, &why))
      tell(why, true);
  }

private:
  StudioController& studio;
  Fl_Choice* way = nullptr;
};

// The document's tempo: beats a minute (empty: none), the time of beat 0, beats a bar.
class TempoRow : public FieldsRow {
public:
  TempoRow(int x, int y, int w, StudioController& studio)
    : FieldsRow(x, y, w, "tempo", "Tempo", {"bpm", "beat 0", "a bar"}), studio(studio)
  {
    finish();
  }
  void refreshDocument() override
  {
    const std::optional<Tempo>& tempo = studio.editor().document().getTempo();
    // Without a tempo the other two fields still get 0 and 4, so typing the bpm alone is enough
    // for accept.
    show(0, tempo ? formatNumber(tempo->beatsPerMinute) : "");
    show(1, tempo ? formatNumber(tempo->offset) : "0");
    show(2, tempo ? std::to_string(tempo->beatsPerBar) : "4");
    tell(tempo ? "the ruler shows bars and beats; drags snap to beats; formulas read BEAT and BAR"
               : "no tempo: give the beats a minute for bars and beats on the ruler",
         false);
  }

protected:
  void accept() override
  {
    // An empty bpm removes the tempo, whatever the other two fields hold.
    if (text(0).empty()) {
      std::string why;
      if (!studio.setTempo(std::nullopt, &why))
        tell(why, true);
      return;
    }
    const std::optional<double> bpm = parseNumber(text(0));
    const std::optional<double> offset = parseNumber(text(1));
    const std::optional<int64_t> perBar = parseInteger(text(2));
    // The bar's range is tested on the 64-bit number, before the cast to int below could cut it
    // down to something that looks valid.
    if (!bpm || !offset || !perBar || *perBar < 1 || *perBar > Tempo::kMaxBeatsPerBar) {
      tell("beats a minute and the time of beat 0 are numbers, the beats a bar 1 to 64", true);
      return;
    }
    std::string why;
    // Numbers that parse can still be turned down by the studio, whose reason is then shown.
    if (!studio.setTempo(Tempo{*bpm, *offset, static_cast<int>(*perBar)}, &why))
      tell(why, true);
  }

private:
  StudioController& studio;
};

// A new track of keys, by its name.
class NewTrackRow : public FieldsRow {
public:
  NewTrackRow(int x, int y, int w, StudioController& studio)
    : FieldsRow(x, y, w, "track", "A new track of keys", {"name"}), studio(studio)
  {
    finish();
  }
  void refreshDocument() override
  {
    const size_t count = studio.editor().document().getTracks().size();
    // Touches the message and not the field, so a name half typed stays when the document changes.
    tell(count == 0 ? "formulas read a track as @name; its row comes under the layers"
                    : std::to_string(count) + (count == 1 ? " track" : " tracks") +
                          " under the layers: double-click a row to add a key, drag keys to move them",
         false);
  }

protected:
  void accept() override
  {
    std::string why;
    // The field is emptied for the next name; after a refusal the name stays to be corrected.
    if (studio.addTrack(text(0), &why))
      show(0, "");
    else
      tell(why, true);
  }

private:
  StudioController& studio;
};

} // namespace

InspectorRow* makeKeyRow(int x, int y, int w, StudioController& studio) { return new KeyRow(x, y, w, studio); }
InspectorRow* makeTempoRow(int x, int y, int w, StudioController& studio) { return new TempoRow(x, y, w, studio); }
InspectorRow* makeNewTrackRow(int x, int y, int w, StudioController& studio)
{
  return new NewTrackRow(x, y, w, studio);
}
