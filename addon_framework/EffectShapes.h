#ifndef TROVIX_EFFECT_SHAPES_H
#define TROVIX_EFFECT_SHAPES_H

// The shapes of effects. An effect declares its parameters (EffectConfiguration.h) and
// states its maths once, as the hooks of one of these shapes; the shape makes from them
// the point form (render), the run form (renderRun) and, where a run of one colour
// beneath gives one colour, the one-colour path. An effect sees its values at the moment
// asked, points and colours; only the shapes ask the event for the layers beneath. The
// loops over the points of a run are the shapes' too, so that a faster run form (several
// points at once) is written once per shape.
//
// Hooks (static members of the effect's renderer class; [] = may be left out). `values`
// is a copy of the effect's Values at the local time, which the hooks may use as scratch;
// Values may work out more from its parameters once per resolution (prepare()) and per
// request (moment(const Moment&), which sees the event's duration).
//
//   Fill       one colour for every point     paint(values, Color& out)
//   Generator  a colour of each point,        shade(values, x, y, Color& out)
//              nothing beneath                [shadeRun(values, const PointRun&, Color* out)]
//   OneSample  the colour beneath at a point  [map(values, x, y, double& u, double& v)]: another point
//              then changed colour by colour  [layer(values)]: from that layer down, not beneath the event's
//                                             [when(values, time)]: at another local time
//                                             [apply(values, Color&)]: the colour changed
//                                             [applyRun(values, Color* colours, count)]: a run's colours
//                                             changed, as apply changes each
//                                             [kDraws, apply(values, Color&, const double* draws)]: random
//                                             numbers for each point, drawn before it asks
//                                             [applyRun(values, Color* colours, count, state, one)]: the
//                                             run's colours changed with the numbers it computes itself
//                                             from drand48's state before them (Drand48.h); with `one`
//                                             only colours[0] holds the colour beneath, of every point
//     (PointFilter, Warp and Relay are its names for effects that change colours, move
//     points or show another layer or moment.)
//   Mixer      two layers at the point, mixed first(values), second(values): the layers, asked in that
//                                             order; mix(values, first, second, Color& out);
//                                             [firstInto, secondInto = Into::Out]: out holds on entry
//                                             the colour that went into it; when both do, mix gets
//                                             keep(first) in place of the first
//   Samples    several samples around the     shade(values, Beneath&) with the samplers below
//              point
//
// A colour asked for goes into a fresh colour, (0, 0, 0, 0), unless the shape says it goes
// into `out`: what a layer that leaves a colour as it is (Draw bitmap without a picture)
// gives there depends on it, so the shapes keep it exactly.

#include "Color.h"
#include "DemoScriptEvent.h"
#include "EffectConfiguration.h"
#include "EffectDeclaration.h"
#include "EffectParameters.h"
#include "RunColors.h"
#include "TrovixLayerRendererAddOn.h"
#include "VectorKernels.h"

#if TROVIX_HAVE_AVX2_KERNELS
#include <immintrin.h>
#endif

// f(values, i) for the points i of a run, 0 to count - 1, in order (the values are passed,
// not captured: an effect's Values are of its own file). Where the AVX2 kernels run
// (VectorKernels.h) the loop is compiled for them, with f's code inlined into it: the
// compiler then does a colour's four channels in one register, with the same operations
// and so the same results.
#if TROVIX_HAVE_AVX2_KERNELS
template <class V, class F>
TROVIX_AVX2 void forEachPointAvx2(int count, V& values, F& f)
{
  for (int i = 0; i < count; i++)
    f(values, i);
  _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
}
#endif
// f(i) for i from 0 to count - 1, the same way (f is an effect's own).
#if TROVIX_HAVE_AVX2_KERNELS
template <class F>
TROVIX_AVX2 void forEachIndexAvx2(int count, F& f)
{
  for (int i = 0; i < count; i++)
    f(i);
  _mm256_zeroupper(); // before code of plain x86-64 runs again (see VectorKernels.h)
}
#endif
template <class F>
inline void forEachIndex(int count, F&& f)
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (chosenKernels() == Kernels::Avx2) {
    forEachIndexAvx2(count, f);
    return;
  }
#endif
  for (int i = 0; i < count; i++)
    f(i);
}

