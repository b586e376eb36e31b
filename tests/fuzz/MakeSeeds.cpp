// Writes the seed corpus of the fuzz targets: fuzz_make_seeds <corpus directory>
//   message/   flattened messages with every field type, nesting and several values
//   document/  document files: every renderer over a "One color" layer, and all at once
//   formula/   every formula shown in docs/formula.md
//   picture/   tiny pictures in each format the translation kit reads
//   scene/     the JSON form of the documents (and examples/*.json)
// The corpus is committed; run this again when the formats change.
#include "FuzzTargets.h"

#include "ColorMessage.h"
#include "DataIO.h"
#include "DemoLayer.h"
#include "DemoProject.h"
#include "DemoScriptEvent.h"
#include "Message.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixLayerRendererAddOn.h"
#ifdef TROVIX_FUZZ_SCENE
#include "JsonScene.h"
#endif

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Missing parent directories are created first, so callers may pass a path of any depth. An
// existing file is truncated, so a second run replaces a seed of the same name; seeds that are no
// longer produced stay on disk.
void writeFile(const fs::path& path, const void* data, size_t size)
{
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
}

void writeMessage(const fs::path& path, const BMessage& message)
{
  std::vector<char> bytes(static_cast<size_t>(message.FlattenedSize()));
  message.Flatten(bytes.data(), static_cast<ssize_t>(bytes.size()));
  writeFile(path, bytes.data(), bytes.size());
}

void makeMessages(const fs::path& dir)
{
  BMessage empty(four_char_code("EMPT"));
  writeMessage(dir / "empty", empty);

  BMessage all(four_char_code("ALLT"));
  all.AddString("string", "0.5+0.5*Sin(X)");
  // A second value under the same name makes the field hold two values; the int32 field below does
  // the same.
  all.AddString("string", "");
  all.AddDouble("double", -2.5);
  all.AddFloat("float", 1.25f);
  all.AddInt16("int16", -7);
  all.AddInt32("int32", 123456);
  all.AddInt32("int32", -1);
  all.AddInt64("int64", -(int64(1) << 40));
  all.AddBool("bool", true);
  // The zero is data, not an end mark: the length comes from sizeof, so all 5 bytes are stored.
  const char raw[] = {1, 2, 3, 0, 5};
  all.AddData("raw", B_RAW_TYPE, raw, sizeof raw, true, 1);
  ColorMessage colour(Color(0.25, 0.5, 0.75, 0));
  all.AddMessage("colour", &colour);
  writeMessage(dir / "all-types", all);

  BMessage nested(four_char_code("NEST"));
  BMessage inner(four_char_code("INNR"));
  // Each pass wraps the message built so far in a new one. Afterwards the outermost carries depth
  // 7, the ones inside it count down to 0, and that last one holds the empty message the chain
  // began with.
  for (int depth = 0; depth < 8; ++depth) {
    BMessage outer(four_char_code("INNR"));
    outer.AddInt32("depth", depth);
    outer.AddMessage("inner", &inner);
    inner = outer;
  }
  nested.AddMessage("chain", &inner);
  // The second value of "chain" has quite different fields from the first, so one field holds
  // messages of unlike shape.
  nested.AddMessage("chain", &all);
  writeMessage(dir / "nested", nested);
}

// Takes the corpus root and picks the subdirectories itself. Both forms come from the same
// document under the same base name, so a scene seed can be matched to its document seed.
void writeDocument(const fs::path& dir, const std::string& name, DemoProject& document)
{
  BMessage message;
  document.writeTo(&message);
  writeMessage(dir / "document" / name, message);
#ifdef TROVIX_FUZZ_SCENE
  const std::string scene = documentToScene(document, name);
  writeFile(dir / "scene" / (name + ".json"), scene.data(), scene.size());
#endif
}

// The event has to exist on the layer before it can be looked up by its start time and given a
// length and renderer. Gives null when the layer is missing or takes no event at that time, so a
// caller that uses the result must check it.
DemoScriptEvent* place(DemoProject& document, int layer, double start, double length,
                       TrovixLayerRendererAddOn* renderer)
{
  DemoLayer* l = document.getLayer(layer);
  if (l == nullptr || !l->addEventAt(start))
    return nullptr;
  DemoScriptEvent* e = l->eventAt(start);
  e->setDuration(length);
  e->changeLayerRenderer(renderer);
  return e;
}

