/*
 * Builds the main window from its parts, gives each its place again on every resize, and sends
 * keys and menu choices to the studio controller. A menu choice is turned back into the key it
 * stands for, so both ways end in the same keyPressed call. The keys' list and the question box
 * are the last children created and are drawn again after the rest, which keeps them on top. While
 * a question shows, the window hands it the key events it gets. Closing either overlay gives the
 * keyboard back to the timeline, except when a click hides the list.
 */
#include "StudioWindow.h"

#include "EffectPalette.h"
#include "Inspector.h"
#include "LabelText.h"
#include "PicturePane.h"
#include "StudioController.h"
#include "TimelineView.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Menu_Bar.H>
#include <FL/fl_draw.H>

#include <algorithm>

namespace {

constexpr int kMenuHeight = 26;
constexpr int kStatusHeight = 22;
constexpr int kPaletteWidth = 210;

} // namespace

// The keys, in two columns over the window; any click or key closes it.
class HelpOverlay : public Fl_Widget {
public:
  HelpOverlay(int x, int y, int w, int h, const std::vector<StudioKey>& keys) : Fl_Widget(x, y, w, h), keys(keys) {}
  void draw() override
  {
    fl_rectf(x(), y(), w(), h(), fl_rgb_color(20, 20, 26));
    fl_color(fl_rgb_color(120, 140, 220));
    fl_rect(x(), y(), w(), h());
    fl_font(FL_HELVETICA_BOLD, 15);
    fl_color(FL_WHITE);
    fl_draw("Keys of the studio (F1 or ? closes this)", x() + 16, y() + 26);
    fl_font(FL_HELVETICA, 12);
    // The first column takes the extra key when the count is odd: with 25 keys there are 13 rows,
    // and key 13 starts the second column at row 0. With no keys rows is 0, but then the loop that
    // divides by it does not run.
    const int rows = static_cast<int>((keys.size() + 1) / 2);
    const int columnWidth = (w() - 32) / 2;
    for (size_t i = 0; i < keys.size(); i++) {
      const int column = static_cast<int>(i) / rows;
      const int row = static_cast<int>(i) % rows;
      const int tx = x() + 16 + column * columnWidth;
      const int ty = y() + 52 + row * 17;
      fl_color(fl_rgb_color(250, 210, 120));
      fl_draw(keys[i].keyName, tx, ty);
      fl_color(fl_rgb_color(225, 225, 225));
      fl_draw(keys[i].does, tx + 110, ty);
    }
    fl_color(fl_rgb_color(170, 170, 170));
    fl_draw("Mouse: drag an effect from the palette onto a track; click, Shift-click or drag a band to select; "
            "drag blocks to move them, their ends to change their spans (Shift: no snapping); click or drag in "
            "the ruler to seek; wheel scrolls, Ctrl+wheel zooms, Shift+wheel scrolls the tracks.",
            x() + 16, y() + h() - 46, w() - 32, 40, FL_ALIGN_LEFT | FL_ALIGN_WRAP | FL_ALIGN_TOP);
  }
  int handle(int event) override
  {
    if (event == FL_PUSH) {
      hide();
      parent()->redraw();
      return 1;
    }
    return Fl_Widget::handle(event);
  }
  // The height that draw() fills: 52 pixels above the first row, 17 for each row, and 60 for the
  // mouse text at the foot. For 25 keys that is 52 + 13 * 17 + 60 = 333.
  int heightFor() const { return 52 + static_cast<int>((keys.size() + 1) / 2) * 17 + 60; }

private:
  // A reference, not a copy: the vector must live as long as the overlay is drawn or measured. The
  // window passes its own member, not the constructor's argument.
  const std::vector<StudioKey>& keys;
};

