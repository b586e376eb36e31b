// Every frei0r plug-in of the build, driven the way hosts drive them: the plug-in's and
// the parameters' information, every parameter swept through good and bad values with
// frames of each kind after each, sizes frei0r does not promise, and instances on
// several threads at once.
#include <gtest/gtest.h>

extern "C" {
#include <frei0r.h>
}

#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <fcntl.h>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// Empty fields inside the list are kept, but neither an empty list nor a trailing comma adds a
// part: "a,,b," gives "a", "" and "b".
std::vector<std::string> split(const std::string& list)
{
  std::vector<std::string> parts;
  std::stringstream in(list);
  for (std::string part; std::getline(in, part, ',');)
    parts.push_back(part);
  return parts;
}

// The entry points of one loaded plug-in. The pointers stay null until plugin() looks them up, so
// the handle has to be checked before any of them is called. The strings in about belong to the
// plug-in.
struct Plugin {
  std::string file;
  void* handle = nullptr;
  int (*init)() = nullptr;
  void (*deinit)() = nullptr;
  void (*info)(f0r_plugin_info_t*) = nullptr;
  void (*parameterInfo)(f0r_param_info_t*, int) = nullptr;
  f0r_instance_t (*construct)(unsigned, unsigned) = nullptr;
  void (*destruct)(f0r_instance_t) = nullptr;
  void (*set)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*get)(f0r_instance_t, f0r_param_t, int) = nullptr;
  void (*update)(f0r_instance_t, double, const uint32_t*, uint32_t*) = nullptr;
  void (*update2)(f0r_instance_t, double, const uint32_t*, const uint32_t*, const uint32_t*, uint32_t*) = nullptr;
  f0r_plugin_info_t about{};

  // F is deduced from the member passed in, so each symbol is cast to the signature declared
  // above. A missing symbol fails the test but does not stop the remaining lookups.
  template <typename F>
  void find(F& entry, const char* name)
  {
    entry = reinterpret_cast<F>(dlsym(handle, name));
    EXPECT_NE(entry, nullptr) << file << " has no " << name;
  }
};

// Loaded once for the whole run and never closed, as the plug-ins ask.
Plugin& plugin(const std::string& name)
{
  // Callers keep the returned reference, and a deque does not move its elements when it grows at
  // the end, as a vector would. There is no lock here, so look a plug-in up before starting
  // threads that use it.
  static std::deque<Plugin> loaded;
  for (Plugin& p : loaded) {
    if (p.file == name)
      return p;
  }
  // The entry is added before dlopen, so a failed load is remembered too: it is reported once, and
  // later callers get the same entry with a null handle.
  Plugin* p = &loaded.emplace_back();
  p->file = name;
  const std::string path = std::string(TROVIX_FREI0R_DIR) + "/" + name + ".so";
  // RTLD_NOW makes an unresolved function fail here and not in the middle of a frame. RTLD_LOCAL
  // keeps the f0r_ functions, which have the same names in every plug-in, out of the symbol lookup
  // of libraries loaded later.
  p->handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (p->handle == nullptr) {
    ADD_FAILURE() << dlerror();
  } else {
    p->find(p->init, "f0r_init");
    p->find(p->deinit, "f0r_deinit");
    p->find(p->info, "f0r_get_plugin_info");
    p->find(p->parameterInfo, "f0r_get_param_info");
    p->find(p->construct, "f0r_construct");
    p->find(p->destruct, "f0r_destruct");
    p->find(p->set, "f0r_set_param_value");
    p->find(p->get, "f0r_get_param_value");
    p->find(p->update, "f0r_update");
    p->find(p->update2, "f0r_update2");
    // Hosts ask for the information before f0r_init (MLT does).
    if (p->info != nullptr)
      p->info(&p->about);
    if (p->init != nullptr) {
      EXPECT_EQ(p->init(), 1);
    }
  }
  return *p;
}

