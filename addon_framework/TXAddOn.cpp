// Entry module of every add-on program: started as a program, an add-on prints its
// name (no line end) and exits with 0.
#include "TrovixAddOn.h"

#include <cstdio>

int main()
{
  // Never released; kept reachable so that the leak checker sees it is still in use.
  static TrovixAddOn* addOn = getInstance();
  std::printf("%s", addOn->getName());
  return 0;
}
