// Every configuration field of every renderer, removed or replaced by a value of another
// type, in a document file given to the real trovix: `frame` and `info` read such
// fields as the neutral values of their kind and finish normally (warnings allowed),
// never crash. Colour parameters are damaged inside too (their channel fields).
#include "DataIO.h"
#include "RendererTestSupport.h"

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const kAddOnFiles[] = {
#define TROVIX_ADDON(file) #file,
#include "AddOnList.h"
#undef TROVIX_ADDON
};

// What takes the place of a field.
struct Replacement {
  const char* name;
  type_code type; // the type it gives the field; 0: the field is removed
  std::function<void(BMessage&, const char*)> put;
};

const Replacement kReplacements[] = {
  {"missing", 0, [](BMessage&, const char*) {}},
  {"string", B_STRING_TYPE, [](BMessage& m, const char* n) { m.AddString(n, "0.5+X"); }},
  {"int32", B_INT32_TYPE, [](BMessage& m, const char* n) { m.AddInt32(n, 7); }},
  {"double", B_DOUBLE_TYPE, [](BMessage& m, const char* n) { m.AddDouble(n, 2.5); }},
  {"bool", B_BOOL_TYPE, [](BMessage& m, const char* n) { m.AddBool(n, true); }},
  {"message", B_MESSAGE_TYPE, [](BMessage& m, const char* n) {
     BMessage inner(0);
     inner.AddString("CLASSTYPE", "COLOR");
     m.AddMessage(n, &inner);
   }},
  {"data", B_RAW_TYPE, [](BMessage& m, const char* n) { m.AddData(n, B_RAW_TYPE, "\x01\x02\x03", 3); }},
};

struct Field {
  std::string name;
  type_code type;
};

std::vector<Field> fieldsOf(const BMessage& message)
{
  std::vector<Field> fields;
  const char* name = nullptr;
  type_code type = 0;
  for (int32 i = 0; message.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; ++i)
    fields.push_back({name, type});
  return fields;
}

// Replaces `field` of `message` (keeping the order of the others is not needed).
void replaceField(BMessage& message, const std::string& field, const Replacement& r)
{
  message.RemoveName(field.c_str());
  r.put(message, field.c_str());
}

std::string readText(const std::string& path)
{
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class FieldTypes : public testing::TestWithParam<const char*> {
protected:
  void SetUp() override
  {
    std::string pattern = (fs::temp_directory_path() / "trovix-fields-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override { fs::remove_all(dir); }

  // A document of two layers: One color beneath, the add-on above it with the
  // configuration as `damage` leaves it.
  void writeDocument(const std::string& path, const std::function<void(TrovixAddOnConfiguration&)>& damage)
  {
    DemoProject doc;
    placeOneColor(doc, 0, 0.0, 1.0, Color(0.2, 0.4, 0.6, 0.0));
    DemoScriptEvent* e = placeEvent(doc, 1, 0.0, 1.0, loadRenderer(GetParam()));
    ASSERT_NE(e, nullptr);
    ASSERT_NE(e->getConfiguration(), nullptr);
    damage(*e->getConfiguration());
    BMallocIO stream;
    ASSERT_TRUE(doc.writeTo(&stream));
    std::ofstream(path, std::ios::binary)
        .write(static_cast<const char*>(stream.Buffer()), std::streamsize(stream.BufferLength()));
  }

  // Runs trovix; the exit code, and stderr.
  std::pair<int, std::string> trovix(const std::string& arguments)
  {
    const std::string err = (dir / "stderr").string();
    const std::string command = "exec " + std::string(TROVIX_BINARY) + " --addons '" + TROVIX_ADDON_DIR + "' " +
                                arguments + " >/dev/null 2>'" + err + "'";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status), readText(err)};
  }

  // frame and info succeed; whatever they say on stderr are lines of trovix's own.
  void expectHandled(const std::string& what)
  {
    SCOPED_TRACE(what);
    const std::string doc = (dir / "d.demo").string();
    for (const std::string& command : {"frame '" + doc + "' --at 0.5 --size 3x2 --jobs 2 -o '" +
                                          (dir / "f.png").string() + "'",
                                      "info '" + doc + "'"}) {
      const auto [code, err] = trovix(command);
      EXPECT_EQ(code, 0) << command << "\n" << err;
      for (size_t at = 0; at < err.size(); at = err.find('\n', at) + 1)
        EXPECT_EQ(err.compare(at, 8, "trovix: "), 0) << command << "\n" << err;
    }
  }

  fs::path dir;
};

TEST_P(FieldTypes, DamagedFieldsAreReadAsNeutralValues)
{
  TrovixLayerRendererAddOn* renderer = loadRenderer(GetParam());
  ASSERT_NE(renderer, nullptr);
  std::unique_ptr<TrovixAddOnConfiguration> defaults(renderer->newConfigurationInstance());
  ASSERT_NE(defaults, nullptr);
  const std::string doc = (dir / "d.demo").string();

  writeDocument(doc, [](TrovixAddOnConfiguration& c) { c.MakeEmpty(); });
  expectHandled("every field removed");

  for (const Field& field : fieldsOf(*defaults)) {
    for (const Replacement& r : kReplacements) {
      if (r.type == field.type)
        continue;
      writeDocument(doc, [&](TrovixAddOnConfiguration& c) { replaceField(c, field.name, r); });
      expectHandled(field.name + " " + r.name);
    }
    if (field.type != B_MESSAGE_TYPE)
      continue;
    // A colour whose channels are missing or of another type.
    BMessage colour;
    defaults->FindMessage(field.name.c_str(), &colour);
    for (const Field& channel : fieldsOf(colour))
      for (const Replacement& r : kReplacements) {
        if (r.type != 0 && r.type != B_STRING_TYPE) // a missing channel and a text stand for all
          continue;
        writeDocument(doc, [&](TrovixAddOnConfiguration& c) {
          BMessage damaged = colour;
          replaceField(damaged, channel.name, r);
          c.ReplaceMessage(field.name.c_str(), &damaged);
        });
        expectHandled(field.name + "." + channel.name + " " + r.name);
      }
  }
}

INSTANTIATE_TEST_SUITE_P(AllAddOns, FieldTypes, testing::ValuesIn(kAddOnFiles),
                         [](const testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

} // namespace
