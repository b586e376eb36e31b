#ifndef TROVIX_RENDERING_RUN_H
#define TROVIX_RENDERING_RUN_H

class DemoProject;

// Prepares the document's configurations for a run over from..to (the pictures' memory
// handed to the add-ons that hold pictures first, the pictures decoded at once:
// PicturesAhead) and releases them afterwards.
class RenderingRun {
public:
  RenderingRun(DemoProject& document, double from, double to);
  ~RenderingRun();
  RenderingRun(const RenderingRun&) = delete;
  RenderingRun& operator=(const RenderingRun&) = delete;

private:
  DemoProject& document;
};

#endif
