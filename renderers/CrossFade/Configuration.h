#ifndef TROVIX_CROSS_FADE_CONFIGURATION_H
#define TROVIX_CROSS_FADE_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// The parameters of "Cross fade", in the order users see them (docs/effects.md).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
  // FindInt32("FROM", 0) and FindInt32("TO", 0): absolute layer numbers.
  int getFromLayer() const;
  int getToLayer() const;
};

#endif
