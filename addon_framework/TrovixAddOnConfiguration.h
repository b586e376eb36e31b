#ifndef TROVIX_ADDON_CONFIGURATION_H
#define TROVIX_ADDON_CONFIGURATION_H

#include "Color.h"
#include "FormulaContext.h"
#include "FormulaFields.h"
#include "Message.h"

// The parameters of one add-on for one use: a message whose first field is
// "ADDONNAME". Every string field counts as a formula, evaluated at a time.
class TrovixAddOnConfiguration : public BMessage {
public:
  explicit TrovixAddOnConfiguration(const char* addOnName);
  TrovixAddOnConfiguration(const TrovixAddOnConfiguration& other);
  TrovixAddOnConfiguration& operator=(const TrovixAddOnConfiguration& other);
  ~TrovixAddOnConfiguration() override;

  virtual void startRendering();
  virtual void endRendering();

  void setAddOnName(const char* name);
  const char* getAddOnName() const;

  int32 getNumberOfFormulars() const;
  // Position of the string field `name` among the string fields; -1 when absent.
  int32 getIndexOf(const char* name) const;

  // The value of the formula in the string field `name` at `time`; 0 when the field
  // is missing or the text is rejected. The texts are compiled once after each change
  // of the fields and give exactly the values parse gives them. With a formula context
  // (the configuration of an event of a document) they may also read its words.
  double FindFormular(const char* name, double time) const;

  // The words of a document the formulas may read (FormulaContext.h): the event that
  // owns the configuration sets it, null outside a document. Not copied with the message.
  void setFormulaContext(const FormulaContext* context) { formulaContext = context; }
  const FormulaContext* getFormulaContext() const { return formulaContext; }
  // Changes whenever a value read from the context may be another; 0 without one.
  uint64 formulaContextStamp() const { return formulaContext != nullptr ? formulaContext->valuesStamp() : 0; }
  // A colour sub-message, or (0, 0, 0, 0) when there is none.
  Color FindColor(const char* name) const;

  // No renderer calls refreshCache (each evaluates its formulas at every call); it is
  // kept for add-ons made elsewhere.
  void refreshCache(double time);
  // The cached values (null outside a rendering run) and the time they hold.
  const double* getCache() const { return formulaCache; }
  double getCachedTime() const { return cachedTime; }

  // Editing side; nothing in Trovix calls these three, they are kept for hosts and
  // editors made elsewhere. AddFormular adds a "FORMULAR" entry; the other two do nothing.
  void AddFormular(const char* name);
  void UpdateFormular(const char* name, BMessage* formula);
  void FindFormular(const char* name, BMessage* formula) const;

private:
  void releaseCache();

  double* formulaCache = nullptr;
  double cachedTime = -1.0;
  trovix_formula::FormulaFields formulas;
  const FormulaContext* formulaContext = nullptr;
};

#endif
