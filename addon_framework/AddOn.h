#ifndef TROVIX_ADDON_H
#define TROVIX_ADDON_H

// The root of every add-on class. Add-on objects are never destroyed through this
// interface, so it has no virtual destructor.
class AddOn {
public:
  virtual const char* getName() const = 0;
  virtual const char* getCategory() const = 0;

protected:
  ~AddOn() = default;
};

#endif
