/*
 * Carries a colour through named message fields: initialize adds them, fillFrom overwrites them
 * and fill reads them back into a Color.
 */
#include "ColorMessage.h"

ColorMessage::ColorMessage() : BMessage(0) { initialize(); }

ColorMessage::ColorMessage(const Color& c) : BMessage(0)
{
  initialize();
  fillFrom(c);
}

void ColorMessage::initialize()
{
  AddString("CLASSTYPE", "COLOR");
  AddDouble("RED", 0.0);
  AddDouble("GREEN", 0.0);
  AddDouble("BLUE", 0.0);
  AddDouble("TRANSPARITY", 0.0);
}

void ColorMessage::fillFrom(const Color& c)
{
  // Replacing, not adding, keeps one value under each name; initialize has to have added the
  // fields before.
  ReplaceDouble("RED", c.red);
  ReplaceDouble("GREEN", c.green);
  ReplaceDouble("BLUE", c.blue);
  ReplaceDouble("TRANSPARITY", c.transparency);
}

void ColorMessage::fill(Color& out) const
{
  out.setColor(FindDouble("RED", 0), FindDouble("GREEN", 0), FindDouble("BLUE", 0),
               FindDouble("TRANSPARITY", 0));
}
