#ifndef TROVIX_PLATFORM_TYPE_CONSTANTS_H
#define TROVIX_PLATFORM_TYPE_CONSTANTS_H

#include <cstdint>

// The 32-bit number of a four-character code, first character in the most significant
// byte: four_char_code("CSTR") is the value the platform writes as 'CSTR'.
constexpr uint32_t four_char_code(const char (&code)[5])
{
  return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
         (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

enum : uint32_t {
  B_ANY_TYPE = four_char_code("ANYT"),
  B_BOOL_TYPE = four_char_code("BOOL"),
  B_DOUBLE_TYPE = four_char_code("DBLE"),
  B_FLOAT_TYPE = four_char_code("FLOT"),
  B_INT8_TYPE = four_char_code("BYTE"),
  B_INT16_TYPE = four_char_code("SHRT"),
  B_INT32_TYPE = four_char_code("LONG"),
  B_INT64_TYPE = four_char_code("LLNG"),
  B_MESSAGE_TYPE = four_char_code("MSGG"),
  B_POINTER_TYPE = four_char_code("PNTR"),
  B_RAW_TYPE = four_char_code("RAWT"),
  B_STRING_TYPE = four_char_code("CSTR"),
};

#endif