template <class V, class F>
inline void forEachPoint(int count, V& values, F&& f)
{
#if TROVIX_HAVE_AVX2_KERNELS
  if (chosenKernels() == Kernels::Avx2) {
    forEachPointAvx2(count, values, f);
    return;
  }
#endif
  for (int i = 0; i < count; i++)
    f(values, i);
}

// The moment a request is answered at: the local time and the event's duration.
struct Moment {
  double time;
  double duration;

  double progress() const { return time / duration; } // 0 at the event's start, 1 at its end; not clamped
};

// A base for the Values of effects that go by the part of the event gone by.
struct Progress {
  double progress = 0;

  void moment(const Moment& m) { progress = m.progress(); }
};

// What every shape does alike: the add-on's identity, its configuration and the values
// of its parameters at a time, remembered per thread. `Effect` is the renderer class,
// with a static constexpr EffectInfo `info`.
template <class Effect, class Config, int Inputs>
class EffectRenderer : public TrovixLayerRendererAddOn {
public:
  using Configuration = Config;
  using Values = typename Config::Values;
  static constexpr int kInputs = Inputs;

  const char* getName() const override { return Effect::info.name; }
  const char* getCategory() const override
  {
    return Effect::info.category != nullptr ? Effect::info.category : TrovixAddOn::getCategory();
  }
  TrovixAddOnConfiguration* newConfigurationInstance() override { return new Config(getName()); }

protected:
  ~EffectRenderer() = default;

  // The values at `time` (an effect may give its own: valuesOf(const Config&, time)).
  static decltype(auto) valuesAt(const TrovixAddOnConfiguration& configuration, double time,
                                 const DemoScriptEvent& event)
  {
    const auto& c = static_cast<const Config&>(configuration);
    if constexpr (requires { Effect::valuesOf(c, time); }) {
      return Effect::valuesOf(c, time);
    } else {
      Values values = resolved(c, time);
      if constexpr (requires(const Moment& m) { values.moment(m); })
        values.moment(Moment{time, event.getDuration()});
      return values;
    }
  }

private:
  // Kept by the configuration for the run, or remembered per thread and frame.
  static Values resolved(const Config& c, double time)
  {
    if constexpr (Config::kFixedInRun) {
      if (!c.coloursGoByTime())
        return c.fixedValues();
    }
    return remembered.at(c, c.readingStamp(), time, &Config::resolve);
  }

  static inline thread_local EffectParameters<Values> remembered;
};

// One colour for every point at a time: a run is answered with that colour alone.
template <class Effect, class Config>
class Fill : public EffectRenderer<Effect, Config, 0> {
public:
  void render(double, double, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    auto&& values = this->valuesAt(configuration, time, event);
    Effect::paint(values, out);
  }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    auto&& values = this->valuesAt(configuration, time, event);
    Color colour;
    Effect::paint(values, colour);
    event.answerRunWith(colour, run.count, out);
    return true;
  }
};

// A colour of its own at each point; nothing beneath is asked for.
template <class Effect, class Config>
class Generator : public EffectRenderer<Effect, Config, 0> {
public:
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    auto&& values = this->valuesAt(configuration, time, event);
    Effect::shade(values, x, y, out);
  }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    auto&& values = this->valuesAt(configuration, time, event);
    if constexpr (requires { Effect::shadeRun(values, run, out); }) {
      Effect::shadeRun(values, run, out);
    } else {
      forEachPoint(run.count, values, [&run, out](auto& v, int i) { Effect::shade(v, run.x[i], run.y[i], out[i]); });
    }
    return true;
  }
};

