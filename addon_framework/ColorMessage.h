#ifndef TROVIX_COLOR_MESSAGE_H
#define TROVIX_COLOR_MESSAGE_H

#include "Color.h"
#include "Message.h"

// A colour as a message: "CLASSTYPE" = "COLOR", then "RED", "GREEN", "BLUE" and
// "TRANSPARITY" as doubles.
class ColorMessage : public BMessage {
public:
  ColorMessage();
  explicit ColorMessage(const Color& c);

  void initialize();
  void fillFrom(const Color& c);
  // Reads the four channels; an absent field reads as 0.
  void fill(Color& out) const;
};

#endif