// A question and its answers over the middle of the window.
class QuestionBox : public Fl_Group {
public:
  QuestionBox(int x, int y, int w, int h) : Fl_Group(x, y, w, h)
  {
    box(FL_UP_BOX);
    color(fl_rgb_color(64, 64, 74));
    text = new Fl_Box(x + 12, y + 10, w - 24, h - 56);
    text->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_TOP | FL_ALIGN_WRAP);
    text->labelcolor(FL_WHITE);
    text->labelsize(13);
    end();
    hide();
  }
  // Runs when the question is answered (the keyboard goes back from its buttons).
  std::function<void()> closed;
  // Shows a new question in place of the last one. The buttons are made anew each time, since the
  // number of answers varies; `call` is kept until pressed() runs it.
  void ask(const std::string& question, const std::vector<std::string>& answers, std::function<void(int)> call)
  {
    for (Fl_Button* b : buttons) {
      remove(b);
      // Deletion is put off until FLTK is back in its event loop, because an answer may ask the
      // next question while the old button's callback is still running.
      Fl::delete_widget(b);
    }
    buttons.clear();
    showText(*text, question);
    answered = std::move(call);
    // Between begin() and end() new widgets become children of this group.
    begin();
    const int width = 150;
    // The row of buttons ends 12 pixels from the right edge. With two answers in a box 520 wide
    // the first starts at 520 - 12 - 2 * 158 + 8 = 200, and the second covers 358 to 508.
    int bx = x() + w() - 12 - static_cast<int>(answers.size()) * (width + 8) + 8;
    for (size_t i = 0; i < answers.size(); i++, bx += width + 8) {
      auto* button = new Fl_Button(bx, y() + h() - 38, width, 28);
      button->copy_label(answers[i].c_str());
      button->callback([](Fl_Widget* b, void* box) { static_cast<QuestionBox*>(box)->pressed(b); }, this);
      buttons.push_back(button);
    }
    end();
    show();
    if (!buttons.empty())
      buttons.front()->take_focus();
    redraw();
  }
  int handle(int event) override
  {
    if ((event == FL_KEYBOARD || event == FL_SHORTCUT) && !buttons.empty()) {
      if (Fl::event_key() == FL_Escape) {
        pressed(buttons.back());
        return 1;
      }
      if (Fl::event_key() == FL_Enter || Fl::event_key() == FL_KP_Enter) {
        // Enter takes the button that has the focus, so that Tab or the arrows can choose another
        // answer first. contains() is also true for the group itself, hence the extra test;
        // without a focused child the first answer is taken.
        pressed(Fl::focus() != nullptr && contains(Fl::focus()) && Fl::focus() != this ? Fl::focus()
                                                                                        : buttons.front());
        return 1;
      }
    }
    return Fl_Group::handle(event);
  }

private:
  // The one way an answer is given, by mouse or key. A widget that is not among the current
  // buttons is ignored.
  void pressed(Fl_Widget* button)
  {
    const auto at = std::find(buttons.begin(), buttons.end(), button);
    if (at == buttons.end())
      return;
    const int index = static_cast<int>(at - buttons.begin());
    hide();
    parent()->redraw();
    // Runs before the answer's call: if that call asks another question, its button must get the
    // focus last and keep it.
    if (closed)
      closed();
    // Taken out of the member before it is called, since the call may run ask(), which stores a
    // new function there.
    std::function<void(int)> call = std::move(answered);
    answered = nullptr;
    if (call)
      call(index);
  }

  Fl_Box* text;
  std::vector<Fl_Button*> buttons;
  std::function<void(int)> answered;
};

StudioWindow::StudioWindow(int w, int h, StudioController& studio, const std::vector<StudioKey>& studioKeys,
                           int frameWidth, int frameHeight, const std::string& documentPath)
  : Fl_Double_Window(w, h), studio(studio), keys(studioKeys)
{
  color(fl_rgb_color(48, 48, 54));
  // The window's constructor has made it the current group, so the widgets created from here to
  // end() become its children, in drawing order.
  menu = new Fl_Menu_Bar(0, 0, w, kMenuHeight);
  menu->box(FL_FLAT_BOX);
  menu->color(fl_rgb_color(60, 60, 68));
  menu->textcolor(FL_WHITE);
  menu->textsize(13);
  for (size_t i = 0; i < keys.size(); i++) {
    // The key and its modifiers are stored as the item's shortcut; menuChosen() reads them back
    // from there.
    if (keys[i].menu != nullptr)
      menu->add(keys[i].menu, keys[i].key | keys[i].state, menuChosen, this);
  }
  // The sizes given here are placeholders; layOut() sets the real ones at the end. The timeline
  // must exist before the palette, which takes a reference to it.
  fPicture = new PicturePane(0, kMenuHeight, 10, 10, frameWidth, frameHeight);
  fInspector = new Inspector(10, kMenuHeight, 10, 10, studio, documentPath);
  fTimeline = new TimelineView(10, 10, 10, 10, studio);
  fPalette = new EffectPalette(0, 10, kPaletteWidth, 10, studio, *fTimeline);
  status = new Fl_Box(0, h - kStatusHeight, w, kStatusHeight);
  status->box(FL_FLAT_BOX);
  status->color(fl_rgb_color(36, 36, 40));
  status->labelcolor(fl_rgb_color(220, 220, 220));
  status->labelsize(12);
  status->align(FL_ALIGN_INSIDE | FL_ALIGN_LEFT | FL_ALIGN_CLIP);
  help = new HelpOverlay(0, 0, 10, 10, keys);
  help->hide();
  // This size lasts: layOut() only centres the box.
  question = new QuestionBox(0, 0, 520, 150);
  question->closed = [this] { fTimeline->take_focus(); };
  end();
  resizable(this);
  size_range(720, 480);
  // Replaces FLTK's default, which hides the window. The close box now does no more than run the
  // function given to onClose().
  callback(closeBoxPressed, this);
  layOut();
}

