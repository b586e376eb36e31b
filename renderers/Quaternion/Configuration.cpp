/*
 * Readies a ray core from the evaluated formulas; preRender() comes last because it reads
 * descriptor and size.
 */
#include "Configuration.h"

void Julia::prepare()
{
  descriptor = QuaternionDescriptor(0, 0, 0, float(cr), float(ci), float(cj), float(ck), float(wk));
  core.setDescriptor(&descriptor);
  // With size 1, x and y from 0 to 1 span the scene box.
  core.setSize(1, 1);
  core.preRender();
}

void Configuration::fillDescriptor(QuaternionDescriptor* d, double time) const { *d = valuesAt(time).descriptor; }