// What the plug-ins write to stderr meanwhile.
class StderrCapture {
public:
  StderrCapture()
  {
    // Text still buffered belongs to the old stderr and has to go out before descriptor 2 is
    // redirected.
    std::fflush(stderr);
    char pattern[] = "/tmp/frei0r-stderr-XXXXXX";
    file = mkstemp(pattern);
    // The file loses its name at once but lives on through the descriptor, so nothing is left in
    // /tmp even if the test dies.
    unlink(pattern);
    saved = dup(2);
    dup2(file, 2);
  }
  // Gives stderr back when a failed assertion leaves the scope before lines() is called; after
  // lines() it does nothing.
  ~StderrCapture() { restore(); }
  // The lines written so far; stderr is the test's again.
  std::vector<std::string> lines()
  {
    restore();
    std::string text;
    // Descriptor 2 was a duplicate of this one and shared its offset, which now stands after the
    // last line written.
    lseek(file, 0, SEEK_SET);
    char buffer[4096];
    for (ssize_t n; (n = read(file, buffer, sizeof buffer)) > 0;)
      text.append(buffer, size_t(n));
    std::vector<std::string> result;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);)
      result.push_back(line);
    return result;
  }

private:
  void restore()
  {
    // saved doubles as the mark that stderr is redirected. Setting it to -1 makes a second call
    // harmless.
    if (saved >= 0) {
      std::fflush(stderr);
      dup2(saved, 2);
      close(saved);
      saved = -1;
    }
  }
  int file = -1;
  int saved = -1;
};

// A test pattern of RGBA8888 frames: every pixel different, alpha included.
std::vector<uint32_t> pattern(int width, int height, int seed)
{
  // The sums wrap at 256. Byte 7 with seed 1 is 259 + 101 + 1 = 361, stored as 105. Seeds 1 and 2
  // differ by 101 in every byte, so a mixer's two inputs are nowhere alike.
  std::vector<uint32_t> frame(size_t(width) * height);
  auto* bytes = reinterpret_cast<uint8_t*>(frame.data());
  for (size_t i = 0; i < frame.size() * 4; i++)
    bytes[i] = uint8_t(i * 37 + seed * 101 + i / 7);
  return frame;
}

// Opaque red, compared byte by byte in memory order so that the result does not depend on the
// machine's endianness. An empty frame would count as a placeholder.
bool isPlaceholder(const std::vector<uint32_t>& frame)
{
  for (uint32_t pixel : frame) {
    const auto* b = reinterpret_cast<const uint8_t*>(&pixel);
    if (b[0] != 255 || b[1] != 0 || b[2] != 0 || b[3] != 255)
      return false;
  }
  return true;
}

// One instance with its input frames; frames are asked for as the plug-in's type wants.
class Instance {
public:
  Instance(Plugin& p, int width, int height) : plugin(p), width(width), height(height)
  {
    // This may give null, for instance for a size the plug-in refuses. Tests check the instance
    // member before they ask for frames; the destructor skips null.
    instance = p.construct(unsigned(width), unsigned(height));
    first = pattern(width, height, 1);
    second = pattern(width, height, 2);
  }
  ~Instance()
  {
    if (instance != nullptr)
      plugin.destruct(instance);
  }
  std::vector<uint32_t> frame(double time)
  {
    // The filling value is neither black nor the placeholder, so pixels the plug-in leaves
    // unwritten do not pass for either.
    std::vector<uint32_t> out(size_t(width) * height, 0x12345678);
    // A mixer needs f0r_update2 with two frames and no third. The others use f0r_update, where a
    // source gets no input and a filter gets the first pattern.
    if (plugin.about.plugin_type == F0R_PLUGIN_TYPE_MIXER2)
      plugin.update2(instance, time, first.data(), second.data(), nullptr, out.data());
    else
      plugin.update(instance, time, plugin.about.plugin_type == F0R_PLUGIN_TYPE_SOURCE ? nullptr : first.data(),
                    out.data());
    return out;
  }
  // frei0r takes an untyped pointer to the value, so the overload has to match the parameter's
  // type. For a string the value is itself a pointer, and what is passed is the address of that
  // pointer.
  void set(int index, double v) { plugin.set(instance, &v, index); }
  void set(int index, f0r_param_color_t c) { plugin.set(instance, &c, index); }
  void set(int index, const char* s) { plugin.set(instance, &s, index); }

  Plugin& plugin;
  const int width;
  const int height;
  f0r_instance_t instance = nullptr;
  std::vector<uint32_t> first, second;
};

const std::vector<std::string> kPlugins = split(FREI0R_PLUGINS);