// One request beneath for each point, straight into `out`: at the point or where map()
// moves it, beneath the event's layer or from layer() down, at the local time or at
// when(); then apply() changes the colour. Without random numbers, a run beneath of one
// colour gives one colour, worked out once.
template <class Effect, class Config>
class OneSample : public EffectRenderer<Effect, Config, 1> {
  using Values = typename Config::Values;
  // (The shapes' own names differ from the hooks': an effect's class inherits them.)
  static constexpr int drawsPerPoint()
  {
    if constexpr (requires { Effect::kDraws; })
      return Effect::kDraws;
    else
      return 0;
  }
  static constexpr int kDrawn = drawsPerPoint();
  static constexpr bool kMaps = requires(Values& v, double c, double& m) { Effect::map(v, c, c, m, m); };
  static constexpr bool kApplies = requires(Values& v, Color& c, const double* r) { Effect::apply(v, c); } ||
                                   requires(Values& v, Color& c, const double* r) { Effect::apply(v, c, r); };
  static constexpr bool kComputesDraws =
      requires(Values& v, Color* c, int n, uint64_t state) { Effect::applyRun(v, c, n, state, true); };

public:
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    Values values = this->valuesAt(configuration, time, event);
    double drawn[kDrawn > 0 ? kDrawn : 1];
    if constexpr (kDrawn > 0)
      event.drawRandom(1, kDrawn, drawn);
    if constexpr (kMaps) {
      double u, v;
      Effect::map(values, x, y, u, v);
      ask(values, event, u, v, time, out);
    } else {
      ask(values, event, x, y, time, out);
    }
    change(values, out, drawn);
  }

  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    Values values = this->valuesAt(configuration, time, event);
    if constexpr (kComputesDraws) {
      static_assert(!kMaps, "an effect that works out its numbers asks beneath at its own points");
      // The numbers are worked out as the colours are changed; the sequence moves on past
      // them before the request beneath, as when they are drawn.
      const uint64_t state = event.skipRandom(run.count, kDrawn);
      bool one;
      if constexpr (requires { Effect::layer(values); })
        one = event.getUnderlyingRunOrColor(run, Effect::layer(values), askedTime(values, time), out);
      else
        one = event.getUnderlyingRunOrColor(run, askedTime(values, time), out);
      Effect::applyRun(values, out, run.count, state, one);
      return true;
    }
    double drawn[kDrawn > 0 ? kDrawn * kMaxRunPoints : 1];
    if constexpr (kDrawn > 0)
      event.drawRandom(run.count, kDrawn, drawn);
    if constexpr (kMaps) {
      double us[kMaxRunPoints], vs[kMaxRunPoints];
      double* u = us;
      double* v = vs;
      forEachPoint(run.count, values, [&run, u, v](auto& m, int i) { Effect::map(m, run.x[i], run.y[i], u[i], v[i]); });
      answerRun(values, event, PointRun{us, vs, run.count}, time, out, drawn);
    } else {
      answerRun(values, event, run, time, out, drawn);
    }
    return true;
  }

private:
  static double askedTime(Values& values, double time)
  {
    if constexpr (requires { Effect::when(values, time); })
      return Effect::when(values, time);
    else
      return time;
  }
  static void ask(Values& values, const DemoScriptEvent& event, double x, double y, double time, Color& out)
  {
    if constexpr (requires { Effect::layer(values); })
      event.getUnderlyingColor(x, y, Effect::layer(values), askedTime(values, time), out);
    else
      event.getUnderlyingColor(x, y, askedTime(values, time), out);
  }
  static bool askRun(Values& values, const DemoScriptEvent& event, const PointRun& run, double time, Color* out)
  {
    if constexpr (kDrawn > 0) {
      if constexpr (requires { Effect::layer(values); })
        event.getUnderlyingRun(run, Effect::layer(values), askedTime(values, time), out);
      else
        event.getUnderlyingRun(run, askedTime(values, time), out);
      return false; // every point has noise of its own
    } else if constexpr (requires { Effect::layer(values); }) {
      return event.getUnderlyingRunOrColor(run, Effect::layer(values), askedTime(values, time), out);
    } else {
      return event.getUnderlyingRunOrColor(run, askedTime(values, time), out);
    }
  }
  static void change(Values& values, Color& colour, const double* drawn)
  {
    if constexpr (kDrawn > 0)
      Effect::apply(values, colour, drawn);
    else if constexpr (kApplies)
      Effect::apply(values, colour);
  }
  static void answerRun(Values& values, const DemoScriptEvent& event, const PointRun& asked, double time,
                        Color* out, const double* drawn)
  {
    if (askRun(values, event, asked, time, out)) {
      change(values, out[0], drawn);
      event.answerRunWith(out[0], asked.count, out);
      return;
    }
    if constexpr (kDrawn == 0 && requires(Color* c) { Effect::applyRun(values, c, asked.count); }) {
      Effect::applyRun(values, out, asked.count);
    } else if constexpr (kDrawn > 0 || kApplies) {
      forEachPoint(asked.count, values, [out, drawn](auto& v, int i) { change(v, out[i], drawn + kDrawn * i); });
    }
  }
};

