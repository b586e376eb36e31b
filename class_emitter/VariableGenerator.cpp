/*
 * Holds a member declaration as text and writes it, unparsed, as one line for the header file,
 * with a visibility number that callers can test.
 */
#include "VariableGenerator.h"

VariableGenerator::VariableGenerator(const char* declaration, int visibility)
    : fVisibility(visibility), fDeclaration(declaration != nullptr ? declaration : "") {}

void VariableGenerator::setVisibility(int visibility) {
  // The value is not checked: with 3, for example, all three visibility tests answer false.
  fVisibility = visibility;
}

bool VariableGenerator::isPublic() const {
  return fVisibility == 0;
}

bool VariableGenerator::isProtected() const {
  return fVisibility == 1;
}

bool VariableGenerator::isPrivate() const {
  return fVisibility == 2;
}

status_t VariableGenerator::writeHFile(BFile& file) const {
  status_t status = B_OK;
  writeTracked(file, "\t", status);
  writeTracked(file, fDeclaration, status);
  writeTracked(file, ";\n", status);
  return status;
}
