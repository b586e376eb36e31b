/*
 * Builds small bitmaps from literal memory bytes and compares colours channel by channel within a
 * tolerance, so tests can state a picture's memory and the colour expected from it.
 */
#ifndef TROVIX_TEST_BITMAP_HELPERS_H
#define TROVIX_TEST_BITMAP_HELPERS_H

#include "Bitmap.h"
#include "Color.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <memory>

// A picture of w × h pixels whose memory starts with the given bytes.
inline std::unique_ptr<BBitmap> bitmapWithBytes(int w, int h, color_space space,
                                                std::initializer_list<uint8> bytes)
{
  auto b = std::make_unique<BBitmap>(BRect(0, 0, float(w - 1), float(h - 1)), space);
  EXPECT_TRUE(b->IsValid());
  EXPECT_LE(int(bytes.size()), b->BitsLength());
  // The bytes go in as raw memory, not pixel by pixel, so any padding at the end of a row has to
  // be counted in the list.
  std::memcpy(b->Bits(), bytes.begin(), bytes.size());
  return b;
}

inline void expectColor(const Color& actual, const Color& expected, double tolerance = 1e-12)
{
  EXPECT_NEAR(actual.red, expected.red, tolerance);
  EXPECT_NEAR(actual.green, expected.green, tolerance);
  EXPECT_NEAR(actual.blue, expected.blue, tolerance);
  EXPECT_NEAR(actual.transparency, expected.transparency, tolerance);
}

#endif