void StudioWindow::menuChosen(Fl_Widget* widget, void* data)
{
  auto* self = static_cast<StudioWindow*>(data);
  const Fl_Menu_Item* item = static_cast<Fl_Menu_Bar*>(widget)->mvalue();
  if (item == nullptr)
    return;
  const int shortcut = item->shortcut();
  // Splits the shortcut again: Ctrl+S gives 's' as the key and FL_CTRL as the state.
  self->studio.keyPressed(shortcut & FL_KEY_MASK, shortcut & (FL_CTRL | FL_SHIFT | FL_ALT));
}

void StudioWindow::closeBoxPressed(Fl_Widget*, void* data)
{
  auto* self = static_cast<StudioWindow*>(data);
  if (self->closeRequested)
    self->closeRequested();
}

void StudioWindow::resize(int x, int y, int w, int h)
{
  // The base class scales the children in its own way; layOut() then overrides the places it gave
  // them.
  Fl_Double_Window::resize(x, y, w, h);
  layOut();
}

// Divides the window by fixed strips and clamped shares. At 1280 by 720 the lower part gets 302
// pixels and the upper 720 - 26 - 22 - 302 = 370; the inspector gets 384 and the picture 896. At
// the least size, 720 by 480, the lower part is held at 240 and the inspector at 320, which leaves
// the picture 400 by 192.
void StudioWindow::layOut()
{
  const int width = w(), height = h();
  const int bottom = std::max(240, height * 42 / 100);
  const int topHeight = height - kMenuHeight - kStatusHeight - bottom;
  const int inspectorWidth = std::clamp(width * 30 / 100, 320, 480);
  menu->resize(0, 0, width, kMenuHeight);
  fPicture->resize(0, kMenuHeight, width - inspectorWidth, topHeight);
  fInspector->resize(width - inspectorWidth, kMenuHeight, inspectorWidth, topHeight);
  fPalette->resize(0, kMenuHeight + topHeight, kPaletteWidth, bottom);
  fTimeline->resize(kPaletteWidth, kMenuHeight + topHeight, width - kPaletteWidth, bottom);
  status->resize(0, height - kStatusHeight, width, kStatusHeight);
  const int helpWidth = std::min(width - 40, 900);
  const int helpHeight = std::min(height - 40, help->heightFor());
  help->resize((width - helpWidth) / 2, (height - helpHeight) / 2, helpWidth, helpHeight);
  question->resize((width - question->w()) / 2, (height - question->h()) / 2, question->w(), question->h());
  redraw();
}

// The keys' list and a question lie over the other parts: drawn again after any part
// below them was (a new frame in the picture draws the picture alone).
void StudioWindow::draw()
{
  Fl_Double_Window::draw();
  // The question comes second, so it lies over the keys' list when both show.
  for (Fl_Widget* over : {static_cast<Fl_Widget*>(help), static_cast<Fl_Widget*>(question)}) {
    if (over->visible())
      draw_child(*over);
  }
}

void StudioWindow::setStatus(const std::string& text, bool refusal)
{
  showText(*status, text);
  status->labelcolor(refusal ? fl_rgb_color(255, 130, 120) : fl_rgb_color(220, 220, 220));
  status->redraw();
}

void StudioWindow::toggleHelp()
{
  if (help->visible()) {
    help->hide();
    fTimeline->take_focus();
  } else {
    help->show();
  }
  redraw();
}

bool StudioWindow::helpShown() const { return help->visible(); }

void StudioWindow::ask(const std::string& text, const std::vector<std::string>& answers,
                       std::function<void(int)> answered)
{
  question->ask(text, answers, std::move(answered));
}

bool StudioWindow::asking() const { return question->visible(); }

int StudioWindow::handle(int event)
{
  if (event == FL_KEYBOARD || event == FL_SHORTCUT) {
    if (question->visible())
      return question->handle(event);
    // '?' is tested by the text typed, since the key that gives it differs between keyboard
    // layouts.
    if (help->visible() && (Fl::event_key() == FL_Escape || Fl::event_key() == FL_F + 1 || Fl::event_text()[0] == '?')) {
      toggleHelp();
      return 1;
    }
  }
  if (event == FL_KEYBOARD) {
    // Keys that the focused part did not use: the studio's own, then moving between parts.
    if (studio.keyPressed(Fl::event_key(), Fl::event_state() & (FL_CTRL | FL_SHIFT | FL_ALT)))
      return 1;
    return Fl_Double_Window::handle(event);
  }
  if (event == FL_SHORTCUT) {
    // The menu looks first for an item with this shortcut and runs menuChosen(); keys without a
    // menu item go to the controller below.
    if (menu->handle(event))
      return 1;
    return studio.keyPressed(Fl::event_key(), Fl::event_state() & (FL_CTRL | FL_SHIFT | FL_ALT)) ? 1 : 0;
  }
  return Fl_Double_Window::handle(event);
}
