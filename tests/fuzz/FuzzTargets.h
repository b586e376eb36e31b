#ifndef TROVIX_FUZZ_TARGETS_H
#define TROVIX_FUZZ_TARGETS_H

// The fuzz targets: each takes one input of arbitrary bytes, runs it through the code
// under test and checks a property of the result. A target answers "" when everything
// held, else a sentence naming what went wrong. Crashes, hangs and memory errors are
// left to the sanitizers and to libFuzzer.
//
// The same functions serve the libFuzzer programs (FuzzEntry.cpp) and the regression
// test that replays every kept reproducer (RegressionTest.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

using FuzzFunction = std::string (*)(const uint8_t* data, size_t size);

// BMessage::Unflatten; a message that unflattens flattens and unflattens to itself.
std::string fuzzMessage(const uint8_t* data, size_t size);
// parse(text, time); blanks at the start and after bracket and operator characters do
// not change the value or the error; the text compiled once gives what parse gives.
std::string fuzzFormula(const uint8_t* data, size_t size);
// DemoProject::readFrom, then a small frame of whatever was read; a document read back
// from what it wrote writes the same again. Then the host's way with the same bytes
// (fuzzDocumentThroughHost), when the host is part of the tree.
std::string fuzzDocument(const uint8_t* data, size_t size);
// The picture decoder and loadBitmap on the bytes of a picture file; both give the same
// picture, and its colours lie in 0..1.
std::string fuzzPicture(const uint8_t* data, size_t size);
#ifdef TROVIX_FUZZ_SCENE
// The JSON import; import, export and import again gives the same document.
std::string fuzzScene(const uint8_t* data, size_t size);
// The host's loading of a document file, its timeline, picture warnings, a frame on its
// render threads and the JSON export; import takes what export wrote. Part of the
// document target.
std::string fuzzDocumentThroughHost(const uint8_t* data, size_t size);
// The host's add-on registry with the add-ons of the build tree, loaded once.
void loadHostAddOns();
#endif

class TrovixLayerRendererAddOn;

// The renderer add-ons of the build tree (tests/renderers/AddOnList.h), loaded once as
// plug-ins; files that are missing are skipped. Null when no renderer has that name.
TrovixLayerRendererAddOn* findFuzzRenderer(const char* name);
// All of them, by name.
std::vector<TrovixLayerRendererAddOn*> allFuzzRenderers();

#endif
