#ifndef TROVIX_TROVIX_ADDON_H
#define TROVIX_TROVIX_ADDON_H

#include "AddOn.h"

class TrovixAddOnConfiguration;
class BView;

// Kind codes answered by getType().
enum {
  TROVIX_OUTPUT_ADDON = 0,
  TROVIX_LAYER_RENDERER_ADDON = 1,
};

class TrovixAddOn : public AddOn {
public:
  TrovixAddOn() = default;

  const char* getCategory() const override;
  virtual int getType() = 0;
  virtual const char* getVersion() const;
  virtual const char* getDescription() const;
  virtual const char* getDeveloper() const;
  virtual const char* getCopyright() const;
  // No add-on supplies a view and nothing in Trovix asks for one (configurations are
  // edited with the parameter form); kept for add-ons and hosts made elsewhere.
  virtual BView* instantiateConfigurationView(TrovixAddOnConfiguration* configuration);
  virtual TrovixAddOnConfiguration* newConfigurationInstance();

  // The configuration the add-on reads; borrowed, never released by the add-on.
  void setCurrentConfiguration(TrovixAddOnConfiguration* configuration)
  {
    currentConfiguration = configuration;
  }

protected:
  ~TrovixAddOn() = default;

  TrovixAddOnConfiguration* currentConfiguration = nullptr;
};

// Every add-on file exports this entry: a new add-on object on every call.
extern "C" TrovixAddOn* getInstance();
typedef TrovixAddOn* (*TrovixGetInstance)();

#endif
