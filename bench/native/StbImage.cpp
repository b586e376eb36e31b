// The PNG reader the native loops read their pictures with.
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>
