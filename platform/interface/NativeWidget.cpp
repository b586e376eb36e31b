/*
 * Creates, moves and deletes one FLTK widget on behalf of a view, handing each step to the FLTK
 * thread. The view's place is worked out in the calling thread and passed by value, so the tasks
 * never touch the view. create(), destroy() and run() wait for their task, while follow() only
 * queues it.
 */
#include "NativeWidget.h"

#include "FltkThread.h"
#include "PictureWindow.h"
#include "View.h"
#include "Window.h"

#include <FL/Fl.H>
#include <FL/Fl_Group.H>

#include <cmath>

namespace {

struct Place {
  int x;
  int y;
  int w;
  int h;
};

Place placeOf(const BView* view)
{
  const BRect frame = view->ConvertToWindow(view->Bounds());
  // The extra 1 turns the distance between inclusive edges into a pixel count: a Width() of 79
  // makes 80 pixels.
  return Place{static_cast<int>(std::lround(frame.left)), static_cast<int>(std::lround(frame.top)),
               static_cast<int>(std::lround(frame.Width())) + 1,
               static_cast<int>(std::lround(frame.Height())) + 1};
}

} // namespace

bool NativeWidget::create(const BView* view, const Factory& make)
{
  destroy();
  BWindow* window = view->Window();
  if (window == nullptr || window->fScreenWindow == nullptr)
    return false;
  PictureWindow* screenWindow = window->fScreenWindow;
  const Place place = placeOf(view);
  FltkThread::instance().runSync([this, screenWindow, &make, place] {
    Fl_Group::current(nullptr); // the widget joins the window below, not a group being built
    fWidget = make(place.x, place.y, place.w, place.h);
    if (fWidget == nullptr)
      return;
    screenWindow->add(fWidget);
    fWidget->redraw();
    Fl::flush();
  });
  // Still null when the factory returned null or the task was not run.
  return fWidget != nullptr;
}

void NativeWidget::destroy()
{
  if (fWidget == nullptr)
    return;
  Fl_Widget* widget = fWidget;
  fWidget = nullptr;
  FltkThread::instance().runSync([widget] {
    // Taken out of its group before deletion, and the group is redrawn to cover the spot the
    // widget leaves.
    if (Fl_Group* parent = widget->parent()) {
      parent->remove(widget);
      parent->redraw();
    }
    delete widget;
    Fl::flush();
  });
}

void NativeWidget::follow(const BView* view)
{
  if (fWidget == nullptr)
    return;
  // The FLTK window may have stretched its children when it was resized; put the widget
  // back where the view is.
  Fl_Widget* widget = fWidget;
  const Place place = placeOf(view);
  // A destroy() called later from another thread queues its deletion behind this task, so the
  // pointer is still valid when the move runs.
  FltkThread::instance().post([widget, place] {
    // A widget already in place is left alone, so repeated drawing causes no extra repaint.
    if (widget->x() != place.x || widget->y() != place.y || widget->w() != place.w ||
        widget->h() != place.h) {
      widget->resize(place.x, place.y, place.w, place.h);
      if (widget->window() != nullptr)
        widget->window()->redraw();
    }
  });
}

void NativeWidget::run(const std::function<void(Fl_Widget*)>& task)
{
  if (fWidget == nullptr)
    return;
  Fl_Widget* widget = fWidget;
  FltkThread::instance().runSync([widget, &task] {
    task(widget);
    Fl::flush();
  });
}