// The test parameter is a plug-in's file name without ".so", as plugin() expects it.
class EveryPlugin : public ::testing::TestWithParam<std::string> {};

TEST(Frei0rPlugins, OneForEveryEffectAndTheDocument)
{
  std::set<std::string> names(kPlugins.begin(), kPlugins.end());
  for (const std::string& addOn : split(TROVIX_RENDERERS)) {
    std::string lower = addOn;
    // tolower is undefined for negative values, which a plain char may hold; hence the cast.
    for (char& c : lower)
      c = char(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_TRUE(names.count("trovix_" + lower)) << addOn;
  }
  EXPECT_TRUE(names.count("trovix_document"));
  // The lookups above find missing plug-ins; this count finds surplus ones. The one added is the
  // document plug-in.
  EXPECT_EQ(names.size(), split(TROVIX_RENDERERS).size() + 1);
}

TEST_P(EveryPlugin, TellsWhatItIs)
{
  Plugin& p = plugin(GetParam());
  ASSERT_NE(p.handle, nullptr);
  const f0r_plugin_info_t& info = p.about;
  ASSERT_NE(info.name, nullptr);
  // rfind with position 0 can only match at the start, so this tests for a prefix.
  EXPECT_EQ(std::string(info.name).rfind("Trovix ", 0), 0u) << info.name;
  EXPECT_NE(info.author, nullptr);
  EXPECT_NE(info.explanation, nullptr);
  // The byte order of pattern() and isPlaceholder() rests on this colour model.
  EXPECT_EQ(info.color_model, F0R_COLOR_MODEL_RGBA8888);
  EXPECT_EQ(info.frei0r_version, FREI0R_MAJOR_VERSION);
  EXPECT_TRUE(info.plugin_type == F0R_PLUGIN_TYPE_FILTER || info.plugin_type == F0R_PLUGIN_TYPE_SOURCE ||
              info.plugin_type == F0R_PLUGIN_TYPE_MIXER2);
  EXPECT_GE(info.num_params, 1);
  std::set<std::string> names;
  for (int i = 0; i < info.num_params; i++) {
    // Cleared for each parameter, so a field the plug-in does not fill in shows as null instead of
    // keeping the previous parameter's value.
    f0r_param_info_t parameter{};
    p.parameterInfo(&parameter, i);
    ASSERT_NE(parameter.name, nullptr);
    EXPECT_FALSE(std::string(parameter.name).empty());
    EXPECT_TRUE(names.insert(parameter.name).second) << "two parameters named " << parameter.name;
    EXPECT_TRUE(parameter.type == F0R_PARAM_DOUBLE || parameter.type == F0R_PARAM_COLOR ||
                parameter.type == F0R_PARAM_STRING)
        << parameter.name;
    ASSERT_NE(parameter.explanation, nullptr);
    EXPECT_FALSE(std::string(parameter.explanation).empty()) << parameter.name;
  }
  if (GetParam() != "trovix_document") {
    EXPECT_TRUE(names.count("duration"));
  }
}

// docs/frei0r.md lists each plug-in with its kind and its parameters in frei0r's order,
// the order FFmpeg's filter_params follows.
TEST_P(EveryPlugin, IsListedInTheDocumentation)
{
  Plugin& p = plugin(GetParam());
  ASSERT_NE(p.handle, nullptr);
  // Both tables are indexed by frei0r's own constants, so their order has to stay that of
  // F0R_PLUGIN_TYPE_ and F0R_PARAM_.
  const char* kinds[] = {"filter", "source", "mixer"};
  const char* types[] = {"bool", "number", "colour", "position", "text"};
  // A filter with a text LEVELS followed by a number duration has "filter" in its second cell and
  // "LEVELS (text), duration (number)" in its third.
  std::string row = "| `" + GetParam() + "` | " + kinds[p.about.plugin_type] + " | ";
  for (int i = 0; i < p.about.num_params; i++) {
    f0r_param_info_t info{};
    p.parameterInfo(&info, i);
    row += std::string(i ? ", " : "") + info.name + " (" + types[info.type] + ")";
  }
  row += " |";
  std::ifstream docs(std::string(TROVIX_SOURCE_DIR) + "/docs/frei0r.md");
  std::stringstream text;
  text << docs.rdbuf();
  // The row has to match to the last space, and the newline means nothing may follow it on its
  // line. If the page cannot be read, the text is empty and this fails as well.
  EXPECT_NE(text.str().find(row + "\n"), std::string::npos) << "docs/frei0r.md should have the row\n" << row;
}

// Values of each parameter type, and whether the plug-in is to refuse them. A refused value
// gives the placeholder frame and one line on stderr naming the parameter; setting it
// again (hosts set every parameter for every frame) adds no line.
struct NumberCase {
  double value;
  bool refused;
};
struct TextCase {
  std::string value;
  bool refused;
};

std::vector<NumberCase> numberCases(const std::string& name)
{
  const double nan = std::nan(""), inf = INFINITY;
  // Numbers outside 0 to 1 are accepted, and only a duration may not be negative. NaN and infinity
  // are refused for every number.
  return {{0, false}, {0.25, false}, {1, false}, {2, false}, {-1, name == "duration"}, {nan, true}, {inf, true}};
}

std::vector<TextCase> textCases(const std::string& plugin, const std::string& name)
{
  if (plugin == "trovix_document")
    return {{"/nonexistent/none.demo", true},
            {"", true},
            {std::string(TROVIX_SOURCE_DIR) + "/examples/showcase.json", false}};
  if (name == "FILENAME")
    return {{"", true},
            {"/nonexistent/none.png", true},
            {std::string(TROVIX_SOURCE_DIR) + "/examples/pictures/testcard.png", false}};
  // The last case is a formula of 5000 digits, refused although each character in it is
  // acceptable.
  return {{"0.5", false}, {"x*3", false}, {"1/x", false}, {"((", true}, {"x^2", true}, {"", true},
          {std::string(5000, '1'), true}};
}

// Components beyond 0 to 1 are accepted and have to read back as given, not clamped.
std::vector<f0r_param_color_t> colourCases() { return {{0, 0, 0}, {1, 0.5f, 0.25f}, {2, -1, 0}}; }

TEST_P(EveryPlugin, SweepsEveryParameter)
{
  Plugin& p = plugin(GetParam());
  ASSERT_NE(p.handle, nullptr);
  // One instance serves the whole sweep. Each parameter gets its first value back before the next
  // one is tried, otherwise a refused value would leave the placeholder in all later frames.
  Instance instance(p, 16, 8);
  ASSERT_NE(instance.instance, nullptr);
  // Add noice is random; every other plug-in gives the same frame for the same values.
  const bool repeatable = GetParam() != "trovix_addnoice";
  for (int i = 0; i < p.about.num_params; i++) {
    f0r_param_info_t info{};
    p.parameterInfo(&info, i);
    const std::string name = info.name;
    SCOPED_TRACE(GetParam() + " " + name);
    double number = 0;
    f0r_param_color_t colour{};
    std::string text;
    if (info.type == F0R_PARAM_STRING) {
      const char* value = nullptr;
      p.get(instance.instance, &value, i);
      ASSERT_NE(value, nullptr);
      // Copied, because the pointer leads into the plug-in's own storage and other values are set
      // before this one is given back.
      text = value;
    } else if (info.type == F0R_PARAM_COLOR) {
      p.get(instance.instance, &colour, i);
    } else {
      p.get(instance.instance, &number, i);
    }
    // The frame of the first values, to be compared with the one at the end. Any lines written for
    // it are dropped, and the inner block returns stderr before check() captures it again.
    std::vector<uint32_t> before;
    {
      StderrCapture capture;
      before = instance.frame(0.5);
      capture.lines();
    }

    // Sets the value, reads it back with `same`, and looks at the next frame and the lines on
    // stderr; then sets it again, as hosts do for every frame, which adds no line.
    auto check = [&](auto value, bool refused, const std::string& shown, auto same) {
      StderrCapture capture;
      instance.set(i, value);
      EXPECT_TRUE(same()) << shown << " does not read back";
      const std::vector<uint32_t> frame = instance.frame(0.5);
      const std::vector<std::string> lines = capture.lines();
      if (refused) {
        EXPECT_TRUE(isPlaceholder(frame)) << shown;
        // A failed ASSERT leaves only the lambda, so the sweep goes on with the next value.
        ASSERT_EQ(lines.size(), 1u) << shown;
        EXPECT_EQ(lines[0].rfind(GetParam() + ": ", 0), 0u) << lines[0];
      } else {
        EXPECT_TRUE(lines.empty()) << shown << ": " << (lines.empty() ? "" : lines[0]);
      }
      // lines() has already returned stderr, so this capture saves the real one. The time changes
      // to 0.75 so that a new moment alone does not bring the complaint back.
      StderrCapture again;
      instance.set(i, value);
      instance.frame(0.75);
      EXPECT_TRUE(again.lines().empty()) << shown;
    };
    if (info.type == F0R_PARAM_STRING) {
      for (const TextCase& c : textCases(GetParam(), name)) {
        check(c.value.c_str(), c.refused, c.value.substr(0, 40), [&] {
          const char* back = nullptr;
          p.get(instance.instance, &back, i);
          return back != nullptr && back == c.value;
        });
      }
      instance.set(i, text.c_str());
    } else if (info.type == F0R_PARAM_COLOR) {
      std::vector<f0r_param_color_t> colours = colourCases();
      colours.push_back({NAN, 0, 0});
      for (const f0r_param_color_t& c : colours) {
        check(c, std::isnan(c.r), "colour", [&] {
          f0r_param_color_t back{};
          p.get(instance.instance, &back, i);
          // Compared as bytes because a NaN component is not equal to itself.
          return std::memcmp(&back, &c, sizeof c) == 0;
        });
      }
      instance.set(i, colour);
    } else {
      for (const NumberCase& c : numberCases(name)) {
        check(c.value, c.refused, std::to_string(c.value), [&] {
          double back = 0;
          p.get(instance.instance, &back, i);
          return back == c.value || (std::isnan(back) && std::isnan(c.value));
        });
      }
      instance.set(i, number);
    }
    StderrCapture capture;
    const std::vector<uint32_t> after = instance.frame(0.5);
    capture.lines();
    if (repeatable) {
      EXPECT_EQ(after, before) << "the frame of the first values, after they are given back";
    }
  }
}

// frei0r promises sizes that are multiples of 8; hosts give others too.
TEST_P(EveryPlugin, FramesOfAnySize)
{
  Plugin& p = plugin(GetParam());
  ASSERT_NE(p.handle, nullptr);
  StderrCapture capture;
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{1, 1}, {13, 7}, {3, 40}}) {
    Instance instance(p, w, h);
    ASSERT_NE(instance.instance, nullptr);
    // The vector has w * h pixels from the start; the point is that the plug-in gets through each
    // size and time, negative and very large ones included.
    for (double t : {0.0, 1.5, -2.0, 1e9})
      EXPECT_EQ(instance.frame(t).size(), size_t(w) * h);
  }
  // Called directly, since an Instance would first build input patterns of the refused size.
  EXPECT_EQ(p.construct(0, 8), nullptr);
  EXPECT_EQ(p.construct(8, 100000), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Frei0r, EveryPlugin, ::testing::ValuesIn(kPlugins),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// A number whose metadata range has two ends is given from 0 to 1 over that range: Motion
// blur's TRACES, 1 to 1000, is 10 by default, which frei0r reads as 9 / 999.
TEST(Frei0rParameters, NumbersWithTwoEndsAreGivenFromZeroToOne)
{
  Plugin& p = plugin("trovix_motionblur");
  ASSERT_NE(p.handle, nullptr);
  int traces = -1;
  for (int i = 0; i < p.about.num_params; i++) {
    f0r_param_info_t info{};
    p.parameterInfo(&info, i);
    if (std::string(info.name) == "TRACES")
      traces = i;
  }
  ASSERT_GE(traces, 0);
  // Three instances with equal inputs, so their frames can differ only through TRACES.
  Instance byDefault(p, 16, 8), ten(p, 16, 8), one(p, 16, 8);
  double value = -1;
  p.get(byDefault.instance, &value, traces);
  EXPECT_DOUBLE_EQ(value, 9.0 / 999);
  // 1 + 999 * (9 / 999 + 0.00001) is 10.00999, which rounds to 10 traces. The 0.0 below is the
  // other end of the range, 1 trace.
  ten.set(traces, 9.0 / 999 + 1e-5); // rounds to the same whole number
  one.set(traces, 0.0);
  EXPECT_EQ(ten.frame(0.5), byDefault.frame(0.5));
  EXPECT_NE(one.frame(0.5), byDefault.frame(0.5));
}

// A document whose pictures do not fit in the picture memory says so, as `render` and
// the Draw bitmap plug-in do, instead of showing black without a word. The memory is
// made small through the Draw bitmap add-on the plug-in loads.
TEST(Frei0rDocument, PicturesBeyondThePictureMemoryAreNamed)
{
  const std::string addOn = std::string(TROVIX_FREI0R_DIR) + "/../../bin/addons/DrawBitmap.so";
  void* drawBitmap = dlopen(addOn.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(drawBitmap, nullptr) << dlerror();
  auto setPictureBudget = reinterpret_cast<void (*)(int64_t)>(dlsym(drawBitmap, "setPictureBudget"));
  ASSERT_NE(setPictureBudget, nullptr);
  setPictureBudget(1000);

  char name[] = "/tmp/frei0r-scene-XXXXXX.json";
  const int fd = mkstemps(name, 5);
  ASSERT_GE(fd, 0);
  const std::string scene = std::string(R"({"layers": 2, "events": [{"layer": 0, "start": 0, "duration": 4, )") +
                            R"("effect": "Draw bitmap", "parameters": {"FILENAME": ")" + TROVIX_SOURCE_DIR +
                            R"(/examples/pictures/testcard.png"}}]})";
  ASSERT_EQ(write(fd, scene.data(), scene.size()), ssize_t(scene.size()));
  close(fd);
  Plugin& p = plugin("trovix_document");
  ASSERT_NE(p.handle, nullptr);
  StderrCapture capture;
  {
    Instance instance(p, 16, 8);
    instance.set(0, name);
    instance.frame(0.5);
    instance.frame(1.5);
  }
  const std::vector<std::string> lines = capture.lines();
  unlink(name);
  ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
  EXPECT_EQ(lines[0].rfind("trovix_document: " + std::string(name) + ": warning: the pictures of this document need "
                           "more than the ", 0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find("events without their picture: 0"), std::string::npos) << lines[0];
}

