// Writes the example pictures into a directory (default: examples/pictures):
//   testcard.png  256 × 192 RGB test card: colour bars, a grey ramp, a grid and a circle
//   gradient.jpg  256 × 256 RGB gradient, red across, blue down
//   alpha.png     128 × 128 RGBA disc, opaque in the middle, fading out to transparent
// stb_image_write gives the same bytes on every run, so the files can be checked in.
#include <stb/stb_image_write.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace {

struct Rgba {
  unsigned char r, g, b, a;
};

std::vector<unsigned char> testCard(int w, int h)
{
  static const Rgba bars[8] = {{255, 255, 255, 255}, {255, 255, 0, 255}, {0, 255, 255, 255},
                               {0, 255, 0, 255},     {255, 0, 255, 255}, {255, 0, 0, 255},
                               {0, 0, 255, 255},     {0, 0, 0, 255}};
  std::vector<unsigned char> px(size_t(w) * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      Rgba c = bars[x * 8 / w];
      if (y >= h * 2 / 3) { // grey ramp below the bars
        const unsigned char v = (unsigned char)(x * 255 / (w - 1));
        c = {v, v, v, 255};
      }
      const double dx = x - w / 2.0 + 0.5, dy = y - h / 3.0 + 0.5;
      const double r = std::sqrt(dx * dx + dy * dy);
      if (x % 32 == 0 || y % 32 == 0 || std::fabs(r - h / 4.0) < 1.0)
        c = {128, 128, 128, 255};
      unsigned char* p = &px[(size_t(y) * w + x) * 3];
      p[0] = c.r, p[1] = c.g, p[2] = c.b;
    }
  return px;
}

std::vector<unsigned char> gradient(int w, int h)
{
  std::vector<unsigned char> px(size_t(w) * h * 3);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      unsigned char* p = &px[(size_t(y) * w + x) * 3];
      p[0] = (unsigned char)(x * 255 / (w - 1));
      p[1] = 64;
      p[2] = (unsigned char)(y * 255 / (h - 1));
    }
  return px;
}

std::vector<unsigned char> alphaDisc(int w, int h)
{
  std::vector<unsigned char> px(size_t(w) * h * 4);
  for (int y = 0; y < h; y++)
    for (int x = 0; x < w; x++) {
      const double dx = (x + 0.5) / w - 0.5, dy = (y + 0.5) / h - 0.5;
      const double r = std::sqrt(dx * dx + dy * dy) * 2; // 0 in the middle, 1 at the edge
      const double a = r < 0.5 ? 1.0 : r < 1.0 ? (1.0 - r) * 2 : 0.0;
      unsigned char* p = &px[(size_t(y) * w + x) * 4];
      p[0] = 255, p[1] = (unsigned char)(255 * (1 - r / 1.5)), p[2] = 0;
      p[3] = (unsigned char)std::lround(a * 255);
    }
  return px;
}

} // namespace

int main(int argc, char** argv)
{
  const std::string dir = argc > 1 ? argv[1] : "examples/pictures";
  const std::string card = dir + "/testcard.png", grad = dir + "/gradient.jpg", alpha = dir + "/alpha.png";
  bool ok = stbi_write_png(card.c_str(), 256, 192, 3, testCard(256, 192).data(), 256 * 3) != 0;
  ok = ok && stbi_write_jpg(grad.c_str(), 256, 256, 3, gradient(256, 256).data(), 90) != 0;
  ok = ok && stbi_write_png(alpha.c_str(), 128, 128, 4, alphaDisc(128, 128).data(), 128 * 4) != 0;
  if (!ok) {
    std::fprintf(stderr, "make_pictures: cannot write the pictures into %s\n", dir.c_str());
    return 1;
  }
  return 0;
}
