#include "DemoScriptEvent.h"

#include "Color.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "RequestGuard.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"

#include <cstdio>

DemoScriptEvent::DemoScriptEvent() = default;

DemoScriptEvent::DemoScriptEvent(DemoLayer* owner) : layer(owner) {}

DemoScriptEvent::~DemoScriptEvent()
{
  delete configuration;
  // Destroy the rest of the chain iteratively: a long timeline must not recurse
  // once per event.
  DemoScriptEvent* rest = next;
  next = nullptr;
  while (rest != nullptr) {
    DemoScriptEvent* following = rest->next;
    rest->next = nullptr;
    delete rest;
    rest = following;
  }
}

double DemoScriptEvent::startTime() const
{
  // The sum runs back along the chain; added from the first event forward so that
  // the result is the same as previous->startTime() + distance at every step.
  double start = 0.0;
  const DemoScriptEvent* first = this;
  while (first->previous != nullptr)
    first = first->previous;
  start = first->distance;
  for (const DemoScriptEvent* e = first; e != this; e = e->next)
    start = start + e->next->distance;
  return start;
}

bool DemoScriptEvent::intersects(double t) const
{
  const double start = startTime();
  return start <= t && t < start + duration;
}

DemoProject* DemoScriptEvent::getDocument() const
{
  return layer ? layer->getDocument() : nullptr;
}

int DemoScriptEvent::layerNumber() const { return layer ? layer->getNumber() : -1; }

int DemoScriptEvent::getOffsetInLayer() const
{
  int offset = 0;
  for (const DemoScriptEvent* e = previous; e != nullptr; e = e->previous)
    offset++;
  return offset;
}

int DemoScriptEvent::getNumber() const
{
  const int before = layer ? layer->getFirstEventNumber() : 0;
  return before + getOffsetInLayer();
}

char* DemoScriptEvent::getStartTimeString(char* buffer, size_t size) const
{
  if (buffer != nullptr && size > 0)
    std::snprintf(buffer, size, "%5.2f", startTime());
  return buffer;
}

char* DemoScriptEvent::getDurationString(char* buffer, size_t size) const
{
  if (buffer != nullptr && size > 0)
    std::snprintf(buffer, size, "%5.2f", duration);
  return buffer;
}

const char* DemoScriptEvent::getRendererName() const
{
  if (renderer != nullptr)
    return renderer->getName();
  if (!storedRendererName.empty())
    return storedRendererName.c_str();
  return "[None]";
}

bool DemoScriptEvent::hasPlaceBetweenPrevious() const
{
  if (previous != nullptr)
    return distance != previous->duration;
  return startTime() != 0;
}

bool DemoScriptEvent::hasPlaceBetweenNext() const
{
  return next != nullptr ? next->hasPlaceBetweenPrevious() : true;
}

DemoScriptEvent* DemoScriptEvent::findEventBefore(double t) const
{
  const DemoScriptEvent* first = this;
  while (first->previous != nullptr)
    first = first->previous;
  DemoScriptEvent* found = nullptr;
  double start = first->distance;
  for (DemoScriptEvent* e = const_cast<DemoScriptEvent*>(first); e != nullptr; e = e->next) {
    if (e != first)
      start = start + e->distance;
    if (!(start < t))
      break;
    found = e;
  }
  return found;
}

void DemoScriptEvent::setDuration(double d)
{
  double newDuration = d > 0 ? d : 0.5;
  if (next != nullptr && newDuration > next->distance)
    newDuration = next->distance;
  duration = newDuration;
}

void DemoScriptEvent::setStartTime(double t)
{
  if (previous != nullptr && t < previous->endTime())
    t = previous->endTime();
  if (next != nullptr && t > next->startTime() - duration)
    t = next->startTime() - duration;
  const double delta = t - startTime();
  if (next != nullptr)
    next->distance -= delta;
  distance += delta;
}

void DemoScriptEvent::addToList(DemoScriptEvent** head, double t)
{
  DemoScriptEvent* first = *head;
  if (first == nullptr || first->distance > t) {
    previous = nullptr;
    distance = t;
    next = first;
    if (first != nullptr) {
      first->previous = this;
      first->distance -= t;
    }
    setDuration(0.5);
    *head = this;
    return;
  }
  DemoScriptEvent* last = first;
  while (last->next != nullptr)
    last = last->next;
  if (t > last->endTime()) {
    distance = t - last->startTime();
    next = nullptr;
    setDuration(0.5);
    previous = last;
    last->next = this;
  }
}

void DemoScriptEvent::removeFromList()
{
  if (previous == nullptr && layer != nullptr && layer->getFirstEvent() == this)
    layer->setFirstEvent(next);
  if (next != nullptr) {
    next->distance += distance;
    next->previous = previous;
  }
  if (previous != nullptr)
    previous->next = next;
  next = nullptr;
}

void DemoScriptEvent::removeFromList(DemoScriptEvent** head)
{
  if (head != nullptr && *head == this)
    *head = next;
  if (next != nullptr) {
    next->distance += distance;
    next->previous = previous;
  }
  if (previous != nullptr)
    previous->next = next;
  next = nullptr;
  previous = nullptr;
  delete this;
}

