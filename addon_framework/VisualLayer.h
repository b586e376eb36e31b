#ifndef TROVIX_VISUAL_LAYER_H
#define TROVIX_VISUAL_LAYER_H

#include "Archivable.h"
#include "Color.h"

#include <vector>

class BBitmap;
class TrovixOutputAddOn;

// One frame: width x height colours in row order from the top left.
class VisualLayer : public BArchivable {
public:
  VisualLayer();
  explicit VisualLayer(const TrovixOutputAddOn& output);
  ~VisualLayer() override;

  void setSize(int width, int height);
  void set(int x, int y, const Color& c);
  void set(int index, const Color& c);
  void nextPut(const Color& c);
  void resetStream() { position = 0; }
  void fill(const Color& c);

  int getSize() const { return width * height; }
  int getWidth() const { return width; }
  int getHeight() const { return height; }
  const Color& at(int index) const { return pixels[index]; }
  const Color* getPixels() const { return pixels.data(); }
  Color* getPixels() { return pixels.data(); }

  // A new B_RGB32 picture of the frame; the caller owns it.
  BBitmap* instantiateBitmap() const;
  // The frame's red, green and blue bytes (component * 255, truncated, low 8 bits),
  // packed three per pixel in row order: what instantiateBitmap shows.
  std::vector<uint8> toRGB24() const;
  // The same bytes for `count` colours, into out[0 .. 3 * count).
  static void toRGB24(const Color* colours, size_t count, uint8* out);

  status_t Archive(BMessage* archive, bool deep = true) const override;

private:
  std::vector<Color> pixels;
  int32 position = 0;
  int32 width = 0;
  int32 height = 0;
};

#endif
