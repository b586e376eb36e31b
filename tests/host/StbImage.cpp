// The PNG reader the tests check written frames with.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
