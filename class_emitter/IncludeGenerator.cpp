/*
 * Builds a single #include line and routes it to one of two output files. The header flag splits
 * the work: writeHFile() and writeCPPFile() can both be called on the same object, and just one of
 * them writes, while the other reports B_OK.
 */
#include "IncludeGenerator.h"

#include "ClassGenerator.h"

IncludeGenerator::IncludeGenerator(const char* fileName, bool system, bool header)
    : fFileName(fileName != nullptr ? fileName : ""), fSystem(system), fHeader(header) {}

IncludeGenerator::IncludeGenerator(const ClassGenerator& includedClass, bool system, bool header)
    : fFileName(includedClass.getHeaderFilename()), fSystem(system), fHeader(header) {}

char IncludeGenerator::openSign() const {
  return fSystem ? '<' : '"';
}

char IncludeGenerator::closeSign() const {
  return fSystem ? '>' : '"';
}

status_t IncludeGenerator::write(BFile& file) const {
  // Each mark is put in a zero-terminated array, because writeTracked() measures its text with
  // strlen.
  const char open[] = {openSign(), '\0'};
  const char close[] = {closeSign(), '\n', '\0'};
  status_t status = B_OK;
  writeTracked(file, "#include ", status);
  writeTracked(file, open, status);
  writeTracked(file, fFileName, status);
  writeTracked(file, close, status);
  return status;
}

status_t IncludeGenerator::writeHFile(BFile& file) const {
  return fHeader ? write(file) : B_OK;
}

status_t IncludeGenerator::writeCPPFile(BFile& file) const {
  return fHeader ? B_OK : write(file);
}
