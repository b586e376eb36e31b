#ifndef TROVIX_DISPLACE_IN_TIME_CONFIGURATION_H
#define TROVIX_DISPLACE_IN_TIME_CONFIGURATION_H

#include "TrovixAddOnConfiguration.h"

// "DISPLACE": the local time to show, as a formula of the local time.
class Configuration : public TrovixAddOnConfiguration {
public:
  explicit Configuration(const char* addOnName);
  void startRendering() override;
  void endRendering() override;
};

#endif
