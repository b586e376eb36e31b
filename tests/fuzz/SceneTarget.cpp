#include "FuzzTargets.h"

#include "DemoProject.h"
#include "HostError.h"
#include "JsonScene.h"
#include "Message.h"

#include <memory>

// Input: the text of a JSON scene, imported as `trovix import` does, with the add-ons of
// the build tree. The property: a scene that imports exports to a text that imports to
// the same document (the same flattened document message) and exports to the same text.

namespace {

BMessage written(DemoProject& document)
{
  BMessage message;
  document.writeTo(&message);
  return message;
}

} // namespace

std::string fuzzScene(const uint8_t* data, size_t size)
{
  loadHostAddOns();

  const std::string text(reinterpret_cast<const char*>(data), size);
  std::unique_ptr<DemoProject> imported;
  try {
    imported = sceneToDocument(text, "fuzz.json");
  } catch (const HostError&) {
    return "";
  }
  if (imported == nullptr)
    return "an import gave no document and no error";

  std::string exported;
  std::unique_ptr<DemoProject> again;
  try {
    exported = documentToScene(*imported, "fuzz.json");
  } catch (const HostError& e) {
    return std::string("an imported scene cannot be exported: ") + e.what();
  }
  try {
    again = sceneToDocument(exported, "exported.json");
  } catch (const HostError& e) {
    return std::string("an exported scene does not import: ") + e.what();
  }
  if (!(written(*again) == written(*imported)))
    return "import, export and import gives another document";
  if (documentToScene(*again, "exported.json") != exported)
    return "export of the same document gives another text";
  return "";
}
