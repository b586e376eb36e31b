#ifndef TROVIX_TXLR_ONE_COLOR_CONFIGURATION_H
#define TROVIX_TXLR_ONE_COLOR_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "FILLCOLOR": the colour, read into fillColor when a rendering run starts.
class TXLROneColorConfiguration : public TrovixAddOnConfiguration {
public:
  explicit TXLROneColorConfiguration(const char* addOnName);
  void startRendering() override;

  Color fillColor;
};

#endif
