/*
 * Passes text to a file and folds the outcomes of several writes into one status. A generator
 * starts with B_OK and hands the same status to each writeTracked() call. Later pieces are still
 * attempted after a failure, but the first error is the one kept.
 */
#include "TextGenerator.h"

#include <cstring>

ssize_t TextGenerator::writeString(BFile& file, const char* text) const {
  if (text == nullptr)
    return B_BAD_VALUE;
  return file.Write(text, std::strlen(text));
}

ssize_t TextGenerator::writeString(BFile& file, const BString& text) const {
  return file.Write(text.String(), text.Length());
}

ssize_t TextGenerator::writeCComment(BFile& file, const char* text) const {
  if (text == nullptr)
    return B_BAD_VALUE;
  // Prefix and text go out in one write, so the returned count includes the prefix: "abc" gives 6.
  BString comment("// ");
  comment += text;
  return writeString(file, comment);
}

ssize_t TextGenerator::writeCComment(BFile& file, const BString& text) const {
  return writeCComment(file, text.String());
}

void TextGenerator::writeTracked(BFile& file, const char* text, status_t& status) const {
  const ssize_t written = writeString(file, text);
  // A null text ends here with B_BAD_VALUE, before strlen could read it.
  if (written < 0)
    keepFirstError(status, static_cast<status_t>(written));
  else if (static_cast<size_t>(written) != std::strlen(text))
    keepFirstError(status, B_IO_ERROR);
}

void TextGenerator::writeTracked(BFile& file, const BString& text, status_t& status) const {
  writeTracked(file, text.String(), status);
}

void TextGenerator::keepFirstError(status_t& status, status_t result) {
  if (status == B_OK && result != B_OK)
    status = result;
}
