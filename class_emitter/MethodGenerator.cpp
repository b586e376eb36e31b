/*
 * Turns one method declaration, kept as plain text, into a declaration for the header file and a
 * definition for the implementation file. The text is cut in two where the name begins, so that
 * the class name and "::" can be put between result and name. The body is gathered beforehand
 * through addLine() and addString(). An inline method is written complete in the header file and
 * adds nothing to the implementation file.
 */
#include "MethodGenerator.h"

#include "ClassGenerator.h"

#include <cctype>
#include <string>
#include <string_view>

namespace {

// The cast matters: std::isspace is undefined for negative values other than EOF, which a plain
// char can hold for non-ASCII bytes.
bool isSpace(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// '~' counts as part of a name, so that a destructor such as "~Shape()" keeps it and has an empty
// result text.
bool isNameChar(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '~';
}

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isSpace(text.front()))
    text.remove_prefix(1);
  while (!text.empty() && isSpace(text.back()))
    text.remove_suffix(1);
  return text;
}

// Position of the keyword "operator" as a whole word before `limit`, or npos.
size_t findOperator(std::string_view text, size_t limit) {
  constexpr std::string_view keyword = "operator";
  // A hit at or after `limit` lies in the parameter list and does not count. When there is no
  // parenthesis the limit is npos, so the whole text is searched.
  for (size_t pos = text.find(keyword); pos != std::string_view::npos && pos < limit;
       pos = text.find(keyword, pos + 1)) {
    const size_t after = pos + keyword.size();
    // Both neighbours are checked, so "myoperator(" does not match, while "operator()" and
    // "operator==" do.
    const bool wordStart = pos == 0 || !isNameChar(text[pos - 1]);
    const bool wordEnd = after == text.size() || !isNameChar(text[after]);
    if (wordStart && wordEnd)
      return pos;
  }
  return std::string_view::npos;
}

// Where the method's name begins: the word before the parameter list, or the keyword
// "operator" (whose name may itself hold parentheses, as in "operator()").
size_t nameStart(std::string_view text) {
  const size_t paren = text.find('(');
  const size_t op = findOperator(text, paren);
  if (op != std::string_view::npos)
    return op;
  size_t end = paren == std::string_view::npos ? text.size() : paren;
  // Steps back over blanks between name and parenthesis, as in "getX (int a)".
  while (end > 0 && isSpace(text[end - 1]))
    --end;
  size_t start = end;
  while (start > 0 && isNameChar(text[start - 1]))
    --start;
  // For "int getX(int a) const" the parenthesis is at 8 and the scan stops at 4, giving "int" and
  // "getX(int a) const". For "Shape(const char* name)" it reaches 0, so the result text is empty.
  return start;
}

BString toBString(std::string_view text) {
  // A view carries no terminating zero, so the characters go through a std::string first.
  return BString(std::string(text).c_str());
}

} // namespace

MethodGenerator::MethodGenerator(ClassGenerator* methodClass, const char* method,
                                 int visibility, bool isVirtual, bool isStatic, bool isInline)
    : fVisibility(visibility),
      fClass(methodClass),
      fMethodText(method != nullptr ? method : ""),
      fVirtual(isVirtual),
      fStatic(isStatic),
      fInline(isInline) {}

void MethodGenerator::setVisibility(int visibility) {
  fVisibility = visibility;
}

bool MethodGenerator::isPublic() const {
  return fVisibility == 0;
}

bool MethodGenerator::isProtected() const {
  return fVisibility == 1;
}

bool MethodGenerator::isPrivate() const {
  return fVisibility == 2;
}

void MethodGenerator::addLine(const BString& line) {
  fBody += line;
  fBody += "\n";
}

void MethodGenerator::addString(const BString& text) {
  // Without a final line feed in the text, the closing brace follows on the same line as the end
  // of the body.
  fBody += text;
}

BString MethodGenerator::getType() const {
  BString type;
  if (fStatic)
    type += "static";
  // "virtual" hides "inline" when both flags are set. The body still goes into the class, where
  // C++ makes it inline without the keyword.
  const char* keyword = fVirtual ? "virtual" : fInline ? "inline" : nullptr;
  if (keyword != nullptr) {
    if (type.Length() > 0)
      type += " ";
    type += keyword;
  }
  return type;
}

BString MethodGenerator::getTypeForCFile() const {
  return BString();
}

BString MethodGenerator::getResult() const {
  const std::string_view text(fMethodText.String());
  // getMethod() cuts at the same position, so the two parts together hold the whole declaration
  // except for blanks at their edges.
  return toBString(trimmed(text.substr(0, nameStart(text))));
}

BString MethodGenerator::getMethod() const {
  const std::string_view text(fMethodText.String());
  return toBString(trimmed(text.substr(nameStart(text))));
}

status_t MethodGenerator::writeHFile(BFile& file) const {
  status_t status = B_OK;
  writeTracked(file, "\t", status);
  writeTracked(file, getType(), status);
  // The separators are written even when the keyword or result text is empty; the extra blanks
  // have no meaning in C++.
  writeTracked(file, " ", status);
  writeTracked(file, getResult(), status);
  writeTracked(file, " ", status);
  writeTracked(file, getMethod(), status);
  if (fInline) {
    writeTracked(file, " {\n", status);
    writeTracked(file, fBody, status);
    writeTracked(file, "}\n\n", status);
  } else {
    writeTracked(file, ";\n", status);
  }
  return status;
}

status_t MethodGenerator::writeCPPFile(BFile& file) const {
  if (fInline)
    return B_OK;
  status_t status = B_OK;
  writeTracked(file, getTypeForCFile(), status);
  writeTracked(file, " ", status);
  writeTracked(file, getResult(), status);
  writeTracked(file, " ", status);
  // Without a class the definition is that of a free function.
  if (fClass != nullptr) {
    writeTracked(file, fClass->getClassName(), status);
    writeTracked(file, "::", status);
  }
  writeTracked(file, getMethod(), status);
  writeTracked(file, "\n{\n", status);
  writeTracked(file, fBody, status);
  writeTracked(file, "}\n\n", status);
  return status;
}
