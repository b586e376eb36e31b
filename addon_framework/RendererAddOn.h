#ifndef TROVIX_RENDERER_ADDON_H
#define TROVIX_RENDERER_ADDON_H

#include "TrovixAddOn.h"

class TrovixAddOnConfiguration;

// The functions every renderer add-on defines alike, written once. In a renderer's
// source file,
//   TROVIX_RENDERER_ADDON(Renderer, Configuration, "Solarize", "Distortion")
// defines Renderer::getName() ("Solarize"), Renderer::getCategory() ("Distortion"),
// Renderer::newConfigurationInstance() (a new Configuration made with getName(), owned by
// the caller) and the add-on file's entry getInstance() (a new Renderer on every call).
// The class declares the three member functions itself, as overrides.
// TROVIX_RENDERER_ADDON_UNCATEGORISED leaves getCategory() to the framework.
#define TROVIX_RENDERER_ADDON_UNCATEGORISED(RendererClass, ConfigurationClass, name)                                  \
  const char* RendererClass::getName() const { return name; }                                                          \
  TrovixAddOnConfiguration* RendererClass::newConfigurationInstance() { return new ConfigurationClass(getName()); }   \
  extern "C" TrovixAddOn* getInstance() { return new RendererClass(); }

#define TROVIX_RENDERER_ADDON(RendererClass, ConfigurationClass, name, category)                                      \
  const char* RendererClass::getCategory() const { return category; }                                                  \
  TROVIX_RENDERER_ADDON_UNCATEGORISED(RendererClass, ConfigurationClass, name)

#endif