// Turns a renderer name into a usable file name: "One color" becomes "One-color". The cast is
// needed because isalnum is undefined for negative char values.
std::string fileNameOf(const char* name)
{
  std::string file;
  for (const char* p = name; *p != '\0'; ++p)
    file += (std::isalnum(static_cast<unsigned char>(*p)) ? *p : '-');
  return file;
}

void makeDocuments(const fs::path& dir)
{
  TrovixLayerRendererAddOn* oneColor = findFuzzRenderer("One color");
  const auto renderers = allFuzzRenderers();
  for (TrovixLayerRendererAddOn* renderer : renderers) {
    DemoProject document(2);
    if (DemoScriptEvent* base = place(document, 0, 0.0, 4.0, oneColor)) {
      ColorMessage blue(Color(0, 0, 1, 0));
      base->getConfiguration()->ReplaceMessage("FILLCOLOR", &blue);
    }
    // The two events cover 0.5 to 2.5 and 3.0 to 4.0, which leaves stretches, before and between
    // them, where the base layer stands alone.
    place(document, 1, 0.5, 2.0, renderer);
    place(document, 1, 3.0, 1.0, renderer);
    writeDocument(dir, fileNameOf(renderer->getName()), document);
  }
  // Every renderer at once, each on its own layer above the one before.
  DemoProject stack(static_cast<int>(renderers.size()) + 1);
  place(stack, 0, 0.0, 2.0, oneColor);
  // Starts cycle through 0, 0.25, 0.5 and 0.75, so renderer 5 starts at 0.25 again. With a length
  // of 1.5 every placed event is active between 0.75 and 1.5, however many renderers there are.
  for (size_t i = 0; i < renderers.size(); ++i)
    place(stack, static_cast<int>(i) + 1, 0.25 * static_cast<double>(i % 4), 1.5, renderers[i]);
  writeDocument(dir, "all-renderers", stack);
}

// Code spans of the formula documentation, once each.
void makeFormulas(const fs::path& dir, const fs::path& documentation)
{
  std::ifstream in(documentation);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The set drops repeats and sorts, so the numbers in the file names follow the order of the
  // formula texts, not their place in the documentation. A new formula shifts the numbers after
  // it.
  std::set<std::string> formulas;
  for (size_t start = text.find('`'); start != std::string::npos; start = text.find('`', start)) {
    const size_t end = text.find('`', start + 1);
    if (end == std::string::npos)
      break;
    const std::string span = text.substr(start + 1, end - start - 1);
    // A fence of three backticks pairs up as an empty span, then one holding the line breaks of
    // the block, then another empty one. All are dropped here, and the pairing is in step again
    // after the block.
    if (!span.empty() && span.size() < 200 && span.find('\n') == std::string::npos)
      formulas.insert(span);
    start = end + 1;
  }
  int n = 0;
  for (const std::string& formula : formulas) {
    char name[32];
    std::snprintf(name, sizeof name, "doc-%03d", n++);
    // No zero byte follows the text, so the formula target evaluates these seeds at its default
    // time of 1.5.
    writeFile(dir / "formula" / name, formula.data(), formula.size());
  }
}

// Callback for the stb writers, which may deliver one picture in several pieces; each piece goes
// to the end of the vector passed as context.
void appendTo(void* context, void* data, int size)
{
  auto* bytes = static_cast<std::vector<unsigned char>*>(context);
  bytes->insert(bytes->end(), static_cast<unsigned char*>(data), static_cast<unsigned char*>(data) + size);
}