void DemoScriptEvent::changeLayerRenderer(TrovixLayerRendererAddOn* newRenderer)
{
  if (newRenderer == nullptr || newRenderer == renderer)
    return;
  delete configuration;
  configuration = nullptr;
  storedRendererName.clear();
  renderer = newRenderer;
  configuration = renderer->newConfigurationInstance();
}

void DemoScriptEvent::restore(TrovixLayerRendererAddOn* newRenderer, const char* rendererName,
                              TrovixAddOnConfiguration* newConfiguration)
{
  delete configuration;
  renderer = newRenderer;
  storedRendererName = rendererName ? rendererName : "";
  configuration = newConfiguration;
}

void DemoScriptEvent::linkAfter(DemoScriptEvent* before, DemoScriptEvent** head,
                                double newDistance, double newDuration)
{
  distance = newDistance;
  duration = newDuration;
  previous = before;
  if (before != nullptr) {
    next = before->next;
    before->next = this;
  } else {
    next = *head;
    *head = this;
  }
  if (next != nullptr)
    next->previous = this;
}

void DemoScriptEvent::getPixel(double x, double y, double t, Color& out) const
{
  answer(x, y, t, startTime(), out);
}

void DemoScriptEvent::answer(double x, double y, double t, double start, Color& out) const
{
  if (configuration == nullptr || renderer == nullptr) {
    out = placeholderColor();
    return;
  }
  RequestGuard guard(this, t);
  if (!guard.admitted()) {
    out = placeholderColor();
    return;
  }
  renderer->render(x, y, *configuration, t - start, out, *this);
}

namespace {

void fillPlaceholder(const PointRow& row, Color* out)
{
  const Color placeholder = placeholderColor();
  for (int i = 0; i < row.count; i++)
    out[i] = placeholder;
}

} // namespace

void DemoScriptEvent::answerRow(const PointRow& row, double t, double start, Color* out) const
{
  if (configuration == nullptr || renderer == nullptr) {
    fillPlaceholder(row, out);
    return;
  }
  // The event, its start and the guard's checks depend on the time only: the same for
  // every point of the row.
  RequestGuard guard(this, t);
  if (!guard.admitted()) {
    fillPlaceholder(row, out);
    return;
  }
  const double local = t - start;
  if (renderer->renderRow(row, *configuration, local, out, *this))
    return;
  for (int i = 0; i < row.count; i++) {
    guard.nextPoint();
    renderer->render(row.x(i), row.y, *configuration, local, out[i], *this);
  }
}

bool DemoScriptEvent::answerRowAskingNothing(const PointRow& row, double t, double start,
                                             Color* out) const
{
  if (configuration == nullptr || renderer == nullptr) {
    fillPlaceholder(row, out);
    return true;
  }
  if (!renderer->rowsAskNothing())
    return false;
  // Every point of the row has made the same requests before this one, so the guard
  // decides the same for all of them; the renderer asks for nothing further.
  RequestGuard guard(this, t);
  if (!guard.admitted()) {
    fillPlaceholder(row, out);
    return true;
  }
  const double local = t - start;
  if (!renderer->renderRow(row, *configuration, local, out, *this)) {
    for (int i = 0; i < row.count; i++)
      renderer->render(row.x(i), row.y, *configuration, local, out[i], *this);
  }
  return true;
}

bool DemoScriptEvent::getUnderlyingRow(const PointRow& row, int layerIndex, double t, Color* out) const
{
  const DemoProject* document = getDocument();
  if (document == nullptr) {
    fillPlaceholder(row, out);
    return true;
  }
  return document->requestRow(row, startTime() + t, layerIndex, out);
}

void DemoScriptEvent::getColor(double x, double y, int layerIndex, double t, Color& out) const
{
  const DemoProject* document = getDocument();
  if (document == nullptr) {
    out = placeholderColor();
    return;
  }
  document->getPixel(x, y, t, layerIndex, out);
}

void DemoScriptEvent::getUnderlyingColor(double x, double y, int layerIndex, double t,
                                         Color& out) const
{
  getColor(x, y, layerIndex, startTime() + t, out);
}

void DemoScriptEvent::getUnderlyingColor(double x, double y, double t, Color& out) const
{
  getUnderlyingColor(x, y, layerNumber() - 1, t, out);
}

void DemoScriptEvent::initializeForRendering(double from, double to)
{
  if (configuration == nullptr)
    return;
  const double start = startTime();
  if (start < to && start + duration >= from)
    configuration->startRendering();
}

void DemoScriptEvent::deinitializeRendering()
{
  if (configuration != nullptr)
    configuration->endRendering();
}

void TrovixLayerRendererAddOn::render(double x, double y, const DemoScriptEvent& event,
                                      double time, Color& out)
{
  const TrovixAddOnConfiguration* c = event.getConfiguration();
  if (c == nullptr) {
    out = placeholderColor();
    return;
  }
  render(x, y, *c, time, out, event);
}
