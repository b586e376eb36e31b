#ifndef TROVIX_OUTPUT_ADDON_H
#define TROVIX_OUTPUT_ADDON_H

#include "TrovixAddOn.h"

class VisualLayer;

// A destination of finished frames: a window or a movie file.
class TrovixOutputAddOn : public TrovixAddOn {
public:
  int getType() override;
  virtual bool open();
  virtual bool outputThis(VisualLayer* frame) = 0;
  virtual bool close();
  virtual double getFramesPerSecond() const = 0;
  virtual int getWidth() const = 0;
  virtual int getHeight() const = 0;

protected:
  ~TrovixOutputAddOn() = default;
};

#endif