void makePictures(const fs::path& dir)
{
  // 4 x 3 pixels, with alpha, and a grey one.
  unsigned char rgba[4 * 3 * 4];
  unsigned char grey[4 * 3];
  // The factors keep every value within a byte: at i = 11 they give 220, 35, 77 and a grey of 231,
  // so nothing wraps around.
  for (int i = 0; i < 12; ++i) {
    rgba[4 * i] = static_cast<unsigned char>(i * 20);
    rgba[4 * i + 1] = static_cast<unsigned char>(255 - i * 20);
    rgba[4 * i + 2] = static_cast<unsigned char>(i * 7);
    rgba[4 * i + 3] = static_cast<unsigned char>(i % 2 ? 255 : 128);
    grey[i] = static_cast<unsigned char>(i * 21);
  }
  struct Picture {
    const char* name;
    int (*write)(std::vector<unsigned char>& out, const unsigned char* pixels, int components);
    const unsigned char* pixels;
    int components;
  };
  // The lambdas capture nothing, so they convert to the plain function pointer in Picture. Only
  // the PNG writer takes a row stride, 4 * c bytes. The entries with 3 components read the rgba
  // array as packed triples, 36 of its 48 bytes, so their colours differ from those of the rgba
  // entries.
  const Picture pictures[] = {
      {"rgba.png", [](auto& o, auto* p, int c) { return stbi_write_png_to_func(appendTo, &o, 4, 3, c, p, 4 * c); }, rgba, 4},
      {"grey.png", [](auto& o, auto* p, int c) { return stbi_write_png_to_func(appendTo, &o, 4, 3, c, p, 4 * c); }, grey, 1},
      {"rgb.bmp", [](auto& o, auto* p, int c) { return stbi_write_bmp_to_func(appendTo, &o, 4, 3, c, p); }, rgba, 3},
      {"rgba.tga", [](auto& o, auto* p, int c) { return stbi_write_tga_to_func(appendTo, &o, 4, 3, c, p); }, rgba, 4},
      {"rgb.jpg", [](auto& o, auto* p, int c) { return stbi_write_jpg_to_func(appendTo, &o, 4, 3, c, p, 80); }, rgba, 3},
  };
  for (const Picture& picture : pictures) {
    std::vector<unsigned char> bytes;
    // The writers return 0 on failure, and then no file is written.
    if (picture.write(bytes, picture.pixels, picture.components))
      writeFile(dir / "picture" / picture.name, bytes.data(), bytes.size());
  }
  // The Netpbm forms, plain and binary (GIF and TIFF seeds come from tests/drawbitmap).
  struct Seed {
    const char* name;
    std::string bytes;
  };
// The explicit length keeps zero bytes inside the literal, where a plain conversion would stop at
// the first one. For rgb.ppm that is 11 header bytes plus 12 pixel bytes. It needs a string
// literal or array, since sizeof a pointer would give the wrong length.
#define TROVIX_SEED(name, text) Seed{name, std::string(text, sizeof text - 1)}
  // Sample data must match each header: a maximum of 65535 takes two bytes per sample, so one RGB
  // pixel needs 6, and a bitmap row 9 pixels wide is padded to 2 bytes, so two rows need 4.
  const Seed netpbm[] = {
      TROVIX_SEED("rgb.ppm", "P6\n2 2\n255\n\xff\x00\x00\x00\xff\x00\x00\x00\xff\xff\xff\xff"),
      TROVIX_SEED("rgb16.ppm", "P6\n1 1\n65535\n\xff\x00\x12\x34\x00\x01"),
      TROVIX_SEED("plain.ppm", "P3\n2 1\n255\n255 0 0  0 0 255\n"),
      TROVIX_SEED("grey.pgm", "P5\n2 2\n15\n\x00\x05\x0a\x0f"),
      TROVIX_SEED("plain.pgm", "P2\n2 1\n255\n0 255\n"),
      TROVIX_SEED("bits.pbm", "P4\n9 2\n\xa5\x80\x5a\x00"),
      TROVIX_SEED("plain.pbm", "P1\n3 1\n1 0 1\n"),
      TROVIX_SEED("rgba.pam", "P7\nWIDTH 1\nHEIGHT 1\nDEPTH 4\nMAXVAL 255\nTUPLTYPE RGB_ALPHA\nENDHDR\n\x10\x20\x30\x80"),
  };
#undef TROVIX_SEED
  for (const Seed& seed : netpbm)
    writeFile(dir / "picture" / seed.name, seed.bytes.data(), seed.bytes.size());
}

} // namespace

int main(int argc, char** argv)
{
  if (argc != 2) {
    std::fprintf(stderr, "usage: fuzz_make_seeds <corpus directory>\n");
    return 1;
  }
  const fs::path dir = argv[1];
  // Only this function gets its own subdirectory; the others take the corpus root and add theirs.
  makeMessages(dir / "message");
  makeDocuments(dir);
  makeFormulas(dir, fs::path(TROVIX_SOURCE_DIR) / "docs" / "formula.md");
  makePictures(dir);
  return 0;
}
