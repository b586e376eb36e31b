// Configurations edited by hand (a document file, --set, the form) may hold fields of
// the wrong type or none at all. Every renderer then reads neutral values and renders
// without crashing, also at coordinates that are not finite and at times far out.
#include "RendererTestSupport.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

const char* const kAddOnFiles[] = {
#define TROVIX_ADDON(file) #file,
#include "AddOnList.h"
#undef TROVIX_ADDON
};

// Replaces each field by one of another type under the same name:
// string -> int32 -> double -> message -> string; other types become strings.
void retypeEveryField(BMessage& configuration)
{
  struct Field {
    std::string name;
    type_code type;
  };
  std::vector<Field> fields;
  const char* name = nullptr;
  type_code type = 0;
  for (int32 i = 0; configuration.GetInfo(B_ANY_TYPE, i, &name, &type) == B_OK; ++i)
    fields.push_back({name, type});
  for (const Field& f : fields) {
    configuration.RemoveName(f.name.c_str());
    const char* n = f.name.c_str();
    switch (f.type) {
    case B_STRING_TYPE:
      configuration.AddInt32(n, 7);
      break;
    case B_INT32_TYPE:
      configuration.AddDouble(n, 2.5);
      break;
    case B_DOUBLE_TYPE: {
      BMessage inner(0);
      inner.AddString("CLASSTYPE", "COLOR");
      configuration.AddMessage(n, &inner);
      break;
    }
    default:
      configuration.AddString(n, "0.5+X");
      break;
    }
  }
}

enum class Damage { Emptied, Retyped };

struct Case {
  const char* file;
  Damage damage;
};

std::vector<Case> allCases()
{
  std::vector<Case> cases;
  for (const char* file : kAddOnFiles)
    for (Damage d : {Damage::Emptied, Damage::Retyped})
      cases.push_back({file, d});
  return cases;
}

class WrongTypeConfiguration : public testing::TestWithParam<Case> {};

TEST_P(WrongTypeConfiguration, RendersNeutralValuesWithoutCrashing)
{
  const Case& c = GetParam();
  TrovixLayerRendererAddOn* renderer = loadRenderer(c.file);
  ASSERT_NE(renderer, nullptr);

  DemoProject doc;
  placeOneColor(doc, 0, 0.0, 10.0, Color(0.2, 0.4, 0.6, 0.0));
  DemoScriptEvent* e = placeEvent(doc, 1, 1.0, 5.0, renderer);
  ASSERT_NE(e, nullptr);
  TrovixAddOnConfiguration* configuration = e->getConfiguration();
  ASSERT_NE(configuration, nullptr);
  if (c.damage == Damage::Emptied)
    configuration->MakeEmpty();
  else
    retypeEveryField(*configuration);

  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::nan("");
  const double coordinates[][2] = {{0.0, 0.0}, {0.5, 0.25}, {1.0, 1.0}, {nan, 0.5},
                                   {0.5, nan}, {inf, -inf}, {-1e300, 1e300}};
  doc.initializeForRendering(0.0, 10.0);
  Color out;
  for (double t : {1.0, 3.5, 5.99})
    for (const auto& xy : coordinates)
      doc.getPixel(xy[0], xy[1], t, 15, out);
  // The event's own renderer asked directly at local times far out.
  for (double t : {-1e300, -1.0, 1e9, 1e300, inf, nan})
    for (const auto& xy : coordinates)
      renderer->render(xy[0], xy[1], *e, t, out);
  doc.deinitializeRendering();
}

INSTANTIATE_TEST_SUITE_P(
    AllAddOns, WrongTypeConfiguration, testing::ValuesIn(allCases()),
    [](const testing::TestParamInfo<Case>& info) {
      return std::string(info.param.file) + (info.param.damage == Damage::Emptied ? "_Emptied" : "_Retyped");
    });

} // namespace
