#ifndef TROVIX_SUB_BITMAP_CONFIGURATION_H
#define TROVIX_SUB_BITMAP_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "NUMBERX", "NUMBERY": the grid's columns and rows; "X", "Y": the cell shown (counts).
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
