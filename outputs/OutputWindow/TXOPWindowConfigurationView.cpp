/*
 * Sets up a plain grey panel and reports its fixed size, skipping whichever output pointer is
 * null.
 */
#include "TXOPWindowConfigurationView.h"

TXOPWindowConfigurationView::TXOPWindowConfigurationView()
  : BView(BRect(0, 0, 300, 32), nullptr, 0, 0)
{
  SetViewColor(216, 216, 216, 255);
}

void TXOPWindowConfigurationView::GetPreferredSize(float* width, float* height)
{
  if (width != nullptr)
    *width = 300;
  if (height != nullptr)
    *height = 32;
}
