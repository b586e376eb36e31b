#ifndef TROVIX_FREI0R_FRAME_RENDER_H
#define TROVIX_FREI0R_FRAME_RENDER_H

#include <cstddef>
#include <cstdint>

class Color;
class DemoProject;

// The alpha byte of a transparency: 255 for 0 (opaque) down to 0 for 1, rounded, clamped;
// opaque for a transparency that is not a number.
uint8_t alphaByte(double transparency);

// RGBA8888 of `count` colours: red, green and blue exactly the bytes of a trovix frame
// (VisualLayer::toRGB24), alpha from the transparency.
void coloursToRgba(const Color* colours, size_t count, uint8_t* out);

// The document's frame at time t, asked from its top layer down like a trovix frame
// (pixel (c, r) is the colour at (c / width, r / height)), as RGBA8888 into out. The rows
// are rendered on threads shared by every instance of the process, whose stacks hold the
// deepest chains of pixel requests.
void renderRgba(const DemoProject& document, double t, int width, int height, uint8_t* out);

// The placeholder colour, opaque red, in every pixel.
void fillPlaceholder(int width, int height, uint8_t* out);

#endif
