// A small host for the tests: runs an output add-on (or makes a bare window) in a
// process of its own, so that tests can start it without a display.
//   output_probe window
//   output_probe addon <plug-in> <frames> [FIELD=VALUE ...]
#include "Color.h"
#include "TrovixAddOnConfiguration.h"
#include "TrovixOutputAddOn.h"
#include "VisualLayer.h"
#include "Window.h"
#include "AddOnLoader.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

// Add-on objects are never destroyed (the host owns them for good): kept reachable here.
TrovixOutputAddOn* keptAddOn = nullptr;

namespace {

int probeWindow()
{
  BWindow* window = new BWindow(BRect(0, 0, 99, 99), "probe", B_TITLED_WINDOW, 0);
  std::printf("initcheck=%d\nerror=%s\n", static_cast<int>(window->InitCheck()),
              BWindow::DisplayError());
  window->Lock();
  window->Quit();
  return 0;
}

void setField(TrovixAddOnConfiguration& config, const std::string& assignment)
{
  const size_t at = assignment.find('=');
  const std::string name = assignment.substr(0, at);
  const std::string value = assignment.substr(at + 1);
  type_code type = 0;
  if (config.GetInfo(name.c_str(), &type) != B_OK)
    return;
  if (type == B_INT32_TYPE)
    config.ReplaceInt32(name.c_str(), std::atoi(value.c_str()));
  else if (type == B_DOUBLE_TYPE)
    config.ReplaceDouble(name.c_str(), std::atof(value.c_str()));
  else if (type == B_STRING_TYPE)
    config.ReplaceString(name.c_str(), value.c_str());
}

int probeAddOn(int argc, char** argv)
{
  const AddOnFile file = loadAddOnFile(argv[2], AddOnKind::output);
  if (!file) {
    std::fprintf(stderr, "%s: %s\n", argv[2], file.problem.c_str());
    return 2;
  }
  keptAddOn = file.output();
  TrovixOutputAddOn* output = keptAddOn;
  std::unique_ptr<TrovixAddOnConfiguration> config(output->newConfigurationInstance());
  for (int i = 4; i < argc; i++)
    setField(*config, argv[i]);
  output->setCurrentConfiguration(config.get());
  const bool opened = output->open();
  VisualLayer frame(*output);
  frame.fill(Color(0.2, 0.6, 1.0, 0));
  const int frames = std::atoi(argv[3]);
  int shown = 0;
  for (int i = 0; i < frames; i++)
    shown += output->outputThis(&frame) ? 1 : 0;
  const bool closed = output->close();
  std::printf("open=%d output=%d close=%d\n", opened, shown, closed);
  std::printf("display_error=%s\n", BWindow::DisplayError());
  return 0;
}

} // namespace

int main(int argc, char** argv)
{
  if (argc >= 2 && std::strcmp(argv[1], "window") == 0)
    return probeWindow();
  if (argc >= 4 && std::strcmp(argv[1], "addon") == 0)
    return probeAddOn(argc, argv);
  std::fprintf(stderr, "usage: output_probe window | addon <plug-in> <frames> [FIELD=VALUE...]\n");
  return 2;
}