template <class Effect, class Config>
using PointFilter = OneSample<Effect, Config>;
template <class Effect, class Config>
using Warp = OneSample<Effect, Config>;
template <class Effect, class Config>
using Relay = OneSample<Effect, Config>;

// Where a mixer's colours go (see the comment at the top).
enum class Into { Fresh, Out };

// The colours of two layers at the same point and moment, mixed. The layers are asked in
// the order first(), second(); two runs of one colour give one colour.
template <class Effect, class Config>
class Mixer : public EffectRenderer<Effect, Config, 2> {
  using Values = typename Config::Values;
  static constexpr bool firstGoesIntoOut()
  {
    if constexpr (requires { Effect::firstInto; })
      return Effect::firstInto == Into::Out;
    else
      return false;
  }
  static constexpr bool secondGoesIntoOut()
  {
    if constexpr (requires { Effect::secondInto; })
      return Effect::secondInto == Into::Out;
    else
      return false;
  }
  static constexpr bool kFirstIntoOut = firstGoesIntoOut();
  static constexpr bool kSecondIntoOut = secondGoesIntoOut();

  // When both go into out, what mix needs of the first is kept before the second is asked:
  // keep(first).
  static constexpr bool kKeeps = kFirstIntoOut && kSecondIntoOut;

public:
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    Values values = this->valuesAt(configuration, time, event);
    Color first, second;
    event.getUnderlyingColor(x, y, Effect::first(values), time, kFirstIntoOut ? out : first);
    if constexpr (kKeeps) {
      const auto kept = Effect::keep(out);
      event.getUnderlyingColor(x, y, Effect::second(values), time, out);
      Effect::mix(values, kept, out, out);
    } else {
      event.getUnderlyingColor(x, y, Effect::second(values), time, kSecondIntoOut ? out : second);
      Effect::mix(values, kFirstIntoOut ? out : first, kSecondIntoOut ? out : second, out);
    }
  }

  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    Values values = this->valuesAt(configuration, time, event);
    if constexpr (kKeeps) {
      return mixKeeping(values, run, time, out, event);
    } else {
      const int count = run.count;
      RunColors other(count); // the fresh colours of the one that does not go into out
      Color* first = kFirstIntoOut || !kSecondIntoOut ? out : other.data();
      Color* second = kSecondIntoOut ? out : other.data();
      if constexpr (!kFirstIntoOut && !kSecondIntoOut)
        RunColors::clear(out, count);
      const bool firstIsOne = event.getUnderlyingRunOrColor(run, Effect::first(values), time, first);
      const bool secondIsOne = event.getUnderlyingRunOrColor(run, Effect::second(values), time, second);
      if (firstIsOne && secondIsOne) {
        Color one = kSecondIntoOut ? second[0] : kFirstIntoOut ? first[0] : Color();
        Effect::mix(values, first[0], second[0], one);
        event.answerRunWith(one, count, out);
        return true;
      }
      if (firstIsOne)
        RunColors::spread(first, count);
      if (secondIsOne)
        RunColors::spread(second, count);
      forEachPoint(count, values, [first, second, out](auto& v, int i) { Effect::mix(v, first[i], second[i], out[i]); });
      return true;
    }
  }

private:
  // Both into out: out keeps the first's colours for the points that the second leaves as
  // they are.
  static bool mixKeeping(Values& values, const PointRun& run, double time, Color* out, const DemoScriptEvent& event)
  {
    const int count = run.count;
    const bool firstIsOne = event.getUnderlyingRunOrColor(run, Effect::first(values), time, out);
    if (firstIsOne)
      RunColors::spread(out, count);
    decltype(Effect::keep(out[0])) kept[kMaxRunPoints];
    for (int i = 0; i < (firstIsOne ? 1 : count); i++)
      kept[i] = Effect::keep(out[i]);
    if (event.getUnderlyingRunOrColor(run, Effect::second(values), time, out)) {
      if (firstIsOne) {
        Color one = out[0];
        Effect::mix(values, kept[0], out[0], one);
        event.answerRunWith(one, count, out);
        return true;
      }
      RunColors::spread(out, count);
    }
    const auto* keptOnes = kept;
    forEachPoint(count, values, [keptOnes, firstIsOne, out](auto& v, int i) {
      Effect::mix(v, keptOnes[firstIsOne ? 0 : i], out[i], out[i]);
    });
    return true;
  }
};