// Instances of one plug-in on several threads at once, each with values of its own, give
// the frames each gives alone.
TEST(Frei0rThreads, InstancesOnSeveralThreads)
{
  for (const char* name : {"trovix_squarerootplasma", "trovix_crossfade", "trovix_document"}) {
    SCOPED_TRACE(name);
    Plugin& p = plugin(name);
    ASSERT_NE(p.handle, nullptr);
    constexpr int kThreads = 4;
    const std::string scene = std::string(TROVIX_SOURCE_DIR) + "/examples/showcase.json";
    // The document instances all share one scene and differ in their times only. The others get
    // durations of 0.5, 1, 1.5 and 2 in their last parameter.
    auto configure = [&](Instance& instance, int k) {
      if (std::string(name) == "trovix_document")
        instance.set(0, scene.c_str());
      else
        instance.set(p.about.num_params - 1, 0.5 * (k + 1)); // its own duration
    };
    // Indexed by thread, then frame, then pixel. The outer vectors have their full size before any
    // thread starts, so each thread touches only its own element and no lock is needed.
    std::vector<std::vector<std::vector<uint32_t>>> alone(kThreads), together(kThreads);
    for (int k = 0; k < kThreads; k++) {
      Instance instance(p, 24, 16);
      configure(instance, k);
      for (int f = 0; f < 3; f++)
        alone[k].push_back(instance.frame(0.3 * f + 0.1 * k));
    }
    std::vector<std::thread> threads;
    // k is captured by value because the loop changes it while the threads run. Each thread also
    // constructs and destroys its instance itself, so those calls may overlap too.
    for (int k = 0; k < kThreads; k++)
      threads.emplace_back([&, k] {
        Instance instance(p, 24, 16);
        configure(instance, k);
        for (int f = 0; f < 3; f++)
          together[k].push_back(instance.frame(0.3 * f + 0.1 * k));
      });
    // All threads have to end before their frames are compared and before the variables they refer
    // to go out of scope.
    for (std::thread& t : threads)
      t.join();
    EXPECT_EQ(together, alone);
  }
}

} // namespace
