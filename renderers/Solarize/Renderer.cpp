// "Solarize": every channel of the picture beneath reduced to a number of steps.
#include "EffectShapes.h"
#include "SolarizeTable.h"

namespace {

struct Levels {
  double levels;
  SolarizeTable* table; // this thread's: the values are remembered per thread

  // Must run before apply or applyRun, as both follow the table pointer and no parameter below
  // fills it.
  void prepare();
};

constexpr Parameter<Levels> kParameters[] = {
    formula("LEVELS", &Levels::levels, "8")
        .within(1, 256,
                "0 makes every channel no number; a negative count works as its size; from 256 on the steps are "
                "finer than the 256 shades of a frame and the picture hardly changes")
        .in("steps")
        .means("the number of steps per channel"),
};

// One table for each thread, so the remembered values need no lock. A Levels holds the address of
// the table of the thread that prepared it, so prepare and the apply calls after it belong on the
// same thread.
thread_local SolarizeTable threadTable;
void Levels::prepare() { table = &threadTable; }

} // namespace

struct Configuration : EffectConfiguration<kParameters> {
  using EffectConfiguration::EffectConfiguration;
};

class Renderer : public PointFilter<Renderer, Configuration> {
public:
  static constexpr EffectInfo info{
      "Solarize", "Distortion", "Reduces every channel of the picture beneath to a few levels.",
      "Posterises the picture beneath: each of red, green, blue and transparency is cut down to the step below it of "
      "a ladder of LEVELS even steps (8 steps give 0, 0.125, … 1). Fewer levels give broader bands of flat colour. "
      "LEVELS is a formula of the local time and need not be whole."};

  // The result replaces the colour in place. The count goes along with each call because the table
  // is shared by whatever Levels this thread prepares.
  static void apply(const Levels& v, Color& c) { v.table->solarize(c, v.levels); }
  static void applyRun(const Levels& v, Color* colours, int count) { v.table->solarize(colours, count, v.levels); }
};

TROVIX_EFFECT(Renderer)