// What an effect of the Samples shape sees of the point it answers: the point's colour
// (out()), fresh colours (fresh(), (0, 0, 0, 0)), samples of the picture beneath the
// event's layer at the point (here()) or at the point that `map(x, y, u, v)` moves it to
// (sample()), and each(f), which calls f(i) for the point (i = 0). RunSampler is the same
// for the points of a run (i from 0 to the count), so the effect's maths is written once,
// for any i, with colours indexed by it.
class PointSampler {
public:
  struct Colours {
    Color* colour;
    Color& operator[](int) const { return *colour; }
  };
  struct Fresh {
    Color colour;
    Color& operator[](int) { return colour; }
  };

  PointSampler(const DemoScriptEvent& event, double x, double y, double time, Color& out)
      : event(event), x(x), y(y), time(time), answer(out)
  {
  }
  Colours out() const { return Colours{&answer}; }
  Fresh fresh() const { return Fresh{}; }
  template <class Target>
  void here(Target&& into) const
  {
    event.getUnderlyingColor(x, y, time, into[0]);
  }
  template <class Map, class Target>
  void sample(Map&& map, Target&& into) const
  {
    double u, v;
    map(x, y, u, v);
    event.getUnderlyingColor(u, v, time, into[0]);
  }
  template <class F>
  void each(F&& f) const
  {
    f(0);
  }

private:
  const DemoScriptEvent& event;
  double x, y, time;
  Color& answer;
};

class RunSampler {
public:
  struct Colours {
    Color* colours;
    Color& operator[](int i) const { return colours[i]; }
  };

  RunSampler(const DemoScriptEvent& event, const PointRun& run, double time, Color* out)
      : event(event), run(run), time(time), answer(out)
  {
  }
  Colours out() const { return Colours{answer}; }
  RunColors fresh() const { return RunColors(run.count); }
  template <class Target>
  void here(Target&& into) const
  {
    event.getUnderlyingRun(run, time, &into[0]);
  }
  template <class Map, class Target>
  void sample(Map&& map, Target&& into) const
  {
    double us[kMaxRunPoints], vs[kMaxRunPoints];
    double* u = us;
    double* v = vs;
    forEachIndex(run.count, [&](int i) { map(run.x[i], run.y[i], u[i], v[i]); });
    event.getUnderlyingRun(PointRun{us, vs, run.count}, time, &into[0]);
  }
  template <class F>
  void each(F&& f) const
  {
    forEachIndex(run.count, f);
  }

private:
  const DemoScriptEvent& event;
  const PointRun run;
  double time;
  Color* answer;
};

// Samples of the picture beneath around the point, combined: shade(values, beneath) with
// a PointSampler or a RunSampler.
template <class Effect, class Config>
class Samples : public EffectRenderer<Effect, Config, 1> {
public:
  void render(double x, double y, const TrovixAddOnConfiguration& configuration, double time, Color& out,
              const DemoScriptEvent& event) override
  {
    auto&& values = this->valuesAt(configuration, time, event);
    PointSampler beneath(event, x, y, time, out);
    Effect::shade(values, beneath);
  }
  bool renderRun(const PointRun& run, const TrovixAddOnConfiguration& configuration, double time, Color* out,
                 const DemoScriptEvent& event) override
  {
    auto&& values = this->valuesAt(configuration, time, event);
    RunSampler beneath(event, run, time, out);
    Effect::shade(values, beneath);
    return true;
  }
};

// What the metadata file says of the effect whose renderer class is R.
template <class R>
const EffectDescription& describeEffect()
{
  static const EffectDescription description{R::info, R::kInputs, R::Configuration::list()};
  return description;
}

// The entries of an effect add-on file: getInstance, and its description for the
// metadata writer. In the effect's source, after its renderer class:
//   TROVIX_EFFECT(Renderer)
#define TROVIX_EFFECT(RendererClass)                                                                                  \
  extern "C" TrovixAddOn* getInstance() { return new RendererClass(); }                                                \
  const EffectDescription& trovixEffectDescription() { return describeEffect<RendererClass>(); }

#endif
