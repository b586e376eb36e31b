#ifndef TROVIX_TXOP_WINDOW_CONFIGURATION_VIEW_H
#define TROVIX_TXOP_WINDOW_CONFIGURATION_VIEW_H

#include "View.h"

// An empty grey panel of 300 x 32 for the window output's settings. Nothing creates it
// yet: the add-on offers no configuration view.
class TXOPWindowConfigurationView : public BView {
public:
  TXOPWindowConfigurationView();
  void GetPreferredSize(float* width, float* height) override;
};

#endif
