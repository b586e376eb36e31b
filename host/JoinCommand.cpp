// join: parts of a span, rendered apart (--chunk, --frames), put together as one movie or
// one checksum file, after checking that they fit.
#include "AtomicFile.h"
#include "Commands.h"
#include "DemoProject.h"
#include "DocumentFile.h"
#include "HostError.h"
#include "MovieJoin.h"
#include "Soundtrack.h"
#include "TextParse.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>

namespace {

// The extension in lower case, without its dot. A dot before the last slash belongs to a
// directory: out.d/movie gives an empty text, while out.d/Movie.MOV gives mov.
std::string lowerExtensionOf(const std::string& file)
{
  const size_t slash = file.rfind('/');
  const size_t dot = file.rfind('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return "";
  std::string extension = file.substr(dot + 1);
  // std::tolower is undefined for negative values other than EOF, and char may be signed, hence
  // the cast to unsigned char first.
  for (char& c : extension)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

std::string framesText(int64_t first, int64_t last)
{
  return first == last ? "frame " + std::to_string(first)
                       : "frames " + std::to_string(first) + " to " + std::to_string(last);
}

// A part's place in the span: frames first to first + count - 1.
struct Placed {
  std::string name;
  int64_t first = 0;
  int64_t count = 0;
  // The last frame is inclusive: first 100 and count 50 end at 149. A count of 0 would end before
  // it starts; joinChecksums refuses such parts before placing them.
  int64_t last() const { return first + count - 1; }
};

// Parts in the order of their frames; refused when two hold the same frame, or when frames
// between them (and, when the span's length is known, before the first or after the last)
// are in none.
void checkConsecutive(std::vector<Placed>& parts, int64_t spanFrames)
{
  // Once the parts are sorted by first frame, comparing neighbours is enough: when each starts
  // after the one before it ends, no two share a frame. The caller's vector keeps this order, and
  // both joins write their output in it.
  std::stable_sort(parts.begin(), parts.end(), [](const Placed& a, const Placed& b) { return a.first < b.first; });
  for (size_t i = 1; i < parts.size(); i++) {
    const Placed& before = parts[i - 1];
    const Placed& part = parts[i];
    // After a part ending at 99 the next must start at exactly 100. A start of 99 is an overlap
    // here; a start of 120 is reported below as frames 100 to 119 missing.
    if (part.first <= before.last())
      throw HostError(kExitBadInput, part.name + " (" + framesText(part.first, part.last()) + ") overlaps " +
                                         before.name + " (" + framesText(before.first, before.last()) + ")");
    if (part.first > before.last() + 1)
      throw HostError(kExitBadInput, framesText(before.last() + 1, part.first - 1) + " are in no part (between " +
                                         before.name + " and " + part.name + ")");
  }
  // A spanFrames of 0 means the length is unknown and skips both end checks. In a span of 300, a
  // first part starting at 50 is refused here for frames 0 to 49, and a last part ending at 249 is
  // refused below for 250 to 299. front() and back() need at least one part, which joinParts
  // ensures.
  if (spanFrames > 0 && parts.front().first > 0)
    throw HostError(kExitBadInput, framesText(0, parts.front().first - 1) + " of the span's " +
                                       std::to_string(spanFrames) + " are in no part (before " + parts.front().name + ")");
  if (spanFrames > 0 && parts.back().last() < spanFrames - 1)
    throw HostError(kExitBadInput, framesText(parts.back().last() + 1, spanFrames - 1) + " of the span's " +
                                       std::to_string(spanFrames) + " are in no part (after " + parts.back().name + ")");
}

// Checksum parts: "INDEX, 0xADLER32" lines, joined in the order of their frames.
void joinChecksums(const JoinOptions& o)
{
  std::vector<Placed> placed;
  std::map<std::string, std::string> textOf;
  for (const std::string& file : o.parts) {
    const std::string text = readWholeFile(file, size_t(1) << 30);
    std::istringstream lines(text);
    Placed part{file, 0, 0};
    int lineNumber = 0;
    for (std::string line; std::getline(lines, line);) {
      lineNumber++;
      long long index = -1;
      unsigned checksum = 0;
      int used = 0;
      // %n stores how many characters were read and is not counted in the result, so 2 means both
      // numbers were found. Comparing it with the line's length refuses trailing characters, a
      // carriage return included. %8x reads at most eight digits, so a ninth fails that comparison
      // too.
      if (std::sscanf(line.c_str(), "%lld, 0x%8x%n", &index, &checksum, &used) != 2 || index < 0 ||
          used != static_cast<int>(line.size()))
        throw HostError(kExitBadInput, aboutFile(file, "line " + std::to_string(lineNumber) +
                                                           " is not INDEX, 0xCHECKSUM (a checksum file of trovix render --output crc)"));
      // The first line sets where the part begins, and each later one must follow without a gap:
      // after 40 and 41, a line for 43 is refused because 42 was due.
      if (part.count == 0)
        part.first = index;
      else if (index != part.first + part.count)
        throw HostError(kExitBadInput, aboutFile(file, "line " + std::to_string(lineNumber) + " is frame " +
                                                           std::to_string(index) + ", not frame " +
                                                           std::to_string(part.first + part.count) + " after the one before"));
      part.count++;
    }
    if (part.count == 0)
      throw HostError(kExitBadInput, aboutFile(file, "holds no checksums"));
    // A missing final newline is added, or the next part's first line would run on from this
    // part's last one.
    textOf[file] = text.empty() || text.back() == '\n' ? text : text + "\n";
    placed.push_back(part);
  }
  // The lines do not tell the span's length, so 0 is passed: overlaps and gaps between parts are
  // refused, but the joined file may begin at a frame other than 0.
  checkConsecutive(placed, 0);
  std::string all;
  for (const Placed& part : placed)
    all += textOf[part.name];
  writeFileAtomically(o.target, all, Durability::Renamed);
  const std::string line = "joined " + std::to_string(placed.size()) + " checksum files, " +
                           framesText(placed.front().first, placed.back().last()) + ", to " + o.target;
  // With standard output as the target the checksums go there, so the summary moves to standard
  // error to stay out of them.
  if (isStandardOutput(o.target))
    std::fprintf(stderr, "%s\n", line.c_str());
  else
    std::cout << line << '\n';
}

std::string sizeText(const MoviePart& p) { return std::to_string(p.width) + "x" + std::to_string(p.height); }
std::string rateText(const MoviePart& p)
{
  return std::to_string(p.rateNumerator) + (p.rateDenominator == 1 ? "" : "/" + std::to_string(p.rateDenominator)) +
         " frames/s";
}

void joinMovies(const JoinOptions& o)
{
  std::vector<MoviePart> parts;
  for (const std::string& file : o.parts) {
    MoviePart part;
    std::string why;
    // The reason comes back only as text, so the system's wording for a failed read is what
    // separates an I/O exit code from that for a bad file.
    if (!media_read_movie_part(file, &part, &why))
      throw HostError(why.find("Input/output error") != std::string::npos ? kExitIo : kExitBadInput,
                      aboutFile(file, why));
    if (!part.numbered)
      throw HostError(kExitBadInput, aboutFile(file, "says not where it belongs: join parts that trovix render "
                                                     "--output movie made with --chunk or --frames"));
    parts.push_back(part);
  }
  // Every part as the first one: one codec, size, rate, sound and span.
  const MoviePart& model = parts.front();
  for (const MoviePart& p : parts) {
    const auto differs = [&](const std::string& what, const std::string& its, const std::string& theirs) {
      throw HostError(kExitBadInput, aboutFile(p.path, what + " " + its + ", but " + model.path + " has " + theirs));
    };
    if (p.container != model.container)
      differs("is a movie of the format", p.container, model.container);
    if (p.codec != model.codec)
      differs("has its video in", p.codec, model.codec);
    if (p.width != model.width || p.height != model.height)
      differs("has frames of", sizeText(p), sizeText(model));
    if (p.rateNumerator != model.rateNumerator || p.rateDenominator != model.rateDenominator)
      differs("has", rateText(p), rateText(model));
    if (p.soundCodec != model.soundCodec || p.sampleRate != model.sampleRate || p.channels != model.channels)
      differs("has sound", p.soundCodec.empty() ? "none" : p.soundCodec + " " + std::to_string(p.sampleRate) + " Hz",
              model.soundCodec.empty() ? "none" : model.soundCodec + " " + std::to_string(model.sampleRate) + " Hz");
    if (p.spanFrames != model.spanFrames || p.spanStart != model.spanStart)
      differs("is a part of a span of", std::to_string(p.spanFrames) + " frames",
              std::to_string(model.spanFrames) + " frames (another render)");
  }
  std::vector<Placed> placed;
  for (const MoviePart& p : parts)
    placed.push_back(Placed{p.path, p.firstFrame, p.frames});
  checkConsecutive(placed, model.spanFrames);
  // Placed keeps only name and frames, so the sorted entries are matched back to their MovieParts
  // by path and first frame.
  std::vector<MoviePart> ordered;
  for (const Placed& at : placed)
    for (const MoviePart& p : parts)
      if (p.path == at.name && p.firstFrame == at.first)
        ordered.push_back(p);

  // The sound: the soundtrack laid once over the whole, or the parts' own where it joins
  // exactly (PCM), or none.
  MovieSettings settings;
  bool copySound = false;
  if (!o.sound.noAudio && (!o.sound.audio.empty() || !o.document.empty())) {
    Soundtrack sound;
    if (!o.document.empty()) {
      const auto document = loadDocumentForRendering(o.document);
      sound = effectiveSoundtrack(*document, o.document, o.sound);
    } else {
      sound.file = o.sound.audio;
      sound.offset = o.sound.audioOffset.empty() ? 0.0 : numberOption("--audio-offset", o.sound.audioOffset);
    }
    settings.soundtrack = sound.file;
    // Time 0 of the joined movie is spanStart in the document, so the offset moves by that much:
    // an offset of 2 with a span starting at 10 gives 12.
    settings.soundtrackOffset = sound.offset + model.spanStart;
  } else if (!o.sound.noAudio && !model.soundCodec.empty()) {
    // rfind with position 0 is a prefix test: pcm_s16le passes and is copied, aac is refused.
    if (model.soundCodec.rfind("pcm_", 0) != 0)
      throw HostError(kExitBadInput, "the parts' " + model.soundCodec + " sound leaves a gap at every join: give the "
                                     "soundtrack to lay once (--document DOC or --audio FILE), or --no-audio");
    copySound = true;
  } else if (!o.sound.audioOffset.empty()) {
    throw HostError(kExitBadInput, "--audio-offset: only with --document or --audio");
  }

  // Checked before the replacement is made, since committing it would put the joined movie in the
  // place of one of its own parts.
  for (const std::string& file : o.parts)
    if (sameFile(file, o.target))
      throw HostError(kExitBadInput, aboutFile(o.target, "is one of the parts"));
  checkOutputSparesDocuments(o.target, o.document, o.force);
  FileReplacement replacement(o.target);
  settings.path = replacement.writePath();
  // The format follows the name the user gave, not writePath(), which need not end in the same
  // extension.
  settings.format = lowerExtensionOf(o.target);
  std::string why;
  bool badSettings = false;
  // A failure throws before commit() is reached. badSettings tells a request that cannot be met
  // from a failure while joining, and so picks the exit code.
  if (!media_join_movies(ordered, settings, copySound, &why, &badSettings))
    throw HostError(badSettings ? kExitBadInput : kExitIo, aboutFile(o.target, why));
  replacement.commit();
  std::cout << "joined " << ordered.size() << " parts, " << model.spanFrames << " frames " << sizeText(model) << " at "
            << rateText(model) << ", to " << o.target
            << (settings.soundtrack.empty() ? copySound ? " (the parts' sound)" : "" : " (the soundtrack once)") << '\n';
}

} // namespace

void joinParts(const JoinOptions& o)
{
  if (o.parts.empty())
    throw HostError(kExitBadInput, "join: name the parts");
  if (!o.sound.audio.empty() && !o.document.empty())
    throw HostError(kExitBadInput, "--audio: give either --document or --audio, not both");
  if (o.sound.noAudio && (!o.sound.audio.empty() || !o.sound.audioOffset.empty()))
    throw HostError(kExitBadInput, "--no-audio: not with --audio or --audio-offset");
  // Standard output has no extension to go by, so there the first part's name decides between
  // checksums and a movie.
  const bool checksums = lowerExtensionOf(o.target) == "crc" ||
                         (isStandardOutput(o.target) && lowerExtensionOf(o.parts.front()) == "crc");
  if (checksums) {
    if (!o.document.empty() || !o.sound.audio.empty() || o.sound.noAudio)
      throw HostError(kExitBadInput, "join: checksum files have no sound");
    joinChecksums(o);
  } else {
    if (isStandardOutput(o.target))
      throw HostError(kExitBadInput, "-o -: a joined movie needs a file");
    joinMovies(o);
  }
}
