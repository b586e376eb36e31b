#ifndef TROVIX_REQUESTS_H
#define TROVIX_REQUESTS_H

#include "DemoScriptEvent.h"
#include "TrovixLayerRendererAddOn.h"

#include "Color.h"
#include "DemoProject.h"

#include <cstdint>

inline void fillPlaceholder(int count, Color* out)
{
  const Color placeholder = placeholderColor();
  for (int i = 0; i < count; i++)
    out[i] = placeholder;
}

// The pixel requests one thread is answering, innermost last, and what limits them: a
// request is refused (answered with the placeholder colour) when it would nest deeper
// than DemoScriptEvent::kMaxRequestDepth, when the same event is already answering the
// same document time further up (such a chain would only ever come back to it), or when
// the pixel it serves has used up DemoScriptEvent::kMaxRequestsPerPixel requests.
//
// Requests come one point at a time or as runs of points. A run answers for each of its
// points what that point asked on its own would: the events, times and depth of a
// request depend on the time only, so they are the same for every point of a run and
// are decided once; the count of requests is kept per point. While a run is answered
// (`runPoints()` > 0) the requests made for it are runs of the same points; where the
// points must be answered one by one (an effect without a run form, or a request that
// some of the points may still make and others may not), eachPoint answers them as
// single points, each with its own count.
class Requests {
public:
  // Runs nested deeper than this are answered point by point below: a run form keeps
  // arrays of kMaxRunPoints on the stack, a point needs far less.
  static constexpr int kMaxRunDepth = 32;

  static Requests& ofThisThread();

  // No request is being answered: a request made now is outermost.
  bool idle() const { return depth == 0; }
  int nesting() const { return depth; }
  // The points of the run being answered; 0 while single points are answered.
  int runPoints() const { return points; }

  // A request for one point: true (and entered) when admitted. The outermost one begins
  // a new pixel.
  bool enterPoint(const DemoScriptEvent* event, double time);

  enum class Admission { Refused, PointByPoint, Admitted };
  // A request for the points of the run being answered: entered when Admitted;
  // PointByPoint when only some of the points may still make it.
  Admission enterRun(const DemoScriptEvent* event, double time);

  // Leaves the request entered last.
  void leave() { depth--; }

  // Runs of one colour. The next run entered may answer with its colour alone in out[0]
  // (DemoScriptEvent::getUnderlyingRunOrColor): allowOneColor() before asking for it,
  // takeOneColorAllowance() where it is entered; the run form of the event entered
  // last says it answered so (answeredOneColor()), and lastRunWasOneColor() tells the
  // asker afterwards: the asker forgets the last answer before it asks, since a run
  // answered by the placeholder or point by point notes none.
  void allowOneColor() { oneColorAllowance = true; }
  bool takeOneColorAllowance()
  {
    const bool allowed = oneColorAllowance;
    oneColorAllowance = false;
    return allowed;
  }
  void setOneColorAllowed(bool allowed) { active[depth - 1].oneColor = allowed ? OneColor::Allowed : OneColor::No; }
  bool oneColorAllowedFor(const DemoScriptEvent* event) const
  {
    return points > 0 && depth > 0 && active[depth - 1].event == event && active[depth - 1].oneColor == OneColor::Allowed;
  }
  void answeredOneColor() { active[depth - 1].oneColor = OneColor::Answered; }
  // For the run entered last, before it is left: whether it answered with one colour.
  void noteRunAnswered() { lastOneColor = depth > 0 && active[depth - 1].oneColor == OneColor::Answered; }
  void forgetRunAnswered() { lastOneColor = false; }
  bool lastRunWasOneColor() const { return lastOneColor; }

  // The outermost run of `count` points (at most kMaxRunPoints) begins, each point a
  // pixel of its own; and ends.
  void beginRun(int count);
  void endRun() { points = 0; }

  // answer(i) for every point i of the run being answered, as a request for that point
  // alone.
  template <class Answer>
  void eachPoint(Answer&& answer)
  {
    const int count = points;
    const int64_t base = answered;
    points = 0;
    for (int i = 0; i < count; i++) {
      current = i;
      answered = base + (uneven ? extra[i] : 0);
      answer(i);
      extra[i] = answered - base;
    }
    current = -1;
    points = count;
    answered = base;
    settle(count);
  }

  // Random numbers are drawn for the points being answered: for every point of the run
  // (in a run) or for the one point being answered. True for the first numbers drawn
  // for the outermost run. drawsInOrder() is false once numbers have been drawn in
  // another order than the points asked one by one would draw them.
  bool noteDraws(int count);
  bool drawsInOrder() const { return !drawsOutOfOrder; }

private:
  enum class OneColor : unsigned char { No, Allowed, Answered };
  struct Active {
    const DemoScriptEvent* event;
    double time;
    OneColor oneColor = OneColor::No;
  };

  bool leadsBack(const DemoScriptEvent* event, double time) const;
  // After eachPoint: whether the points' counts still agree.
  void settle(int count);

  int depth = 0;
  int points = 0;       // > 0: a run of this many points is being answered
  int current = -1;     // inside eachPoint: the point being answered
  int64_t answered = 0; // requests admitted for the pixel (for every point of a run, plus extra[i])
  bool uneven = false;  // the points of the run have different counts: extra[i] holds them
  int64_t minExtra = 0;
  int64_t maxExtra = 0;
  int lastDraw = -1; // the last point of the run that drew random numbers
  bool drawsOutOfOrder = false;
  bool oneColorAllowance = false;
  bool lastOneColor = false;
  int64_t extra[kMaxRunPoints] = {};
  Active active[DemoScriptEvent::kMaxRequestDepth] = {};
};

#endif
