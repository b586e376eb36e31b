#include "Configuration.h"

#include "ColorMessage.h"

Configuration::Configuration(const char* addOnName) : TrovixAddOnConfiguration(addOnName)
{
  ColorMessage blackMessage;
  AddMessage("BLACK", &blackMessage);
  ColorMessage whiteMessage(Color(1, 1, 1, 0));
  AddMessage("WHITE", &whiteMessage);
}

// Both colours go through one message: without a "WHITE" field, white takes the values
// just read for black.
void Configuration::startRendering()
{
  ColorMessage colour;
  FindMessage("BLACK", &colour);
  colour.fill(black);
  FindMessage("WHITE", &colour);
  colour.fill(white);
}

void Configuration::endRendering() {}
