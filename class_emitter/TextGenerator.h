#ifndef TROVIX_CLASS_EMITTER_TEXT_GENERATOR_H
#define TROVIX_CLASS_EMITTER_TEXT_GENERATOR_H

#include "File.h"
#include "String.h"
#include "SupportDefs.h"

// Common base of the generators: writes pieces of text into a file. Holds no data.
class TextGenerator {
public:
  // Writes the characters of text at the file's current position, without a terminating
  // zero and without a line end. Returns the file's write result: the byte count or a
  // negative error code (B_BAD_VALUE for a null text).
  ssize_t writeString(BFile& file, const char* text) const;
  ssize_t writeString(BFile& file, const BString& text) const;

  // Writes "// " followed by the text, without a line end; same result as writeString.
  ssize_t writeCComment(BFile& file, const char* text) const;
  ssize_t writeCComment(BFile& file, const BString& text) const;

protected:
  // Writes text; when the write fails and status is still B_OK, status takes the error.
  // A short write counts as B_IO_ERROR.
  void writeTracked(BFile& file, const char* text, status_t& status) const;
  void writeTracked(BFile& file, const BString& text, status_t& status) const;

  // Keeps the first failure: status takes result only while status is B_OK.
  static void keepFirstError(status_t& status, status_t result);
};

#endif
