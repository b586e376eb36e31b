#ifndef TROVIX_MAKE_GRADIANT_CONFIGURATION_H
#define TROVIX_MAKE_GRADIANT_CONFIGURATION_H

#include "Color.h"
#include "TrovixAddOnConfiguration.h"

// "BLACK", "WHITE": the colours for brightness 0 and 1, read when a run starts.
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
  Color black; // "BLACK" at the last startRendering
  Color white; // "WHITE" at the last startRendering
};

#endif
