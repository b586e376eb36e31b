// An add-on file whose object is of no known kind, for the host's tests.
#include "TrovixAddOn.h"

namespace {

class BadKind : public TrovixAddOn {
public:
  const char* getName() const override { return "Bad kind"; }
  int getType() override { return 7; }
};

} // namespace

extern "C" TrovixAddOn* getInstance() { return new BadKind(); }
